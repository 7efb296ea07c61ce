// How a unit draws itself: its frames, and while "Show Walkable Graphs" is on, its walkable
// graph and the goal its AI controller steers to. A hidden unit draws nothing.
#include <algorithm>

#include "objects/ai_controller.h"
#include "objects/unit.h"
#include "objects/unit_overlay.h"
#include "objects/world_lists.h"
#include "platform/format.h"
#include "render/font.h"
#include "render/gizmo.h"

namespace {
// The level gauge decays to this share of itself each frame.
constexpr double LEVEL_GAUGE_DECAY = 0.75;

// Adds the same d to all three axes, so calling it with -size and +size gives the two opposite
// corners of a cube centred on the point.
Vector_3D Offset(const Vector_3D& point, double d) {
    return Vector_3D(point.x + d, point.y + d, point.z + d);
}
}  // namespace

// Appends to out without clearing it, so several overlays can be gathered in one list. Nodes come
// first, each labelled with its index, then the links between them.
void Add_Walk_Graph_Overlay(const Unit& unit, Unit_Overlay& out) {
    const Walk_Graph* graph = unit.Graph;
    if (!graph) return;
    const int count = graph->Node_Count();
    for (int i = 0; i < count; ++i) {
        const Vector_3D& node = graph->Nodes[static_cast<size_t>(i)].Position;
        // A node at (10, 2, 5) gets a box from (9.7, 1.7, 4.7) to (10.3, 2.3, 5.3), and its number
        // sits on the top face at (10, 2.3, 5).
        out.Boxes.push_back({Offset(node, -OVERLAY_NODE_SIZE), Offset(node, OVERLAY_NODE_SIZE),
                             OVERLAY_NODE_COLOUR});
        out.Labels.push_back({Vector_3D(node.x, node.y + OVERLAY_NODE_SIZE, node.z),
                              Format_String("%d", i), OVERLAY_TEXT_COLOUR, OVERLAY_TEXT_SCALE,
                              OVERLAY_TEXT_SCALE});
    }
    for (const Walk_Link_Pair& pair : unit.Link_Pairs) {
        // The pairs are kept on the unit, not in the graph, so a pair may name a node past the
        // graph's end; that link is skipped.
        if (pair.Low >= count || pair.High >= count) continue;
        out.Segments.push_back({graph->Nodes[pair.Low].Position, graph->Nodes[pair.High].Position,
                                OVERLAY_LINK_COLOUR, static_cast<float>(OVERLAY_NODE_SIZE)});
    }
}

void Add_Goal_Overlay(const Unit& unit, Unit_Overlay& out) {
    if (!unit.AI || !unit.AI->Current_Goal) return;
    const AI_Goal& goal = *unit.AI->Current_Goal;
    out.Boxes.push_back({Offset(goal.Position, -OVERLAY_GOAL_SIZE),
                         Offset(goal.Position, OVERLAY_GOAL_SIZE), OVERLAY_GOAL_COLOUR});
    // A null name must not reach "%s"; such a unit with goal 3 is labelled ":3".
    out.Labels.push_back({goal.Position,
                          Format_String("%s:%d", unit.Name ? unit.Name : "", goal.Goal_Number),
                          OVERLAY_TEXT_COLOUR, OVERLAY_TEXT_SCALE, OVERLAY_TEXT_SCALE});
}

void Draw_Unit_Overlay(const Unit_Overlay& overlay, D3D_View* view) {
    if (!view) return;
    for (const Overlay_Box& box : overlay.Boxes)
        Draw_Box(view, box.Low.x, box.Low.y, box.Low.z, box.High.x, box.High.y, box.High.z,
                 box.Colour);
    // Without a font only the labels drop out. The text goes through "%s" because a unit's name
    // may itself hold percent signs.
    if (Main_Font)
        for (const Overlay_Label& label : overlay.Labels)
            Main_Font->Draw_Text(view, label.Position.x, label.Position.y, label.Position.z,
                                 label.Colour, label.Scale_X, label.Scale_Y, "%s",
                                 label.Text.c_str());
    for (const Overlay_Segment& segment : overlay.Segments)
        Draw_Thick_Segment(view, segment.From, segment.To, segment.Colour, segment.Half_Width);
}

// Returns what the base class's Draw returns; the overlays do not count toward it.
int Unit::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    if (Is_Hidden()) return 0;
    if (Show_Walkable_Graphs) {
        Draw_Overlay(&Matrix, view);
        Unit_Overlay goal;
        Add_Goal_Overlay(*this, goal);
        if (!goal.Empty()) Draw_Unit_Overlay(goal, view);
    }
    int drawn = Hierarchy_Object::Draw(to_world, view);
    Unit* display_unit = Linked_Objects[1];
    if (User_Controlled && display_unit && display_unit->Display_Record) {
        Unit_Display_Record& record = *display_unit->Display_Record;
        // The filters are copied only when a refresh is asked for, yet the limits below hold on
        // every draw: the level is capped at 1 with no floor here, the value floored at 0 with no
        // cap.
        if (record.Refresh) {
            record.Level_Gauge = static_cast<float>(Level_Gauge_Filter.y1);
            record.Value_Gauge = static_cast<float>(Value_Gauge_Filter.y1);
            record.Refresh = 0;
        }
        record.Level_Gauge = std::min(record.Level_Gauge, 1.0f);
        record.Value_Gauge = std::max(record.Value_Gauge, 0.0f);
    }
    // Stepped after the copy above, so the record gets the level from before this decay. Each Draw
    // of a visible unit steps it once: a y1 of 0.8 feeds in 0.6.
    Level_Gauge_Filter.Step(LEVEL_GAUGE_DECAY * Level_Gauge_Filter.y1);
    return drawn;
}

// Shows the walkable graph but not the goal, and leaves the gauges alone; those belong to Draw.
void Unit::Draw_List(Render_Entry* entries, int count, D3D_View* view) {
    if (Is_Hidden()) return;
    if (Show_Walkable_Graphs) Draw_Overlay(&Matrix, view);
    Hierarchy_Object::Draw_List(entries, count, view);
}

// The matrix goes unused, since node positions are handed to the view as they are stored.
void Unit::Draw_Overlay(const Matrix_4x3*, D3D_View* view) {
    Unit_Overlay overlay;
    Add_Walk_Graph_Overlay(*this, overlay);
    if (!overlay.Empty()) Draw_Unit_Overlay(overlay, view);
}
