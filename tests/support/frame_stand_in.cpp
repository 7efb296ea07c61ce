/*
 * Multiplies an object's matrix by each parent's, nearest first; an object that is not a
 * Frame_Stand_In keeps its own.
 */
#include "support/frame_stand_in.h"

namespace test_support {

void Frame_Stand_In_World_Matrix(Scene_Object* object, Matrix_4x3& out) {
    out = *object->Get_Matrix();
    auto* frame = dynamic_cast<Frame_Stand_In*>(object);
    for (Frame_Stand_In* parent = frame ? frame->Parent : nullptr; parent; parent = parent->Parent)
        Matrix_Multiply(out, out, *parent->Get_Matrix());
}

}  // namespace test_support
