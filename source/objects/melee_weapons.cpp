/*
 * Runs the hand, sword and axe by moving a hidden strike along with the hand or blade. Move places
 * the strike and then calls Swing, which disarms it while no overlay animation plays and, with the
 * trigger held, posts a random attack event. Set_Attack_State arms the strike, which then stays
 * armed until a Swing finds the overlay over. Swing and both placing steps use Strike unchecked,
 * so a constructor must have called Make_Strike.
 */
#include "objects/melee_weapons.h"

#include <algorithm>

#include "objects/animation_controller.h"
#include "objects/melee_strike.h"
#include "objects/object_collider.h"
#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "objects/weapon_factory.h"
#include "render/material.h"
#include "terrain/terrain.h"

namespace {

constexpr double HAND_REACH = 3.0, SWORD_REACH = 2.0, AXE_REACH = 1.0;
constexpr const char* SWING_SOUND = "vrnsrvp1.wav";
constexpr const char* READY_SOUND = "wpnvaxl3.wav";
constexpr const char* LEFT_HAND = "LAD";
constexpr const char* RIGHT_HAND = "RAD";
// The hand's damage: 10 units for each step of the owner's size and perks, of the hit-sound
// kind 0x800; blades add the kind 0x2000 to their definition's damage.
constexpr int32_t HAND_DAMAGE_STEP = 10;
constexpr uint32_t DAMAGE_HAND = 0x800;
constexpr uint32_t DAMAGE_BLADE = 0x2000;
constexpr int PERK_SIZE_SHIFT = 27;  // bits 27-28 of the first perks word

Vector_3D Sphere_Centre(const Scene_Object& object) {
    return Vector_3D(object.World_Sphere[0], object.World_Sphere[1], object.World_Sphere[2]);
}

// Writes the translation row and leaves the rotation alone; the strike's reach is a sphere radius.
void Place(Melee_Strike& strike, const Vector_3D& at) {
    strike.Matrix.m[3][0] = at.x;
    strike.Matrix.m[3][1] = at.y;
    strike.Matrix.m[3][2] = at.z;
}

}  // namespace

int Choose_Melee_Attack() {
    // Since 1000 is a multiple of 4, the remainder keeps the two lowest bits, for negative values
    // too. Odd numbers give 21, about half of the draws, and 22 and 23 share the rest. For example
    // 0xFFFE becomes -2, whose bit 1 is set, and gives 22.
    const int r = int(int16_t(Weapon_Random() & 0xFFFF)) % 1000;
    if (r & 1) return MELEE_EVENT_LEFT;
    if (r & 2) return MELEE_EVENT_RIGHT;
    return MELEE_EVENT_THIRD;
}

// ---- Melee_Weapon

