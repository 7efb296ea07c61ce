/*
 * Decides what happens when a melee or electric hit volume touches an object. A melee strike rolls
 * attacker against defender and, on a positive margin, passes the owner's weapon damage times that
 * margin to the object. An electric strike skips the roll, may start lightning, and deals its own
 * Damage. Neither Update calls the projectile's, so a strike does not fly by itself; whoever holds
 * it must place it.
 */
#include "objects/melee_strike.h"

#include <algorithm>
#include <cmath>

#include "objects/blast.h"
#include "objects/geometry_helpers.h"
#include "objects/lightning_effect.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "objects/world_lists.h"
#include "platform/random.h"

namespace {

// Hit-roll modifiers.
constexpr int RUSHING_PENALTY = 3;  // the attacker moves faster than half its top speed
constexpr int STANDING_BONUS = 2;   // the attacker stands
constexpr int SLOW_BONUS = 1;       // below a quarter of its top speed
constexpr int SIDE_HIT_BONUS = 1;   // to the attacker, taken off the defender
constexpr int REAR_HIT_BONUS = 2;
constexpr double DEFENDER_SPEED_SCALE = 15.0;
// The lightning of an electric strike: half the victim's radius, for 3 seconds.
constexpr double STRIKE_LIGHTNING_SIZE = 0.5;
constexpr double STRIKE_LIGHTNING_TIME = 3.0;
constexpr const char* LIGHTNING_FRAME = "TST";

int Round_Half_Even(double x) { return int(std::nearbyint(x)); }

// The defender's bonus for how fast it moved this frame (m: 15 x its step, rounded).
int Motion_Defence(int m) {
    // The bands are tested from the top down, so their order matters. A step of 1.0 gives m = 15
    // and no change, a step of 2.2 gives 33 and +3, and an object at rest gives -3.
    if (m >= 33) return 3;
    if (m == 32) return 2;
    if (m >= 16) return 1;
    if (m >= 11) return 0;
    if (m >= 7) return -1;
    if (m >= 4) return -2;
    return -3;
}

void Append_With_Reference(Linked_List* list, Ref_Object* object) {
    if (!list) return;
    // The list gets a reference of its own, which lets the creator drop its reference afterwards.
    object->Add_Ref();
    list->Append(object);
}

}  // namespace

// Rounding makes the end values 0 and 6 about half as likely as 1 to 5.
int Melee_Roll() { return Round_Half_Even((Rand() % 6000) * 0.001); }

Melee_Strike::Melee_Strike(const char* name, Unit* owner, double radius)
    : Projectile(name, owner), Owner(owner) {
    Local_Sphere[3] = radius;
}

void Melee_Strike::Update(double) {
    if (Owner && !Owner->Is_Active()) Deactivate();
}

void Melee_Strike::On_Collide(Scene_Object* other) {
    // A strike that is not armed hits nothing.
    if (!other || !Is_Active()) return;
    // The better of two rolls plus 1 gives 1 to 7 against the defender's 0 to 6, so equal rolls
    // favour the attacker.
    int attacker = std::max(Melee_Roll(), Melee_Roll()) + 1;
    if (Owner) {
        // This is half the top speed, not the top itself. A maximum of 50 gives 25: speed 0 earns
        // +2, 1 to 11 earns +1, 12 to 25 nothing, and 26 or more costs 3.
        const int top = Round_Half_Even(Owner->Maximum_Speed * 0.5);
        const int speed = Round_Half_Even(Owner->Get_Speed());
        if (speed > top) attacker -= RUSHING_PENALTY;
        else if (speed < 1) attacker += STANDING_BONUS;
        else if (speed < top / 2) attacker += SLOW_BONUS;
        attacker += Owner->Stats[STAT_FIRE_CONTROL];
    }
    int defender = std::max(Melee_Roll(), Melee_Roll());
    const uint32_t face = Face_Code_Along(Owner ? Owner->Matrix : Matrix, *other->Get_Matrix());
    if (face == 4 || face == 8) defender -= SIDE_HIT_BONUS;
    else if (face == 2) defender -= REAR_HIT_BONUS;
    Matrix_4x3 moved;
    Matrix_Multiply(moved, *other->Get_Matrix(), *other->Get_Motion_Matrix());
    const double step =
        Vector_Subtract(Translation_Of(moved), Translation_Of(*other->Get_Matrix())).Length();
    defender += Motion_Defence(Round_Half_Even(step * DEFENDER_SPEED_SCALE));
    const int margin = attacker - defender;
    // A miss leaves the strike active, so a later contact can roll again.
    if (margin <= 0) return;
    if (Weapon* weapon = Owner ? Owner->Current_Weapon_Object() : nullptr) {
        const Packed_Damage word = weapon->Damage;
        // The low 14 bits are flags and must not be multiplied. An amount of 20 with margin 3
        // becomes 60 while the flags stay as they were.
        const Packed_Damage damage =
            (word & ~Packed_Damage(0x3fff)) * uint32_t(margin) | (word & 0x3fff);
        other->Take_Damage(damage, DAMAGE_PART_BLAST, 1, this);
    }
    Deactivate();
}

bool Melee_Strike::Can_Hit(Scene_Object* other, const Vector_3D*, int) { return other != Owner; }

Electric_Strike::Electric_Strike(const char* name, Unit* owner, double radius)
    : Melee_Strike(name, owner, radius) {}

void Electric_Strike::Update(double) {
    // Updates one to three leave the strike active and the fourth stops it.
    if (++Frames > ELECTRIC_STRIKE_FRAMES) Deactivate();
}

void Electric_Strike::On_Collide(Scene_Object* other) {
    // The strike hits once: it stops at its first collision.
    if (!Is_Active()) return;
    Projectile::On_Collide(other);
    if (!other) return;
    auto* victim = dynamic_cast<Hierarchy_Object*>(other);
    if (victim && victim->Find_Frame(LIGHTNING_FRAME)) {
        // The effect takes over one reference to its target, so it is added here first; otherwise
        // the effect would later release one belonging to somebody else.
        victim->Add_Ref();
        auto* lightning = new Lightning_Effect(
            victim, victim->Local_Sphere[3] * STRIKE_LIGHTNING_SIZE, STRIKE_LIGHTNING_TIME, -1);
        Append_With_Reference(Current_Update_List, lightning);
        Append_With_Reference(Current_Draw_List, lightning);
        lightning->Release();
        // The flag has to be in Damage before the face code is packed and the damage is dealt
        // below.
        Damage |= DAMAGE_LIGHTNING;
    }
    const Matrix_4x3& striker = Owner ? Owner->Matrix : Matrix;
    Damage = With_Face_Code(Damage, Face_Code_Along(striker, *other->Get_Matrix()));
    other->Take_Damage(Damage, DAMAGE_PART_ELECTRIC, 0, this);
}
