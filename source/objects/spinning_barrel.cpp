#include "objects/spinning_barrel.h"

#include <algorithm>

#include "objects/aim_joint.h"
#include "objects/weapon.h"

namespace {

constexpr const char* BARREL_FRAME = "zrt";
constexpr const char* BARREL_NAME = "SPBarel";
constexpr double DEGREES_TO_RADIANS = 0.01745329;

bool Lies_Below(const Hierarchy_Object* frame, const Hierarchy_Object* ancestor) {
    for (const Hierarchy_Object* f = frame; f; f = f->Parent)
        if (f == ancestor) return true;
    return false;
}

// Takes frame out of its parent's child chain, its later siblings kept in place; the caller
// gets the reference the chain held.
void Unlink(Hierarchy_Object* frame) {
    Hierarchy_Object* parent = frame->Parent;
    Hierarchy_Object** link = &parent->First_Child;
    while (*link && *link != frame) link = &(*link)->Next_Sibling;
    if (!*link) return;
    *link = frame->Next_Sibling;
    frame->Next_Sibling = nullptr;
    frame->Parent = nullptr;
}

// Puts frame (with the caller's reference) right after anchor among anchor's siblings.
void Insert_After(Hierarchy_Object* anchor, Hierarchy_Object* frame) {
    frame->Next_Sibling = anchor->Next_Sibling;
    frame->Parent = anchor->Parent;
    anchor->Next_Sibling = frame;
}

}  // namespace

Spinning_Barrel::Spinning_Barrel(const char* name, Barrel_State* state)
    : Named_Object(name), State(state) {
    State->Spin_Rate = BARREL_START_RATE;
    Hierarchy_Object* barrel = State->Barrel_Frame;
    if (barrel && barrel->First_Child) {
        Matrix_Multiply(barrel->Matrix, barrel->Matrix, barrel->First_Child->Matrix);
        barrel->First_Child->Matrix = Identity_Matrix;
    }
}

void Spinning_Barrel::Update_Rate(double time_step) {
    double& rate = State->Spin_Rate;
    if (!Active) {
        rate = std::max(rate - BARREL_SPIN_DOWN * time_step, BARREL_IDLE_RATE);
        return;
    }
    if (rate >= State->Max_Rate) return;
    rate = std::max(rate, BARREL_IDLE_RATE);
    rate = std::min(rate + BARREL_SPIN_UP * time_step, State->Max_Rate);
}

void Spinning_Barrel::Rotate(double time_step) {
    Hierarchy_Object* barrel = State->Barrel_Frame;
    if (!barrel || !(State->Spin_Rate > 0)) return;
    Matrix_4x3 turn;
    turn.Set_Euler(0, 0, time_step * State->Spin_Rate * DEGREES_TO_RADIANS, Vector_3D());
    Matrix_4x3 rotation = barrel->Matrix;
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0;
    Matrix_Multiply(rotation, turn, rotation);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) barrel->Matrix.m[r][c] = rotation.m[r][c];
}

Spinning_Barrel* Set_Up_Barrel(Weapon& weapon, Barrel_State& state, double max_rate) {
    state.Max_Rate = max_rate;
    state.Barrel_Frame = weapon.Find_Frame(BARREL_FRAME);
    Hierarchy_Object* barrel = state.Barrel_Frame;
    if (!barrel) return nullptr;
    auto* spinner = new Spinning_Barrel(BARREL_NAME, &state);
    // The muzzle's joint leaves the spinning frame to follow it as its next sibling, so the
    // muzzle does not spin. A joint not under a parent, a barrel at the root or below the
    // joint stays where it is: moving it would cut the tree or loop it.
    Aim_Joint* joint = weapon.Joint;
    if (joint && joint->Next_Sibling != barrel && barrel->Next_Sibling != joint && joint->Parent &&
        barrel->Parent && !Lies_Below(barrel, joint)) {
        Unlink(joint);
        Insert_After(barrel, joint);
    }
    if (weapon.Muzzle_Part) {
        weapon.Muzzle_Part->Matrix.m[3][0] = barrel->Matrix.m[3][0];
        weapon.Muzzle_Part->Matrix.m[3][1] = barrel->Matrix.m[3][1];
    }
    return spinner;
}
