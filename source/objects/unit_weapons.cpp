// A unit's weapons beyond selection and firing: hanging and counting them on their hard
// points, swapping, throwing and rebuilding them, bursts, the stored weapons, the range, sight
// and line-of-fire tests, the attack and defend orders handed to its pilot, and its contacts.
#include <algorithm>
#include <cmath>
#include <string>

#include "objects/aim_joint.h"
#include "objects/ai_controller.h"
#include "objects/animation_controller.h"
#include "objects/geometry_helpers.h"
#include "objects/projectile.h"
#include "objects/sound_emitter.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "objects/weapon_factory.h"
#include "objects/world_lists.h"
#include "terrain/collider.h"
#include "terrain/terrain.h"
#include "terrain/zone.h"
#include "util/keyword_tables.h"
#include "util/object_definition_tokens.h"

namespace {

// What an attack order starts with.
constexpr float ATTACK_VALUE = 0.5f;
// How close a defender keeps to what it defends.
constexpr float DEFEND_DISTANCE = 6.0f;

// The hard-point weapon's aim: pitch -15 to +15 degrees, yaw -5 to +5 degrees.
constexpr float HP1_PITCH_LIMIT = 0.2617994f;
constexpr float HP1_YAW_LIMIT = 0.0872665f;
// The joint a rebuilt hand weapon turns on: half a degree either way, one radian per step.
constexpr const char* HAND_JOINT_NAME = "join";
constexpr float HAND_JOINT_STEP = 1.0f;
constexpr float HAND_JOINT_LIMIT = 0.00872665f;

// The animation events of a swap, by the new weapon's kind (normal, two-handed, melee, other).
constexpr int32_t SWAP_EVENT_FIRST = 24;
constexpr int32_t SWAP_EVENT_LAST = 27;
// A thrown weapon: its sounds' state and how long it lies in the world.
constexpr uint8_t THROWN_SOUND_STATE = 6;
constexpr int THROWN_SOUNDS = 3;
constexpr double THROWN_LIFE = 40.0;

// Sight: at most this far along any axis; nearer than the step, nothing can hide.
constexpr double SIGHT_RANGE = 300.0;
constexpr double POINT_SIGHT_STEP = 2.0, OBJECT_SIGHT_STEP = 4.0;
// The ground hides what lies this far below it.
constexpr double SIGHT_GROUND_MARGIN = 1.0;
// Line of fire: one-unit steps; the ground every ninth step, with its own margin.
constexpr double FIRE_STEP = 1.0;
constexpr int FIRE_GROUND_EVERY = 9;
constexpr double FIRE_GROUND_MARGIN = 2.0;
// Terrain::Pick_Object's arguments of the sight tests: static colliders only.
constexpr int PICK_MODE = 1, PICK_SKIP_MOVING = 1, PICK_ONLY_MOVING = 0;

// The position an object is aimed at: its carrier frame's (the frame it hangs from, its matrix
// up to the root) when it has one, else the centre of its world sphere.
Vector_3D Aim_Position(const Scene_Object* object) {
    auto* frame = dynamic_cast<const Hierarchy_Object*>(object);
    if (frame && frame->Parent) {
        Matrix_4x3 carrier;
        Hierarchy_Object::Get_Frame_Matrix(&carrier, frame->Parent, nullptr);
        return Translation_Of(carrier);
    }
    return Vector_3D(object->World_Sphere[0], object->World_Sphere[1], object->World_Sphere[2]);
}

double Squared_Distance(const Vector_3D& a, const Vector_3D& b) {
    Vector_3D d = Vector_Subtract(a, b);
    return Vector_Dot(&d, &d);
}

// The ground under the sample lies above it by more than the margin.
bool Ground_Hides(Terrain* terrain, const Vector_3D& sample, double margin) {
    int i = 0, j = 0;
    Terrain::Height_Cache_Cell(static_cast<float>(sample.x), static_cast<float>(sample.z), &i, &j);
    return terrain->Cached_Height(i, j) > sample.y + margin;
}

bool Box_Contains(const Collider& collider, const Vector_3D& p) {
    const double* box = collider.Box;
    return p.x >= box[0] && p.y >= box[1] && p.z >= box[2] && p.x <= box[3] && p.y <= box[4] &&
           p.z <= box[5];
}

}  // namespace

