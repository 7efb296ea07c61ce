// One frame of a model: a scene object linked into a tree through its parent, first child and
// next sibling. The object a caller holds is the root frame. A tree is built from the model tree
// that the model readers hand out, drawn by flattening it into a draw list of world matrices,
// animated by an animation player per frame, and carries hit points, a damage value and
// optionally a walk graph of its frames. Every game and editor object derives from it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/animation_player.h"
#include "render/animation_track.h"
#include "render/model_node.h"
#include "render/scene_object.h"
#include "render/walk_graph.h"
#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

// One frame to draw and its world matrix.
struct Render_Entry {
    Scene_Object* Object = nullptr;
    Matrix_4x3 Matrix;  // identity when constructed

    void Set_Matrix(Matrix_4x3 matrix) { Matrix = matrix; }
};

// The draw list that Hierarchy_Object::Draw fills and consumes; one tree is drawn at a time.
constexpr int RENDER_ENTRY_COUNT = 4096;
extern Render_Entry Render_Entries[RENDER_ENTRY_COUNT];

// An object attached to a frame as its controller (Scene_Object::Set_Controller): advanced by
// each Hierarchy_Object::Update with the frame's matrix and motion matrix.
class Frame_Controller : public Ref_Object {
public:
    virtual void Advance(Matrix_4x3& matrix, Matrix_4x3& motion_matrix, double time_step) = 0;
};

// The options of Hierarchy_Object::Draw_With_Options; the record belongs to its callers.
struct Draw_Options {
    uint32_t Flags = 0;
};
// After drawing, every frame selects level 1 and then the level this frame had before.
constexpr uint32_t DRAW_OPTION_RESELECT_LEVEL = 0x1;

class Hierarchy_Object : public Scene_Object {
public:
    // A frame below parent (no reference is taken on the parent); hit points 1.
    Hierarchy_Object(Hierarchy_Object* parent, const char* name);
    // A root frame.
    explicit Hierarchy_Object(const char* name);
    // Releases the animation player and both link chains: a frame that someone else still
    // holds survives, cut off from its parent and siblings. Then the walk graph.
    ~Hierarchy_Object() override;

    // Overridden operations of Scene_Object.
    // Stores the local sphere, and the world sphere as the local centre moved by the matrix.
    void Set_Bounding_Sphere(float x, float y, float z, float radius) override;
    // The sphere around the box of the frame's subtree.
    void Compute_Bounding_Sphere() override;
    // Plays the animation player onto the matrix, advances the controller, then updates the
    // first child and the next sibling.
    void Update(double time_step) override;
    // Moves the next sibling, then the first child; the frame itself does not move.
    void Move(double time_step) override;
    // Unless the sphere lies wholly outside the view, flattens the tree (this frame's siblings
    // included) into Render_Entries and draws each frame.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;
    // Hit points lose the damage amount; at 0 or below they become -1 and On_Destroyed runs.
    void Take_Damage(Packed_Damage damage, int part_code, int sound_flag,
                     Scene_Object* source) override;

    // New operations, in slot order.
    // Draw_Frame of each entry's object with the entry's matrix.
    virtual void Draw_List(Render_Entry* entries, int count, D3D_View* view);
    // Draw; then, with DRAW_OPTION_RESELECT_LEVEL, Select_Level_All(1) and back.
    virtual void Draw_With_Options(const Matrix_4x3* to_world, D3D_View* view,
                                   const Draw_Options* options);
    // Draws this frame alone; true.
    virtual bool Draw_Frame(const Matrix_4x3* to_world, D3D_View* view);
    virtual void Draw_Overlay(const Matrix_4x3* to_world, D3D_View* view);
    virtual bool Query_A(void* argument);
    virtual bool Query_B(void* first, void* second);
    virtual bool Query_C(void* first, void* second);
    // The collision proxies make a contact only when the moving object answers true.
    virtual bool Can_Hit(Scene_Object* other, const Vector_3D* point, int flag);
    virtual void On_Hit_By(Scene_Object* other);
    // Deactivates the object.
    virtual void On_Destroyed();
    // Writes the damage field into out; answers out.
    virtual Packed_Damage* Get_Damage(Packed_Damage* out);
    // This frame's matrix times those of its ancestors up to the root; answers out.
    virtual Matrix_4x3* Get_World_Matrix(Matrix_4x3* out);
    virtual bool Is_Untrackable();

