// What a unit draws over its frames: the markers of its walkable graph (a box and a number per
// node, a thick segment per link) and its AI goal (a box and "name:goal").
// The unit makes the list; Draw_Unit_Overlay hands it to the view's gizmo and font drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/vector_3d.h"

class D3D_View;
class Unit;

struct Overlay_Box {
    Vector_3D Low, High;
    uint32_t Colour;
};
struct Overlay_Label {
    Vector_3D Position;
    std::string Text;
    uint32_t Colour;
    float Scale_X, Scale_Y;
};
struct Overlay_Segment {
    Vector_3D From, To;
    uint32_t Colour;
    float Half_Width;
};

struct Unit_Overlay {
    std::vector<Overlay_Box> Boxes;
    std::vector<Overlay_Label> Labels;
    std::vector<Overlay_Segment> Segments;

    bool Empty() const { return Boxes.empty() && Labels.empty() && Segments.empty(); }
};

// Colours (alpha, red, green, blue).
constexpr uint32_t OVERLAY_NODE_COLOUR = 0x80ff0000;
constexpr uint32_t OVERLAY_LINK_COLOUR = 0x8000ff00;
constexpr uint32_t OVERLAY_GOAL_COLOUR = 0xff0000ff;
constexpr uint32_t OVERLAY_TEXT_COLOUR = 0xffffffff;
constexpr float OVERLAY_TEXT_SCALE = 1.3f;
// Half the side of a node's box, the raise of its number and the half width of a link.
constexpr double OVERLAY_NODE_SIZE = 0.3;
// Half the side of the goal's box.
constexpr double OVERLAY_GOAL_SIZE = 1.0;

// The walkable graph's markers (nothing without a graph).
void Add_Walk_Graph_Overlay(const Unit& unit, Unit_Overlay& out);
// The AI goal's box and text (nothing without a goal).
void Add_Goal_Overlay(const Unit& unit, Unit_Overlay& out);

// Draws the boxes, the labels (in Main_Font, when there is one) and the segments through the
// view; nothing without a view.
void Draw_Unit_Overlay(const Unit_Overlay& overlay, D3D_View* view);