void Unit::Hang_Weapon(Hierarchy_Object* frame, Hierarchy_Object* weapon) {
    weapon->Add_Ref();
    weapon->Next_Sibling = frame->Next_Sibling;
    frame->Next_Sibling = weapon;
    weapon->Parent = frame;
}

Hierarchy_Object* Unit::Unhang_Weapon(Hierarchy_Object* weapon) {
    Hierarchy_Object* frame = weapon->Parent;
    if (!frame) return nullptr;
    weapon->Parent = nullptr;
    if (frame->Next_Sibling == weapon) {
        // The chain after the weapon stays with the frame.
        frame->Next_Sibling = weapon->Next_Sibling;
    } else if (frame->First_Child == weapon) {
        frame->First_Child = weapon->Next_Sibling;
    } else {
        return frame;  // not linked from its frame: nothing held to release
    }
    weapon->Next_Sibling = nullptr;
    weapon->Release();
    return frame;
}

Hierarchy_Object* Unit::Count_Hard_Point(int slot, Weapon* weapon, Keyword_Token hard_point) {
    weapon->Anchor_Type = hard_point;
    if (hard_point == OBJECT_TOKEN_HP1)
        weapon->Set_Aim_Limits(-HP1_PITCH_LIMIT, HP1_PITCH_LIMIT, -HP1_YAW_LIMIT, HP1_YAW_LIMIT);
    if (hard_point == OBJECT_TOKEN_HP1 && slot > 0) {
        ++Spare_Count;
        return nullptr;
    }
    if (hard_point == OBJECT_TOKEN_GRE) {
        ++Stored_Count;
        return nullptr;
    }
    const char* frame_name = Object_Keyword_Table().Keyword_Text(hard_point);
    Hierarchy_Object* frame = frame_name ? Find_Frame(frame_name) : nullptr;
    if (!frame || Spare_Count != 0) return nullptr;
    ++Mounted_Count;
    return frame;
}

void Unit::Start_Burst(int count) {
    if (Weapon* weapon = Current_Weapon_Object()) weapon->Set_Burst_Count(count);
    Start_Firing();
}

void Unit::Next_Stored_Weapon() {
    if (Stored_Count <= 1) return;
    if (++Stored_Weapon > Stored_Count) Stored_Weapon = 1;
}

void Unit::Swap_Weapon(bool force, int spare_index) {
    if (!Weapons || Hard_Point_Count < 2 || Spare_Count < 1 || (No_Damage && !force)) return;
    spare_index = std::clamp(spare_index, 0, Spare_Count - 1);
    const int first_spare = Mounted_Count + Stored_Count;
    const int taken = first_spare + spare_index;
    const int last_spare = first_spare + Spare_Count - 1;
    if (last_spare >= UNIT_WEAPON_SLOTS) return;

    Weapon* old = Weapons[0];
    Hierarchy_Object* frame = nullptr;
    if (old) {
        if (old->Target) {
            old->Set_Target(nullptr);
            old->Set_Trigger(false);
        }
        frame = Unhang_Weapon(old);  // the array keeps its reference
        old->Deselect();
    }
    Weapons[0] = Weapons[taken];
    if (User_Controlled || No_Damage) {
        for (int slot = taken; slot < last_spare; ++slot) Weapons[slot] = Weapons[slot + 1];
        Weapons[last_spare] = old;
    } else {
        Weapons[taken] = old;
        if (Weapon* current = Current_Weapon_Object()) {
            current->Set_Target(nullptr);
            current->Set_Trigger(false);
            current->Deselect();
        }
        Current_Weapon = 1;
    }
    Weapon* in_hand = Weapons[0];
    if (!in_hand || !frame) return;
    Hang_Weapon(frame, in_hand);
    in_hand->Select_Level_All(Selected_Level());
    if (Current_Weapon == 1) in_hand->Select();
    in_hand->Set_Trigger(false);
    if (Animations) {
        int32_t event = SWAP_EVENT_FIRST + std::clamp(in_hand->Kind, 0, 3);
        Animations->Post_Event(std::min(event, SWAP_EVENT_LAST), this, true);
    }
}