    // Scene_Object::Reset, then hit points 1 and every link, the player, the walk graph, the
    // damage and the link pairs forgotten (nothing is released).
    void Reset();
    // Makes this frame and everything below and after it from a model tree (null: nothing):
    // meshes as level 1, matrices, names; "win" frames translucent with an extra material
    // layer, "sig" frames unlit, hidden kinds as Hidden_Frame_Object.
    void Build(const Model_Node* node);
    // Gives the frames of a tree of the same shape the meshes of another model at level, and
    // its matrices; stops at the end of the shorter sibling chain.
    void Apply_Model_Tree(const Model_Node* node, int level);
    // Select_Level on this frame, every frame below it and along its sibling chain.
    void Select_Level_All(int level);
    // Centre of the box of the tree in the root's own coordinates ((0, 0, 0) without meshes);
    // answers out.
    Vector_3D* Get_Bounding_Box(Vector_3D* out);
    // The largest distance from point to a vertex of the tree (the root mesh's own radius at
    // least).
    double Get_Bounding_Radius(const Vector_3D* point);
    // Replaces the animation player by a new one on track (none for null).
    void Set_Animation(Animation_Track* track);
    // As Set_Animation, but the new player blends away from the old player's pose.
    void Change_Animation(Animation_Track* track);
    // out[0] = root (null: this frame), then every frame below it depth first (a frame, its
    // subtree, its next sibling); the root's own siblings are not listed. Answers the frames
    // written, at most out.size().
    int List_Frames(std::span<Hierarchy_Object*> out, Hierarchy_Object* root);
    // The frames List_Frames lists, at most limit of them, in a vector of their number.
    std::vector<Hierarchy_Object*> Frame_List(Hierarchy_Object* root, size_t limit = SIZE_MAX);
    // Walks this frame, its subtree and its sibling chain depth first, appending each frame
    // with a base mesh (every frame unless geometry_only) with M times its accumulated matrix;
    // a frame skipped for want of a mesh gets its world sphere centre. Answers the entries
    // written, at most out.size().
    int Flatten(std::span<Render_Entry> out, Matrix_4x3 m, bool geometry_only);
    // The frames Flatten visits that have a base mesh.
    int Count_Geometry_Frames();
    // The first frame whose name ends with suffix (any letter case), or a named frame whose
    // current mesh's name does; null when none.
    Hierarchy_Object* Find_Frame(const char* suffix);
    // Find_Frame of each suffix in one walk: found[i] is Find_Frame(suffixes[i]) (found holds
    // as many entries as suffixes).
    void Find_Frames(std::span<const char* const> suffixes, std::span<Hierarchy_Object*> found);
    // frame's matrix times those of its ancestors, stopping before ancestor (null, or one not
    // above the frame: up to and including the root); answers out.
    static Matrix_4x3* Get_Frame_Matrix(Matrix_4x3* out, const Hierarchy_Object* frame,
                                        const Hierarchy_Object* ancestor);
    // Every frame's world sphere centre from its local centre and accumulated matrix (this
    // frame's matrix included); radii stay. Answers 0.
    int Update_World_Spheres();

    // Walk graphs.
    Walk_Graph* Get_Walk_Graph() { return Graph; }
    // Gives this object its own copy of template's graph, built on the same reference model.
    void Copy_Walk_Graph(const Walk_Graph* template_graph);
    // Moves the nodes of an owned graph to the world positions of the frames.
    void Refresh_Walk_Graph();
    // Frees an owned graph, forgets a borrowed one.
    void Free_Walk_Graph();
    // Every link of the graph once, as (lower, higher), in node order.
    void Build_Link_Pairs();

    Hierarchy_Object* Next_Sibling = nullptr;  // one reference
    Hierarchy_Object* First_Child = nullptr;   // one reference
    Hierarchy_Object* Parent = nullptr;        // no reference; null for a root
    Animation_Player* Player = nullptr;        // one reference
    Walk_Graph* Graph = nullptr;
    uint8_t Walk_Graph_Owned = 0;  // 1: made by Copy_Walk_Graph and freed with the object
    std::vector<Walk_Link_Pair> Link_Pairs;
    int32_t Hit_Points = 1;  // -1 once destroyed
    Packed_Damage Damage = 0;
    // The object whose world sphere centre guided weapons and lightning aim at instead of this
    // one; no reference, null when none.
    Scene_Object* Aim_Link = nullptr;
};

// A frame that takes part in bounds, collision and frame search but is never drawn.
class Hidden_Frame_Object : public Hierarchy_Object {
public:
    explicit Hidden_Frame_Object(Hierarchy_Object* parent) : Hierarchy_Object(parent, nullptr) {}
    // Draws nothing; true.
    bool Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) override;
};
