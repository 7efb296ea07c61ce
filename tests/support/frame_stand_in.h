// A stand-in for a frame of a model hierarchy: a scene object with a parent, whose world matrix
// is its own matrix times its parent's and so on up to the root. Installing it points the
// lights' followed-object hook at that product, as the frame hierarchy does.
#pragma once

#include "render/light.h"
#include "render/scene_object.h"

namespace test_support {

class Frame_Stand_In : public Scene_Object {
public:
    explicit Frame_Stand_In(Frame_Stand_In* parent = nullptr)
        : Scene_Object("frame", 0), Parent(parent) {}
    Frame_Stand_In* Parent;  // no reference
};

// The frame's matrix multiplied by each ancestor's, up to the root.
void Frame_Stand_In_World_Matrix(Scene_Object* object, Matrix_4x3& out);

// Installs the hook for the life of the scope and restores the previous one.
class Frame_Stand_In_Hook {
public:
    Frame_Stand_In_Hook() : Previous(Followed_World_Matrix) {
        Followed_World_Matrix = Frame_Stand_In_World_Matrix;
    }
    ~Frame_Stand_In_Hook() { Followed_World_Matrix = Previous; }
    Frame_Stand_In_Hook(const Frame_Stand_In_Hook&) = delete;
    Frame_Stand_In_Hook& operator=(const Frame_Stand_In_Hook&) = delete;

private:
    Followed_Matrix_Function Previous;
};

}  // namespace test_support
