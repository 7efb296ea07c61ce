// A unit's weapons beyond selection and firing: the stored weapons, the attack and defend
// orders handed to its pilot, and its contacts.
#include "objects/ai_controller.h"
#include "objects/geometry_helpers.h"
#include "objects/unit.h"
#include "objects/weapon.h"

namespace {
// What an attack order starts with.
constexpr float ATTACK_VALUE = 0.5f;
// How close a defender keeps to what it defends.
constexpr float DEFEND_DISTANCE = 6.0f;
}  // namespace

void Unit::Next_Stored_Weapon() {
    if (Stored_Count <= 1) return;
    if (++Stored_Weapon > Stored_Count) Stored_Weapon = 1;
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
