/*
 * Keeps a model as a tree of frames that is built from a model tree, animated, measured, searched
 * and flattened into a draw list. Bounds, frame lists, draw lists and world spheres all go through
 * Walk_Frames, which multiplies each frame's matrix onto those above it. A frame's Matrix is
 * relative to its parent, and Update may rewrite it through the player and the controller, so
 * matrices and sphere centres derived from it must be computed again afterwards. A frame holds one
 * reference on its first child and one on its next sibling but none on its parent, so its
 * destruction releases what lies below and after it.
 */
#include "render/hierarchy_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

// Draw fills this from index 0 and passes the count on; entries past that count may be left from
// an earlier draw.
Render_Entry Render_Entries[RENDER_ENTRY_COUNT];

namespace {

// Visits frame and its sibling chain depth first (a frame, its subtree, its next sibling), each
// with its accumulated matrix: its own matrix times the accumulated matrix above it. Children
// recurse (the readers bound the depth); siblings are walked in a loop. visit answers false to
// stop the walk, and so does the walk.
template <class Visit>
bool Walk_Frames(Hierarchy_Object* frame, const Matrix_4x3& above, Visit& visit) {
    for (; frame; frame = frame->Next_Sibling) {
        Matrix_4x3 accumulated;
        // Siblings all start from the same matrix above, not from each other's. With a child B and
        // a next sibling C of frame A, B gets B x A x above and C gets C x above.
        Matrix_Multiply(accumulated, frame->Matrix, above);
        if (!visit(frame, accumulated)) return false;
        // The false is handed up through every level of the recursion, so a stop ends the whole
        // walk and not just this chain.
        if (!Walk_Frames(frame->First_Child, accumulated, visit)) return false;
    }
    return true;
}

Vector_3D Transformed(const Matrix_4x3& m, double x, double y, double z) {
    Vector_3D point(x, y, z);
    m.Transform_Points(&point, &point, 1);
    return point;
}

// Letter case is ASCII's: the program keeps the C locale.
bool Ends_With_Ignoring_Case(std::string_view text, std::string_view suffix) {
    // Without this test the subtraction below would start before the text. For "LeftWIN" and "win"
    // the tail starts at 7 - 3 = 4. An empty suffix matches every text.
    if (text.size() < suffix.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const char* tail = text.data() + text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (lower(tail[i]) != lower(suffix[i])) return false;
    return true;
}

// Releases a link chain that this frame held, starting at first: each frame is released once;
// one that survives (someone else holds it) is cut off from its parent and its siblings. The
// link to the next frame is taken over before each release, so a dying frame never releases
// the rest of the chain itself and a long chain costs no stack.
void Release_Chain(Hierarchy_Object* first) {
    while (first) {
        Hierarchy_Object* next = first->Next_Sibling;
        first->Next_Sibling = nullptr;
        // Next_Sibling is cleared before the release because the frame may be gone after it; only
        // a nonzero count left allows the frame to be touched again.
        if (first->Release() != 0) first->Parent = nullptr;
        first = next;
    }
}

// Hands a new layer (the creator's one reference) to the frame's layer chain. The chain keeps
// the reference of a layer it adds and releases a duplicate; a layer it refuses (seven layers
// already) is still the creator's and is released here.
void Add_Own_Layer(Hierarchy_Object& frame, Material* first, Material* layer) {
    layer->Add_Ref();  // kept across the call, to see what became of the layer
    frame.Add_Material_Layer(layer, false);
    bool chained = false;
    for (Material* m = first; m; m = m->Next_Layer) chained |= m == layer;
    // A refused layer still has two references, the creator's and the temporary one: this release
    // and the next free it. A duplicate that the chain released has only the temporary one left,
    // and a chained layer keeps one for the chain.
    if (!chained && layer->Get_Ref() > 1) layer->Release();
    layer->Release();
}

void Release_Player(Animation_Player*& player) {
    if (player) player->Release();
    player = nullptr;
}

}  // namespace

// The parent is only recorded, not changed: the caller must link the new frame in through
// First_Child or Next_Sibling, as Build does.
Hierarchy_Object::Hierarchy_Object(Hierarchy_Object* parent, const char* name)
    : Scene_Object(name, 0), Parent(parent) {}

Hierarchy_Object::Hierarchy_Object(const char* name) : Scene_Object(name, 0) { Reset(); }

// The links are cleared before their chains are released, so nothing can reach a dying frame's
// children through it. Children that survive lose their parent pointer, which would otherwise
// point at a destroyed frame.
Hierarchy_Object::~Hierarchy_Object() {
    Release_Player(Player);
    Hierarchy_Object* child = First_Child;
    First_Child = nullptr;
    Release_Chain(child);
    Hierarchy_Object* sibling = Next_Sibling;
    Next_Sibling = nullptr;
    Release_Chain(sibling);
    Link_Pairs.clear();
    Free_Walk_Graph();
}

// Links and player are overwritten without a release, so a frame that holds references must give
// them up before this is called.
void Hierarchy_Object::Reset() {
    Scene_Object::Reset();
    Hit_Points = 1;
    Next_Sibling = nullptr;
    First_Child = nullptr;
    Parent = nullptr;
    Player = nullptr;
    Graph = nullptr;
    Walk_Graph_Owned = 0;
    Damage = 0;
    Link_Pairs.clear();
    Aim_Link = nullptr;
}

void Hierarchy_Object::Set_Bounding_Sphere(float x, float y, float z, float radius) {
    Scene_Object::Set_Bounding_Sphere(x, y, z, radius);
    // Only the frame's own matrix is applied, so below a root this centre is relative to the
    // parent until a walk such as Update_World_Spheres includes the matrices above.
    Vector_3D centre = Transformed(Matrix, Local_Sphere[0], Local_Sphere[1], Local_Sphere[2]);
    World_Sphere[0] = centre.x;
    World_Sphere[1] = centre.y;
    World_Sphere[2] = centre.z;
    // The radius is copied unscaled, which fits matrices that only turn and move.
    World_Sphere[3] = Local_Sphere[3];
}

void Hierarchy_Object::Compute_Bounding_Sphere() {
    Vector_3D centre;
    Get_Bounding_Box(&centre);
    // The centre must be known first, since the radius is measured from it to the vertices.
    double radius = Get_Bounding_Radius(&centre);
    Set_Bounding_Sphere(static_cast<float>(centre.x), static_cast<float>(centre.y),
                        static_cast<float>(centre.z), static_cast<float>(radius));
}

void Hierarchy_Object::Update(double time_step) {
    // The player writes the matrix before the controller sees it, so the controller works on the
    // animated pose and has the last word.
    if (Player) Player->Advance(this, Matrix, static_cast<float>(time_step));
    // The cast gives null for no controller and for one of another type; both are passed over.
    if (auto* controller = dynamic_cast<Frame_Controller*>(Controller))
        controller->Advance(Matrix, Motion_Matrix, time_step);
    if (First_Child) First_Child->Update(time_step);
    if (Next_Sibling) Next_Sibling->Update(time_step);
}

void Hierarchy_Object::Move(double time_step) {
    if (Next_Sibling) Next_Sibling->Move(time_step);
    if (First_Child) First_Child->Move(time_step);
}

void Hierarchy_Object::Take_Damage(Packed_Damage damage, int, int, Scene_Object*) {
    // The amount sits above the low 14 bits, which are ignored here: 49152 (3 x 16384) costs 3 hit
    // points, and a value below 16384 costs none.
    Hit_Points -= static_cast<int32_t>(damage >> 14);
    if (Hit_Points <= 0) {
        // With 1 hit point and an amount of 3 the result -2 is stored as -1. A later call on a
        // destroyed object comes here again, so an On_Destroyed override must bear repeated calls.
        Hit_Points = -1;
        On_Destroyed();
    }
}

void Hierarchy_Object::Draw_Overlay(const Matrix_4x3*, D3D_View*) {}
bool Hierarchy_Object::Query_A(void*) { return false; }
bool Hierarchy_Object::Query_B(void*, void*) { return false; }
bool Hierarchy_Object::Query_C(void*, void*) { return false; }
bool Hierarchy_Object::Can_Hit(Scene_Object*, const Vector_3D*, int) { return false; }
void Hierarchy_Object::On_Hit_By(Scene_Object*) {}
void Hierarchy_Object::On_Destroyed() { Deactivate(); }

Packed_Damage* Hierarchy_Object::Get_Damage(Packed_Damage* out) {
    *out = Damage;
    return out;
}

Matrix_4x3* Hierarchy_Object::Get_World_Matrix(Matrix_4x3* out) {
    // A null ancestor lets the product run up to and including the root.
    return Get_Frame_Matrix(out, this, nullptr);
}

bool Hierarchy_Object::Is_Untrackable() { return false; }

// Expects a frame without children or later siblings, because the links are set without releasing
// what they held.
void Hierarchy_Object::Build(const Model_Node* node) {
    // The frames of the sibling chain are made in order, each with its subtree; their spheres
    // are computed afterwards from the last to this one, so that every frame is finished after
    // the frames below and after it.
    std::vector<Hierarchy_Object*> chain;
    Hierarchy_Object* frame = this;
    for (; node; node = node->Next) {
        frame->Set_Geometry(node->Geometry, 1);
        // The match is case sensitive and may lie anywhere in the name. "win" is tested first, so
        // a name that also contains "sig" stays lit.
        if (std::strstr(node->Name, "win")) {
            frame->Layer_Flags |= LAYER_TRANSLUCENT;
            Mesh* mesh = node->Geometry;
            // The flag goes on the mesh itself, so it holds for every frame that uses this mesh.
            if (mesh) mesh->Mesh_Flags |= MESH_SINGLE_MATERIAL;
            // The first polygon's material serves as the pattern for the extra layer; without a
            // mesh, polygons or a material no layer is added.
            Material* first = mesh && mesh->Polygons ? mesh->Polygons->Surface : nullptr;
            if (first) {
                auto* layer = new Material;
                layer->Set_Name(first->Name);
                layer->Set_Texture_File_Name(first->Texture_File_Name);
                // Bit 0x200 is cleared and bits 0x1, 0x4 and 0x8 are set, the rest copied: 0x203
                // becomes 0xf.
                layer->Material_Flags = (first->Material_Flags & ~0x200u) | 0xdu;
                layer->Get_Texture_Handle();
                Add_Own_Layer(*frame, first, layer);
            }
        } else if (std::strstr(node->Name, "sig")) {
            frame->Flags &= ~SCENE_LIT;
        }
        frame->Matrix = node->Matrix;
        // A player left in place would overwrite the model's matrix at the next Update.
        Release_Player(frame->Player);
        if (const Model_Node* child = node->Child) {
            Hierarchy_Object* made = child->Kind == MODEL_NODE_HIDDEN
                                         ? new Hidden_Frame_Object(frame)
                                         : new Hierarchy_Object(frame, child->Name);
            frame->First_Child = made;
            // Only the first child is made here; its own Build makes the rest of that sibling
            // chain, while this loop goes on along the current one.
            made->Build(child);
        }
        chain.push_back(frame);
        if (const Model_Node* next = node->Next) {
            Hierarchy_Object* made = next->Kind == MODEL_NODE_HIDDEN
                                         ? new Hidden_Frame_Object(frame->Parent)
                                         : new Hierarchy_Object(frame->Parent, next->Name);
            frame->Next_Sibling = made;
            frame = made;
        }
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Compute_Bounding_Sphere();
}

void Hierarchy_Object::Apply_Model_Tree(const Model_Node* node, int level) {
    for (Hierarchy_Object* frame = this; frame && node;
         frame = frame->Next_Sibling, node = node->Next) {
        frame->Set_Geometry(node->Geometry, level);
        frame->Matrix = node->Matrix;
        Release_Player(frame->Player);
        // A subtree present on only one side is left as it is. No bounding sphere is computed
        // here, so a caller that needs new bounds must ask for them.
        if (node->Child && frame->First_Child)
            frame->First_Child->Apply_Model_Tree(node->Child, level);
    }
}

// Draw_With_Options calls this with 1 and then with this frame's former level, which leaves the
// whole tree on that one level even if its frames differed before.
void Hierarchy_Object::Select_Level_All(int level) {
    for (Hierarchy_Object* frame = this; frame; frame = frame->Next_Sibling) {
        frame->Select_Level(level);
        if (frame->First_Child) frame->First_Child->Select_Level_All(level);
    }
}

Vector_3D* Hierarchy_Object::Get_Bounding_Box(Vector_3D* out) {
    // The limits start inverted so that the first point sets both; still inverted at the end, they
    // show that no point was added.
    Vector_3D minimum(1e10, 1e10, 1e10), maximum(-1e10, -1e10, -1e10);
    auto add = [&](const Vector_3D& p) {
        minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
        maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
    };
    if (Current_Mesh && Current_Mesh->Vertex_Count() > 0) {
        Vector_3D low, high;
        Current_Mesh->Get_Box(low, high);
        // This frame's mesh is already in the wanted coordinates, so two opposite corners are
        // enough.
        add(low);
        add(high);
    }
    // A turned frame's box is the box of all eight corners of its mesh box.
    auto visit = [&](Hierarchy_Object* frame, const Matrix_4x3& accumulated) {
        Mesh* mesh = frame->Get_Base_Geometry();
        if (!mesh || mesh->Vertex_Count() == 0) return true;
        Vector_3D low, high;
        mesh->Get_Box(low, high);
        // The three bits of corner choose high or low for x, y and z: corner 5 (binary 101) is
        // high x, low y, high z.
        for (int corner = 0; corner < 8; ++corner)
            add(Transformed(accumulated, corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                            corner & 4 ? high.z : low.z));
        return true;
    };
    // Starting at the first child with the identity leaves out this frame's own matrix and its
    // siblings.
    Walk_Frames(First_Child, Identity_Matrix, visit);
    // Testing x alone is enough, since each added point updates all three axes.
    if (minimum.x > maximum.x) *out = Vector_3D(0, 0, 0);
    else
        *out = Vector_3D((minimum.x + maximum.x) / 2, (minimum.y + maximum.y) / 2,
                         (minimum.z + maximum.z) / 2);
    return out;
}

double Hierarchy_Object::Get_Bounding_Radius(const Vector_3D* point) {
    double largest = 0;
    auto add = [&](double x, double y, double z) {
        double dx = x - point->x, dy = y - point->y, dz = z - point->z;
        largest = std::max(largest, dx * dx + dy * dy + dz * dz);
    };
    if (Current_Mesh) {
        // Distances are compared as squares and the root is taken once at the end. A mesh radius
        // of 6 gives 36, which beats a vertex at (3, 4, 0) seen from the origin with 25, so the
        // answer is 6.
        largest = Current_Mesh->Radius * Current_Mesh->Radius;
        for (const Mesh_Point& v : Current_Mesh->Vertices) add(v.x, v.y, v.z);
    }
    auto visit = [&](Hierarchy_Object* frame, const Matrix_4x3& accumulated) {
        if (Mesh* mesh = frame->Get_Base_Geometry())
            for (const Mesh_Point& v : mesh->Vertices) {
                Vector_3D p = Transformed(accumulated, v.x, v.y, v.z);
                add(p.x, p.y, p.z);
            }
        return true;
    };
    Walk_Frames(First_Child, Identity_Matrix, visit);
    return std::sqrt(largest);
}

void Hierarchy_Object::Set_Animation(Animation_Track* track) {
    // The new player is made before the old one goes: the track may be held only by it.
    Animation_Player* player = track ? new Animation_Player(track, 0) : nullptr;
    Release_Player(Player);
    Player = player;
}

void Hierarchy_Object::Change_Animation(Animation_Track* track) {
    Animation_Player* player = track ? new Animation_Player(track, 0) : nullptr;
    if (Player) {
        Quaternion rotation;
        Vector_3D position;
        // The pose must be taken while the old player still exists. Without an old player the new
        // one starts with no blend.
        Player->Sample_Now(rotation, position);
        if (player) player->Start_Transition(rotation, position);
    }
    Release_Player(Player);
    Player = player;
}

int Hierarchy_Object::List_Frames(std::span<Hierarchy_Object*> out, Hierarchy_Object* root) {
    // Limiting the list to the size of out keeps the copy below within it.
    std::vector<Hierarchy_Object*> frames = Frame_List(root, out.size());
    std::copy(frames.begin(), frames.end(), out.begin());
    return static_cast<int>(frames.size());
}

std::vector<Hierarchy_Object*> Hierarchy_Object::Frame_List(Hierarchy_Object* root, size_t limit) {
    if (!root) root = this;
    std::vector<Hierarchy_Object*> frames;
    // The root is added without a check, so a limit of 0 has to be answered first.
    if (limit == 0) return frames;
    frames.push_back(root);
    auto visit = [&](Hierarchy_Object* frame, const Matrix_4x3&) {
        if (frames.size() == limit) return false;
        frames.push_back(frame);
        return true;
    };
    Walk_Frames(root->First_Child, Identity_Matrix, visit);
    return frames;
}

int Hierarchy_Object::Flatten(std::span<Render_Entry> out, Matrix_4x3 m, bool geometry_only) {
    size_t count = 0;
    auto visit = [&](Hierarchy_Object* frame, const Matrix_4x3& accumulated) {
        if (frame->Get_Base_Geometry() || !geometry_only) {
            // A full list ends the walk, so frames after this point get neither an entry nor a new
            // sphere centre.
            if (count == out.size()) return false;
            out[count].Object = frame;
            // Here m stands on the left, next to the frame's own matrix and not beyond the root's;
            // swapping the operands changes the result unless m is the identity, as it is in Draw.
            Matrix_Multiply(out[count].Matrix, m, accumulated);
            ++count;
        } else {
            // A skipped frame has no entry to carry its matrix, so its centre is brought up to
            // date here, without m.
            Vector_3D centre = Transformed(accumulated, frame->Local_Sphere[0],
                                           frame->Local_Sphere[1], frame->Local_Sphere[2]);
            frame->World_Sphere[0] = centre.x;
            frame->World_Sphere[1] = centre.y;
            frame->World_Sphere[2] = centre.z;
        }
        return true;
    };
    // The walk starts from the identity, so matrices of frames above this one are not included;
    // the results are world matrices only when called on a root.
    Walk_Frames(this, Identity_Matrix, visit);
    return static_cast<int>(count);
}

int Hierarchy_Object::Count_Geometry_Frames() {
    int count = 0;
    auto visit = [&](Hierarchy_Object* frame, const Matrix_4x3&) {
        if (frame->Get_Base_Geometry()) ++count;
        return true;
    };
    Walk_Frames(this, Identity_Matrix, visit);
    return count;
}

Hierarchy_Object* Hierarchy_Object::Find_Frame(const char* suffix) {
    if (!suffix) return nullptr;
    Hierarchy_Object* found = nullptr;
    Find_Frames({&suffix, 1}, {&found, 1});
    return found;
}

void Hierarchy_Object::Find_Frames(std::span<const char* const> suffixes,
                                   std::span<Hierarchy_Object*> found) {
    std::fill(found.begin(), found.end(), nullptr);
    // Null suffixes are not counted, as they can never be found and would keep the search from
    // ending early.
    size_t missing = 0;
    for (const char* suffix : suffixes)
        if (suffix) ++missing;
    auto visit = [&](Hierarchy_Object* frame) {
        // A frame without a name is passed over even when its mesh name would match.
        if (!frame->Name) return;
        const std::string_view name = frame->Name;
        const std::string_view mesh = frame->Current_Mesh ? frame->Current_Mesh->Name : "";
        auto matches = [&](const char* suffix) {
            // The mesh is tested again so that the empty name used for a missing mesh cannot match
            // an empty suffix.
            return Ends_With_Ignoring_Case(name, suffix) ||
                   (frame->Current_Mesh && Ends_With_Ignoring_Case(mesh, suffix));
        };
        // One frame may answer several suffixes, and an entry already found is never replaced, so
        // the first match in search order wins.
        for (size_t i = 0; i < suffixes.size(); ++i)
            if (!found[i] && suffixes[i] && matches(suffixes[i])) {
                found[i] = frame;
                --missing;
            }
    };
    // Each frame's whole sibling chain first; then, backtracking, the first child of the
    // frames met, the most recent first.
    std::vector<Hierarchy_Object*> met;
    Hierarchy_Object* frame = this;
    // The order differs from Walk_Frames. If root R has children A and B with children A1 and B1,
    // the visits go R, A, B, B1, A1, so a suffix matching both A1 and B1 finds B1.
    while (missing) {
        for (; frame && missing; frame = frame->Next_Sibling) {
            visit(frame);
            met.push_back(frame);
        }
        while (!met.empty() && !frame) {
            frame = met.back()->First_Child;
            met.pop_back();
        }
        // Every frame has been visited; suffixes still missing keep their null.
        if (!frame) return;
    }
}

Matrix_4x3* Hierarchy_Object::Get_Frame_Matrix(Matrix_4x3* out, const Hierarchy_Object* frame,
                                               const Hierarchy_Object* ancestor) {
    *out = frame->Matrix;
    // For C below B below A, a null ancestor gives C x B x A and ancestor A gives C x B. The
    // product is built in place, so Matrix_Multiply must accept its output as an operand.
    for (const Hierarchy_Object* above = frame->Parent; above && above != ancestor;
         above = above->Parent)
        Matrix_Multiply(*out, *out, above->Matrix);
    return out;
}

int Hierarchy_Object::Update_World_Spheres() {
    auto visit = [](Hierarchy_Object* frame, const Matrix_4x3& accumulated) {
        Vector_3D centre = Transformed(accumulated, frame->Local_Sphere[0], frame->Local_Sphere[1],
                                       frame->Local_Sphere[2]);
        frame->World_Sphere[0] = centre.x;
        frame->World_Sphere[1] = centre.y;
        frame->World_Sphere[2] = centre.z;
        return true;
    };
    // Siblings are included but matrices above this frame are not, so call it on the root to get
    // world positions.
    Walk_Frames(this, Identity_Matrix, visit);
    return 0;
}
