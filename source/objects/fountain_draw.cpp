// The fountains' markers: three axis arrows at each fountain and its label, drawn by the
// terrain view's frame while the system is active.
#include "objects/fountain.h"
#include "objects/fountain_system.h"
#include "render/font.h"
#include "render/gizmo.h"

namespace {

constexpr double AXIS_ARROW_HALF_WIDTH = 0.5;
constexpr uint32_t AXIS_COLOUR_THIRD_ROW = 0xFFFF0000;   // opaque red
constexpr uint32_t AXIS_COLOUR_FIRST_ROW = 0xFF00FF00;   // opaque green
constexpr uint32_t AXIS_COLOUR_SECOND_ROW = 0xDC4040FF;  // blue, partly transparent
constexpr uint32_t LABEL_COLOUR = 0xFFFFFFFF;
constexpr float LABEL_CHARACTER_SIZE = 1.0f;

Vector_3D Row(const Matrix_4x3& m, int row) {
    return Vector_3D(m.m[row][0], m.m[row][1], m.m[row][2]);
}

// An arrow from position along direction, its base spread along the frame's first row and
// raised towards up.
void Draw_Axis_Arrow(D3D_View* view, const Vector_3D& position, const Vector_3D& direction,
                     const Vector_3D& up, uint32_t colour) {
    Draw_Arrow_With_Base(&position, &direction, &up, view, colour, AXIS_ARROW_HALF_WIDTH);
}

void Draw_Axis_Arrows(D3D_View* view, const Matrix_4x3& orientation) {
    const Vector_3D position = Row(orientation, 3);
    Draw_Axis_Arrow(view, position, Row(orientation, 2), Row(orientation, 1),
                    AXIS_COLOUR_THIRD_ROW);
    Draw_Axis_Arrow(view, position, Row(orientation, 0), Row(orientation, 1),
                    AXIS_COLOUR_FIRST_ROW);
    Draw_Axis_Arrow(view, position, Row(orientation, 1), Row(orientation, 2),
                    AXIS_COLOUR_SECOND_ROW);
}

}  // namespace

void Fountain::Draw_Marker(D3D_View* view) const {
    Draw_Axis_Arrows(view, Orientation);
    const Vector_3D position = Get_Position();
    if (Main_Font)
        Main_Font->Draw_Text(view, position.x, position.y, position.z, LABEL_COLOUR,
                             LABEL_CHARACTER_SIZE, LABEL_CHARACTER_SIZE, "%s", "Fountain");
}

void FountainSystem::Draw(D3D_View* view) const {
    if (!Active) return;
    for (List_Node* node = Fountains.Head; node; node = node->Next)
        static_cast<const Fountain*>(node->Item)->Draw_Marker(view);
}
