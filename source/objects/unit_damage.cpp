// How a unit takes hits, dies, is restored and repaired, and the effects, lights and sounds
// that go with it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "aisystem/script.h"
#include "objects/ai_controller.h"
#include "objects/geometry_helpers.h"
#include "objects/particle_manager.h"
#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "objects/weapon.h"

const Effect_Definition* Damage_Effect_Definitions[DAMAGE_EFFECT_KINDS] = {nullptr, nullptr};

namespace {

// The amount of a damage value (bits 14-31); a value below one unit carries none.
constexpr int PACKED_DAMAGE_SHIFT = 14;
// The kind bits that choose a hit sound, in the order they are tried, with the hit-sound slot
// each plays (Unit_Hit_Sound_Names).
struct Hit_Sound_Choice {
    Packed_Damage Kind;
    int Slot;
};
constexpr Hit_Sound_Choice HIT_SOUND_CHOICES[] = {{0x1000, 0}, {0x800, 1}, {0x2000, 2}};
constexpr int GENERIC_HIT_SOUND = 3;  // in Sounds
constexpr int LOOPING_SOUNDS = 3;     // the first three of Sounds

// Alert levels of the pilot after a hit: light, medium, severe.
constexpr uint16_t ALERT_LIGHT_HIT = 2, ALERT_MEDIUM_HIT = 3, ALERT_SEVERE_HIT = 4;

// The script state a destroyed unit signals.
constexpr int32_t DESTROYED_STATE = 1;

// The damage effect rides this share of the bounding radius above the unit's origin.
constexpr double DAMAGE_EFFECT_RAISE = 1.3 * 0.5;
constexpr float DAMAGE_EFFECT_SCALE = 1.5f;

// Light frames "LT0" .. "LT9" and "LT10" .. "LT39": a first digit 0..3 and a second 0..9; the
// frames of one first digit show the effect named by that digit.
constexpr int LIGHT_FIRST_DIGITS = 4, LIGHT_SECOND_DIGITS = 10;
constexpr double LIGHT_WARM_UP = 2.0;

// The audio layer's command that brings back the user's own unit.
constexpr int AUDIO_RESTORE_USER_UNIT = 4;

uint32_t Damage_Amount(Packed_Damage damage) { return damage >> PACKED_DAMAGE_SHIFT; }

}  // namespace

void Unit::Play_Hit_Sound(Packed_Damage damage) {
    const Vector_3D at = Translation_Of(Matrix);
    for (const Hit_Sound_Choice& choice : HIT_SOUND_CHOICES) {
        Sound_Emitter* sound = Hit_Sounds[choice.Slot];
        if (!(damage & choice.Kind) || !sound) continue;
        sound->Place_At(at.x, at.y, at.z);
        Sound_Manager::Play(sound);
        return;
    }
    if (Sound_Emitter* generic = Sounds[GENERIC_HIT_SOUND]) Sound_Manager::Play(generic);
}

void Unit::Take_Damage(Packed_Damage damage, int, int sound_flag, Scene_Object*) {
    const int64_t amount = Damage_Amount(damage);
    if (amount == 0 || (Flags & SCENE_INVINCIBLE)) return;
    if (No_Damage) return;
    if (sound_flag) Play_Hit_Sound(damage);

    const int32_t before = Hit_Points;
    uint16_t alert = ALERT_LIGHT_HIT;
    if (amount > (before >> 2)) {
        Set_Damage_Level(DAMAGE_SEVERE);
        alert = ALERT_SEVERE_HIT;
    } else if (amount > (before >> 3)) {
        Set_Damage_Level(DAMAGE_LIGHT);
        alert = ALERT_MEDIUM_HIT;
    }
    if (AI) AI->Alert_Level = alert;

    // A unit already destroyed stays at -1 and is neither destroyed nor signalled again.
    const bool was_dead = before < 0;
    const int64_t left = static_cast<int64_t>(before) - amount;
    if (left < 0) {
        Hit_Points = -1;
        if (!was_dead) On_Destroyed();
    } else {
        Hit_Points = static_cast<int32_t>(left);
    }
    if (Hit_Points < 0 && AI) AI->State_Flags |= AI_STATE_DEAD;
}

