#include "objects/weapon.h"

Weapon::Weapon(const char* name, Unit* owner) : Hierarchy_Object(name), Owner(owner) {}

Weapon::~Weapon() {
    if (Target) Target->Release();
}

void Weapon::Set_Trigger(bool down) { Trigger = Trigger_Latch = down; }

bool Weapon::Is_Trigger_Down() { return Trigger != 0; }

void Weapon::Select() {
    Selected = 1;
    Set_Trigger(false);
}

void Weapon::Deselect() {
    Selected = 0;
    Set_Trigger(false);
}

void Weapon::Set_Target(Ref_Object* object) {
    if (object != Target) Lock_Time = 0;
    if (Target) Target->Release();
    Target = object;
}

void Weapon::Set_Aim_Limits(float, float, float, float) {}