Melee_Weapon::Melee_Weapon(const char* name, Unit* owner,
                           const Compiled_Weapon_Definition* compiled, const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {}

Melee_Weapon::Melee_Weapon(const char* name, Unit* owner) : Weapon(name, owner) {}

Melee_Weapon::~Melee_Weapon() { Release_Reference(Strike); }

void Melee_Weapon::Make_Strike(double reach) {
    // Damage is copied once, so constructors must finish setting it before they call this. A hit
    // roll reads the damage of the owner's current weapon instead of this copy.
    Strike = new Melee_Strike(nullptr, Owner, reach);
    Strike->Deactivate();
    Strike->Damage = Damage;
}

Sound_Emitter* Melee_Weapon::Owner_Sound(const char* wave_file) {
    Sound_Emitter* sound =
        Sound_Manager::Create_Sound(wave_file, Owner ? Owner->User_Controlled : 0);
    if (sound && Owner) sound->Attach(Owner, 0);
    return sound;
}

void Melee_Weapon::Update(double time_step) {
    if (First_Child) First_Child->Update(time_step);
    if (Next_Sibling) Next_Sibling->Update(time_step);
}

void Melee_Weapon::Set_Attack_State(uint8_t state) {
    Attack_State = state;
    if (!Strike) return;
    Strike->Activate();
    // The extra reference goes with the collider registration, while the weapon keeps its own in
    // Strike.
    Strike->Add_Ref();
    Register_Collider(Current_Terrain, Strike, 1, 0);
}

int Melee_Weapon::Swing(double time_step) {
    int event = 0;
    const Animation_Controller* animations = Owner ? Owner->Animations : nullptr;
    // An owner without an animation controller, or no owner, counts as no overlay playing. The
    // event is then still chosen and returned, though nobody receives it.
    if (!(animations && animations->Overlay_Active)) {
        Attack_State = 0;
        Strike->Deactivate();
        if (Trigger) {
            event = Choose_Melee_Attack();
            if (Owner && Owner->Animations) Owner->Animations->Post_Event(event, Owner, false);
            Attack_State = 0;
        }
    }
    Hierarchy_Object::Move(time_step);
    return event;
}

// ---- HandHand

HandHand::HandHand(const char* name, Unit* owner) : Melee_Weapon(name, owner) {
    Ammunition_Left = Ammunition_Capacity = 0;
    Copy_Name_Field(Weapon_Name, sizeof Weapon_Name, "HAND");
    Kind = WEAPON_KIND_HAND;
    if (Owner) {
        Left_Hand = Owner->Find_Frame(LEFT_HAND);
        Right_Hand = Owner->Find_Frame(RIGHT_HAND);
        // A unit too small for its perks deals no damage rather than a negative amount.
        const int32_t steps =
            Owner->Stats[STAT_SIZE] + ((Owner->Perks[0] >> PERK_SIZE_SHIFT) & 3) - 1;
        // The amount sits above the 14 flag bits. Size 2 with perk value 1 makes 2 steps, so 20 is
        // stored; size 0 without the perk would make -1 step and is held at 0.
        Damage = Packed_Damage(std::max(0, HAND_DAMAGE_STEP * steps)) << 14 | DAMAGE_HAND;
    }
    Current_Hand = Right_Hand;
    Make_Strike(HAND_REACH);
    Sound = Owner_Sound(SWING_SOUND);
}

HandHand::~HandHand() { Release_Reference(Sound); }

void HandHand::Move(double time_step) {
    Muzzle_Valid = 0;
    // Without either hand there is nowhere to strike from, so no attack is chosen and just the
    // frames move.
    if (!Left_Hand && !Right_Hand) {
        Hierarchy_Object::Move(time_step);
        return;
    }
    // The strike is placed before Swing picks the next attack, so a newly chosen hand takes effect
    // from the following Move.
    if (Current_Hand) Place(*Strike, Sphere_Centre(*Current_Hand));
    const int event = Swing(time_step);
    // Event 0 leaves the hand unchanged, which keeps the strike on the same hand for the whole
    // swing.
    if (event == MELEE_EVENT_LEFT) Current_Hand = Left_Hand;
    else if (event != 0) Current_Hand = Right_Hand;
}

// ---- Blades

Blade_Weapon::Blade_Weapon(const char* name, Unit* owner,
                           const Compiled_Weapon_Definition* compiled, const char* directory,
                           double reach)
    : Melee_Weapon(name, owner, compiled, directory) {
    Kind = WEAPON_KIND_MELEE;
    // Set before Make_Strike, so that the strike's copy carries the blade kind as well.
    Damage |= DAMAGE_BLADE;
    Make_Strike(reach);
    Swing_Sound = Owner_Sound(SWING_SOUND);
    if (Owner && Owner->User_Controlled) Ready_Sound = Owner_Sound(READY_SOUND);
}

Blade_Weapon::~Blade_Weapon() {
    Release_Reference(Swing_Sound);
    Release_Reference(Ready_Sound);
}

void Blade_Weapon::Move(double time_step) {
    Muzzle_Valid = 0;
    Place(*Strike, Sphere_Centre(*this));
    Swing(time_step);
}

void Blade_Weapon::Select() {
    Selected = 1;
    // Clearing the trigger on both selection and deselection keeps a held trigger from carrying
    // over into a swing after a weapon change.
    Set_Trigger(false);
    // Ready_Playing keeps a repeated Select from starting the sound again, and lets Deselect stop
    // only a sound that was started.
    if (Ready_Sound && !Ready_Playing) {
        Sound_Manager::Play(Ready_Sound);
        Ready_Playing = 1;
    }
}

void Blade_Weapon::Deselect() {
    Selected = 0;
    Set_Trigger(false);
    if (Ready_Sound && Ready_Playing) {
        Sound_Manager::Stop(Ready_Sound);
        Ready_Playing = 0;
    }
}

Sword::Sword(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
             const char* directory)
    : Blade_Weapon(name, owner, compiled, directory, SWORD_REACH) {}

BattleAxe::BattleAxe(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                     const char* directory)
    : Blade_Weapon(name, owner, compiled, directory, AXE_REACH) {}