void Unit::Throw_Weapon() {
    if (!Weapons || Hard_Point_Count < 1 || Spare_Count < 1) return;
    Weapon* thrown = Weapons[0];
    if (!thrown || thrown->Kind == WEAPON_KIND_HAND) return;
    Swap_Weapon(false, 0);
    // A swap that was refused leaves the weapon in hand, which then stays.
    if (Weapons[0] == thrown) return;
    int slot = 0;
    while (slot < UNIT_WEAPON_SLOTS && Weapons[slot] != thrown) ++slot;
    if (slot == UNIT_WEAPON_SLOTS) return;

    if (Current_Draw_List) {
        thrown->Add_Ref();
        Current_Draw_List->Append(thrown);
    }
    thrown->Matrix = Matrix;
    thrown->Owner = nullptr;
    for (int i = 0; i < THROWN_SOUNDS; ++i)
        if (Sound_Emitter* sound = thrown->Sounds[i]) sound->Flags[0] = THROWN_SOUND_STATE;
    thrown->Life = THROWN_LIFE;
    thrown->Release();
    for (; slot + 1 < UNIT_WEAPON_SLOTS; ++slot) Weapons[slot] = Weapons[slot + 1];
    Weapons[UNIT_WEAPON_SLOTS - 1] = nullptr;
    --Spare_Count;
    --Hard_Point_Count;
}

void Unit::Rebuild_Weapons() {
    const Compiled_Loadout_Record* record = Compiled_Loadout;
    if (!record || !Weapons || !Rebuild_Allowed || record->Entry_Count <= 0) return;
    const int count = std::min(record->Entry_Count, COMPILED_LOADOUT_ENTRIES);
    for (int slot = 0; slot < count; ++slot) {
        Weapon* weapon = Weapons[slot];
        if (!weapon) continue;
        const Compiled_Loadout_Entry& entry = record->Entries[slot];
        if (weapon->Weapon_Token == entry.Weapon_Class &&
            weapon->List_Position == entry.Definition_Number)
            continue;
        if (slot == 0) {
            // The hand weapon turns on its joint: both go, or the rebuild stops.
            Hierarchy_Object* joint = weapon->Parent;
            if (joint && (!joint->Name || std::string(joint->Name) != HAND_JOINT_NAME)) return;
            if (joint) {
                joint->Add_Ref();
                Unhang_Weapon(joint);
                joint->First_Child = nullptr;  // the joint's reference to the weapon
                weapon->Parent = nullptr;
                weapon->Release();
                joint->Release();
            }
        } else if (weapon->Parent) {
            // A weapon let go no longer hangs in the unit's tree.
            Unhang_Weapon(weapon);
        }
        weapon->Release();
        Weapons[slot] = nullptr;
    }
    Hard_Point_Count = count;
    Current_Weapon = record->Initial_Weapon;
    Mounted_Count = Stored_Count = Spare_Count = 0;
    for (int slot = 0; slot < count; ++slot) {
        const Compiled_Loadout_Entry& entry = record->Entries[slot];
        const bool made = Weapons[slot] == nullptr;
        if (made) {
            Weapons[slot] =
                Weapon_Factory_By_Index(this, entry.Weapon_Class, Compiled_Weapons,
                                        Compiled_Weapon_Count, entry.Definition_Number - 1);
            if (!Weapons[slot]) continue;
            Weapons[slot]->Ammunition_Capacity = entry.Capacity;
            Weapons[slot]->Ammunition_Left = entry.Ammunition;
        }
        Weapon* weapon = Weapons[slot];
        if (!weapon) continue;
        Hierarchy_Object* frame = Count_Hard_Point(slot, weapon, entry.Hard_Point);
        if (!made || !frame) continue;
        if (slot != 0) {
            Hang_Weapon(frame, weapon);
            continue;
        }
        // The hand weapon hangs from its joint, and the joint after the frame: the joint's
        // child link holds a reference to the weapon, and the frame's link the joint's own.
        auto* joint = new Aim_Joint(HAND_JOINT_NAME, weapon, HAND_JOINT_STEP, HAND_JOINT_STEP);
        weapon->Add_Ref();
        joint->Set_Limits(-HAND_JOINT_LIMIT, HAND_JOINT_LIMIT, -HAND_JOINT_LIMIT, HAND_JOINT_LIMIT);
        joint->Next_Sibling = frame->Next_Sibling;
        frame->Next_Sibling = joint;
        joint->Parent = frame;
        joint->Release();  // the creator's
    }
    if (Current_Weapon < 1 || Current_Weapon > Hard_Point_Count) Current_Weapon = 1;
    if (Weapon* current = Current_Weapon_Object()) current->Select();
    if (Stored_Count > 0) Stored_Weapon = 1;
    if (Weapons[0]) Weapons[0]->Select_Level_All(Selected_Level());
}