void Unit::On_Destroyed() {
    if (Program) Program->Signal_State(DESTROYED_STATE);
    if (Weapons) {
        const int count = std::min(Hard_Point_Count, UNIT_WEAPON_SLOTS);
        for (int i = 0; i < count; ++i) {
            Weapon* weapon = Weapons[i];
            if (!weapon || !weapon->Firing_Sound_Playing) continue;
            if (Sound_Emitter* firing = weapon->Sounds[WEAPON_SOUND_FIRING])
                Sound_Manager::Stop(firing);
            weapon->Firing_Sound_Playing = 0;
        }
    }
    Stop_Damage_Effect();
    if (AI) Owner = AI->Owner;
    Release_Targets();
    Deactivate();
}

void Unit::Destroy() { On_Destroyed(); }

void Unit::Deactivate() {
    Unit_Base::Deactivate();
    if (Keep_Sounds) return;
    for (int i = 0; i < LOOPING_SOUNDS; ++i)
        if (Sounds[i]) Sound_Manager::Stop(Sounds[i]);
}

void Unit::Count_Damage_Dealt(Packed_Damage damage) {
    if (!AI) return;
    AI->Damage_Total += static_cast<float>(Damage_Amount(damage));
    if (AI->Damage_Total > 0) AI->Hit_Ratio = AI->Hit_Total / AI->Damage_Total;
}

void Unit::Restore() {
    Active = 1;
    Hit_Points = Max_Hit_Points;
    Cease_Fire();
    Repair_Step();
    Rebuild_Weapons();
    Owner = nullptr;
    Set_Owner(nullptr);
    Status_Flag = 0;
    Held = 0;
    if (Loadout) {
        std::copy(Loadout + LOADOUT_STATS, Loadout + LOADOUT_STATS + UNIT_STAT_COUNT, Stats);
        Detection[DETECT_IR_UV] = Loadout[LOADOUT_IR_UV];
        Detection[DETECT_RADAR] = Loadout[LOADOUT_RADAR];
        Detection[DETECT_HEAT] = Loadout[LOADOUT_HEAT];
        Detection[DETECT_MOTION] = Loadout[LOADOUT_MOTION];
        Detection[DETECT_MAGNETIC] = Loadout[LOADOUT_MAGNETIC];
        Detection[DETECT_ULTRASONIC] = Loadout[LOADOUT_ULTRASONIC];
        Perks[0] = Saved_Perks[0];
        Perks[1] = Saved_Perks[1];
    }
    if (AI) AI->Refresh_Followers();
    Maximum_Speed = static_cast<float>(Stats[STAT_MOVEMENT1] * 6 * 0.278);
    Agility = static_cast<float>(Stats[STAT_MANEUVERABILTY] * 0.01 + 0.08);
    Update_Turn_Rate();
    if (Weapons) {
        const int count = std::min(Hard_Point_Count, UNIT_WEAPON_SLOTS);
        for (int i = 0; i < count; ++i) {
            Weapon* weapon = Weapons[i];
            if (!weapon) continue;
            weapon->Burst_Count = 0;
            const int64_t restocked =
                static_cast<int64_t>(weapon->Ammunition_Left) + weapon->Ammunition_Capacity;
            weapon->Ammunition_Left =
                static_cast<int32_t>(std::min<int64_t>(restocked, weapon->Ammunition_Capacity));
            weapon->Set_Target(nullptr);
            weapon->Deselect();
            weapon->Matrix.Set_Identity();
        }
        if (Weapon* current = Current_Weapon_Object()) current->Select();
    }
    Flags &= ~UNIT_HOMING_MARK;
    // The user's own unit is heard again.
    if (User_Controlled) Sound_Manager::Send_Command(AUDIO_RESTORE_USER_UNIT);
}

void Unit::Repair_Step() {
    if (Weapons)
        for (int i = 0; i < UNIT_WEAPON_SLOTS; ++i)
            if (Weapons[i]) Weapons[i]->Damaged = 0;
    if (Loadout) {
        const int32_t* goal = Loadout + LOADOUT_STATS;
        for (Unit_Stat stat : {STAT_ARMOR, STAT_MOVEMENT1, STAT_MOVEMENT2})
            if (Stats[stat] < goal[stat]) ++Stats[stat];
        if (Stats[STAT_FIRE_CONTROL] < goal[STAT_FIRE_CONTROL]) Repair_Fire_Control();
        if (Stats[STAT_SENSORS] < goal[STAT_SENSORS]) Repair_Sensors();
    }
    if (Perks[0] != Saved_Perks[0] || Perks[1] != Saved_Perks[1]) {
        Perks[0] = Saved_Perks[0];
        Perks[1] = Saved_Perks[1];
    }
    Repair_Finished();
    Set_Damage_Level(DAMAGE_NONE);
}

void Unit::Repair_Finished() {}
void Unit::Repair_Fire_Control() {}
void Unit::Repair_Sensors() {}

void Unit::Set_Damage_Level(int level) {
    Damage_Level = level;
    if (level == DAMAGE_NONE) Stop_Damage_Effect();
    else Start_Damage_Effect(level - 1);
}

void Unit::Start_Damage_Effect(int kind) {
    Stop_Damage_Effect();
    if (!Is_Active()) return;
    if (User_Controlled || kind < 0 || kind >= DAMAGE_EFFECT_KINDS) kind = DAMAGE_EFFECT_SEVERE;
    const Effect_Definition* definition = Damage_Effect_Definitions[kind];
    if (!definition || !Particle_System.Effects_Enabled) return;
    // On the frame that carries the unit, at its origin; else on the unit, raised.
    Hierarchy_Object* owner = Parent ? Parent : this;
    Matrix_4x3 placement;
    if (!Parent) placement.m[3][1] = DAMAGE_EFFECT_RAISE * Local_Sphere[3];
    Damage_Effect =
        Particle_System.Spawn_Effect(definition, Translation_Of(placement), DAMAGE_EFFECT_SCALE,
                                     owner, placement, 1, Effect_Spawn_Time);
}

void Unit::Stop_Damage_Effect() {
    if (!Damage_Effect) return;
    Kill_Effect(Damage_Effect);
    Damage_Effect = 0;
}

void Unit::Attach_Lights(bool attach) {
    if (!attach) return;
    for (int first = 0; first < LIGHT_FIRST_DIGITS; ++first) {
        char effect_name[16];
        std::snprintf(effect_name, sizeof effect_name, "LT%d", first);
        for (int second = 0; second < LIGHT_SECOND_DIGITS; ++second) {
            char frame_name[32];
            if (first == 0) std::snprintf(frame_name, sizeof frame_name, "LT%d", second);
            else std::snprintf(frame_name, sizeof frame_name, "LT%d%d", first, second);
            Hierarchy_Object* frame = Find_Frame(frame_name);
            if (!frame) continue;
            Matrix_4x3 at;
            Hierarchy_Object::Get_Frame_Matrix(&at, frame, nullptr);
            int32_t instance = Spawn_Named_Effect(effect_name, Translation_Of(at), 1.0f, nullptr,
                                                  Identity_Matrix, 1, Effect_Spawn_Time);
            if (!Particle_System.Effects_Enabled || !instance) continue;
            Particle_System.Update_Owner(instance, LIGHT_WARM_UP);
            // One instance for all the lights, so that killing it removes every one.
            if (!Light_Effect) Light_Effect = instance;
            else Particle_System.Reassign_Emitters(instance, Light_Effect);
        }
    }
}

bool Unit::Linked_Display_Ready() const {
    const Unit* linked = Linked_Objects[1];
    if (!linked) return false;
    if (!linked->Display_Record) return true;
    return linked->Display_Record->Ready != 0;
}