bool Unit::Point_In_Weapon_Range(const Vector_3D& point) {
    Weapon* weapon = Hard_Point_Count ? Current_Weapon_Object() : nullptr;
    if (!weapon) return false;
    const Vector_3D at = Translation_Of(Matrix);
    const double ground = Max_Axis_Distance_XZ(at, point);
    const double straight = Distance_3D(at, point);
    auto within = [weapon](double d) { return d >= weapon->Min_Range && d <= weapon->Max_Range; };
    return within(ground) && within(straight);
}

bool Unit::Object_In_Weapon_Range(Scene_Object* object) {
    if (!Hard_Point_Count || !object || !object->Is_Active()) return false;
    return Point_In_Weapon_Range(Translation_Of(object->Matrix));
}

bool Unit::Target_In_Weapon_Range() {
    if (!Hard_Point_Count || !AI) return false;
    return Object_In_Weapon_Range(dynamic_cast<Scene_Object*>(AI->Target));
}

bool Unit::Target_Within_Reach(Scene_Object* object) {
    Weapon* weapon = Mounted_Count > 0 ? Current_Weapon_Object() : nullptr;
    if (!weapon || !object) return false;
    const double reach = static_cast<double>(weapon->Max_Range) + weapon->Collateral_Radius;
    return Max_Axis_Distance_3D(Translation_Of(Matrix), Translation_Of(object->Matrix)) <= reach;
}

namespace {

// What a sight march makes of the collider picked at a sample.
enum class Sight_Verdict { Go_On, Seen, Hidden };

// Marches from at toward target in steps of step_length: seen when nothing hides the target
// (or when judge, handed each collider picked along the line, says so), hidden by the ground
// or by judge. Nothing hides a target farther than the sight range along an axis, or nearer
// than one step.
template <class Judge>
bool March_Sight(Terrain* terrain, const Vector_3D& at, const Vector_3D& target, double step_length,
                 Judge judge) {
    const double range = Max_Axis_Distance_3D(target, at);
    if (range > SIGHT_RANGE) return false;
    if (range <= step_length) return true;
    Vector_3D step = Vector_Subtract(target, at);
    const double length = step.Length();
    step.Scale(step_length / length);
    Vector_3D sample;
    Vector_Add(&sample, &at, &step);
    for (double left = length - step_length; left > 0; left -= step_length) {
        if (Ground_Hides(terrain, sample, SIGHT_GROUND_MARGIN)) return false;
        if (Collider* picked = terrain->Pick_Object(sample, target, PICK_MODE, PICK_SKIP_MOVING,
                                                    PICK_ONLY_MOVING)) {
            Sight_Verdict verdict = judge(*picked, sample);
            if (verdict != Sight_Verdict::Go_On) return verdict == Sight_Verdict::Seen;
        }
        Vector_Add(&sample, &sample, &step);
    }
    return true;
}

}  // namespace

bool Unit::Can_See_Point(const Vector_3D& point, Terrain* terrain) {
    if (!terrain || terrain->Space) return true;
    Matrix_4x3 pose;
    const Vector_3D at = Translation_Of(*Copy_World_Matrix(&pose));
    return March_Sight(
        terrain, at, point, POINT_SIGHT_STEP, [this](const Collider& picked, const Vector_3D&) {
            return picked.Object != this ? Sight_Verdict::Hidden : Sight_Verdict::Go_On;
        });
}

bool Unit::Can_See_Object(Scene_Object* object, Terrain* terrain) {
    if (!terrain || terrain->Space) return true;
    if (!object) return false;
    const Vector_3D target = Aim_Position(object);
    Matrix_4x3 pose;
    const Vector_3D at = Translation_Of(*Copy_World_Matrix(&pose));
    const double full = Squared_Distance(target, at);
    return March_Sight(
        terrain, at, target, OBJECT_SIGHT_STEP,
        [this, object, full](const Collider& picked, const Vector_3D& sample) {
            if (picked.Object == object) return Sight_Verdict::Seen;
            // Another object hides the target only when it stands nearer to the sample than
            // the target stands from the unit.
            if (picked.Object != this &&
                Squared_Distance(Translation_Of(picked.Object->Matrix), sample) < full)
                return Sight_Verdict::Hidden;
            return Sight_Verdict::Go_On;
        });
}

bool Unit::Has_Line_Of_Fire() {
    Weapon* weapon = Mounted_Count > 0 && Weapons ? Weapons[0] : nullptr;
    if (!weapon) return true;
    const Matrix_4x3 muzzle = weapon->Muzzle_Matrix();
    const Vector_3D start = Translation_Of(muzzle);
    const Vector_3D end = weapon->Target ? Aim_Position(weapon->Target) : weapon->Aim_Point;
    const double range = Max_Axis_Distance_3D(end, start);
    if (range > weapon->Max_Range) return false;
    if (range <= FIRE_STEP) return true;
    Vector_3D offset = Vector_Subtract(end, start);
    const Vector_3D behind(muzzle.m[2][0], muzzle.m[2][1], muzzle.m[2][2]);
    if (Vector_Dot(&offset, &behind) > 0) return false;

    Terrain* terrain = Current_Terrain;
    if (!terrain) return true;
    const Ref_Object* pilot_target = AI ? AI->Target : nullptr;
    const bool precise = AI && AI->Precise_Fire;
    const double length = offset.Length();
    Vector_3D step = offset;
    step.Scale(FIRE_STEP / length);
    Vector_3D sample = start;
    int last_patch = -1;
    for (int n = 0; n * FIRE_STEP < length; ++n) {
        Vector_Add(&sample, &sample, &step);
        if (!terrain->Space && n % FIRE_GROUND_EVERY == 0 &&
            Ground_Hides(terrain, sample, FIRE_GROUND_MARGIN))
            return false;
        if (!terrain->Terrain_Zone) continue;
        const float x = static_cast<float>(sample.x), z = static_cast<float>(sample.z);
        const int patch = terrain->Terrain_Zone->Patch_Index(x, z);
        if (patch == last_patch) continue;
        last_patch = patch;
        Linked_List* colliders = terrain->Collider_List_At(x, z);
        if (!colliders) continue;
        for (List_Node* node = colliders->Head; node; node = node->Next) {
            auto* collider = static_cast<Collider*>(node->Item);
            const Scene_Object* owner = collider->Object;
            if (!owner) continue;
            if (owner == weapon->Target || owner == pilot_target) return true;
            if (owner == this || !Box_Contains(*collider, sample)) continue;
            if (!precise || collider->Probe(sample, step)) return false;
        }
    }
    return true;
}

void Unit::On_Hit_By(Scene_Object* other) {
    if (!AI || !AI->Notes_Hits) return;
    auto* projectile = dynamic_cast<Projectile*>(other);
    auto* shooter = projectile ? dynamic_cast<Unit*>(projectile->Shooter) : nullptr;
    if (!shooter || shooter == this || shooter->Team == Team) return;
    AI->Report_Event(TEAM_EVENT_ENEMY_HIT, this);
}

void Unit::Order_Attack(Scene_Object* target) {
    if (!target || !target->Is_Active() || target == this || !AI) return;
    AI->Goal_Point = Translation_Of(target->Matrix);
    AI->Target = target;
    AI->Attack_Run = 1;
    AI->Order_Mode = AI_ORDER_ATTACK;
    AI->Order_Flags |= AI_ORDER_ATTACKING;
    AI->Attack_Value = ATTACK_VALUE;
    AI->Alert_Bytes[0] = AI->Alert_Bytes[1] = 0;
}

void Unit::Order_Defend(Scene_Object* target) {
    if (!target || !target->Is_Active() || target == this || !AI) return;
    AI->Target = target;
    AI->Attack_Run = 0;
    AI->Order_Mode = AI_ORDER_DEFEND;
    AI->Order_Flags &= ~AI_ORDER_ATTACKING;
    AI->Defend_Distance = DEFEND_DISTANCE;
}

void Unit::Add_Contact(Ref_Object* object) {
    if (!object || !Contacts) return;
    auto* contact = dynamic_cast<Unit_Contact*>(object);
    const bool for_user = contact && (contact->Flags & CONTACT_FOR_USER);
    if (User_Controlled && !for_user) return;
    if (for_user && AI) AI->Contact_Flags |= AI_CONTACT_ACCEPTED;
    object->Add_Ref();
    Contacts->Append(object);
    Contacts_Changed = 1;
}
