/*
 * Checks that frame trees built from model trees keep their links, names, reference counts,
 * bounds, matrices, animation and levels in order. A typical test makes a model tree, hands it to
 * Model, and builds frames from it through Built. Built is declared after Model and so destroyed
 * first, which releases the frames before the tree whose meshes they share. Because frames and
 * nodes refer to the same meshes, the mesh reference counts show who still holds what. The pool
 * counts of animation players belong to the whole process, so a player left alive by one test can
 * fail another.
 */
#include "render/hierarchy_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "support/mesh_fixtures.h"

namespace {

using test_support::Make_Floor;
using test_support::Make_Mesh;
using test_support::Make_Node;

// A model tree freed at the end of the test.
struct Model {
    Model_Node* Root;
    // Takes over the whole tree, so a test must not free the nodes itself.
    explicit Model(Model_Node* root) : Root(root) {}
    ~Model() { Free_Model_Tree(Root); }
};

// A built frame tree, released at the end of the test unless taken.
struct Built {
    // A test that wants to keep the frames sets this to null, and the destructor then releases
    // nothing.
    Hierarchy_Object* Root;
    // Build fills an existing frame, so the root is created first, with the node's name, and then
    // built from that same node. Build also makes the frames for the node's children and for the
    // siblings that follow it.
    explicit Built(const Model_Node* node) : Root(new Hierarchy_Object(node->Name)) {
        Root->Build(node);
    }
    ~Built() {
        // Drops the one reference that came from new. Unless someone else holds the root, its
        // subtree and following siblings go with it.
        if (Root) Root->Release();
    }
};

// root (mesh) -> child "arm" (mesh) -> grandchild "hand"; "COLbox" hidden after the arm;
// "tail" after the root.
Model_Node* Sample_Tree() {
    // Make_Node takes the first child and the next sibling as its last two arguments, so the tree
    // is put together from the leaves upwards.
    Model_Node* hand = Make_Node("Left_HAND", Make_Floor(0, 0, 0.5f));
    Model_Node* box = Make_Node("COLbox", Make_Floor());
    box->Kind = MODEL_NODE_HIDDEN;
    Model_Node* arm = Make_Node("arm", Make_Floor(), hand, box);
    // Row 3 of a matrix holds the translation. The 2 in x marks the arm, so tests can recognise
    // its matrix in a frame or a flattened entry.
    arm->Matrix.m[3][0] = 2;
    // The tail has no mesh. Tests that need all five nodes to carry one add it before building.
    Model_Node* tail = Make_Node("tail");
    return Make_Node("root", Make_Floor(), arm, tail);
}

// Every frame reached through the links, each checked to be reached once and to know its parent.
void Collect(Hierarchy_Object* frame, Hierarchy_Object* parent,
             std::vector<Hierarchy_Object*>& frames) {
    // The loop runs along the siblings, which share one parent, and the recursion goes down. Each
    // frame is therefore stored before its children, and its children before its next sibling:
    // root, arm, hand, box, tail. At the top level the parent is null for the root and the tail
    // alike.
    for (; frame; frame = frame->Next_Sibling) {
        EXPECT_EQ(frame->Parent, parent);
        frames.push_back(frame);
        Collect(frame->First_Child, frame, frames);
    }
}

TEST(Hierarchy_Object, ABuiltTreeHasOneFrameForEachNodeReachedOnce) {
    Model model(Sample_Tree());
    Built built(model.Root);
    std::vector<Hierarchy_Object*> frames;
    Collect(built.Root, nullptr, frames);
    // An assertion that stops the test, since the checks below index up to frames[4].
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(std::set<Hierarchy_Object*>(frames.begin(), frames.end()).size(), 5u);
    std::vector<std::string> names;
    // The hidden frame's name is null, and a std::string must not be made from a null pointer, so
    // a visible text stands in for it.
    for (Hierarchy_Object* f : frames) names.push_back(f->Name ? f->Name : "(none)");
    EXPECT_EQ(names, (std::vector<std::string>{"root", "arm", "Left_HAND", "(none)", "tail"}));
    // One reference per frame means that the links do not count: a child knows its parent and
    // siblings without holding them.
    for (Hierarchy_Object* f : frames) EXPECT_EQ(f->Get_Ref(), 1u);
    // The tree holds each mesh, and so does its frame: as its level 1 and as its current mesh.
    EXPECT_EQ(model.Root->Geometry->Get_Ref(), 3u);
    EXPECT_EQ(frames[1]->Get_Base_Geometry(), model.Root->Child->Geometry);
    EXPECT_EQ(frames[1]->Matrix.m[3][0], 2);
    // The hidden kind becomes a frame without a name that draws nothing.
    EXPECT_NE(dynamic_cast<Hidden_Frame_Object*>(frames[3]), nullptr);
    EXPECT_EQ(frames[4]->Get_Base_Geometry(), nullptr);
    EXPECT_EQ(frames[0]->Hit_Points, 1);
}

// Building raised the count of each of these meshes from 1 to 3. After the release it must be back
// at 1, the model tree's own reference, so both references of every checked frame have been
// returned. The model is still alive here, which is why its meshes can be read.
TEST(Hierarchy_Object, ReleasingTheRootReleasesTheTreeAndItsMeshReferences) {
    Model model(Sample_Tree());
    auto* root = new Hierarchy_Object("root");
    root->Build(model.Root);
    root->Release();
    for (Model_Node* node : {model.Root, model.Root->Child, model.Root->Child->Child})
        EXPECT_EQ(node->Geometry->Get_Ref(), 1u);
}

TEST(Hierarchy_Object, AFrameHeldElsewhereSurvivesItsRootCutOff) {
    Model model(Sample_Tree());
    auto* root = new Hierarchy_Object("root");
    root->Build(model.Root);
    Hierarchy_Object* arm = root->First_Child;
    // Fetched before the root goes, so that the surviving subtree can later be compared with it.
    Hierarchy_Object* hand = arm->First_Child;
    // The count goes from 1 to 2. Releasing the root takes away the tree's reference and leaves
    // this one.
    arm->Add_Ref();
    root->Release();
    // The links to the parent and the sibling must be cleared, because the frames they pointed to
    // no longer exist.
    EXPECT_EQ(arm->Get_Ref(), 1u);
    EXPECT_EQ(arm->Parent, nullptr);
    EXPECT_EQ(arm->Next_Sibling, nullptr);  // the hidden box went with the root
    EXPECT_EQ(arm->First_Child, hand);      // its own subtree stays
    EXPECT_EQ(hand->Parent, arm);
    // This is the last reference, so the arm goes now, and the mesh is left with the model tree as
    // its only holder.
    arm->Release();
    EXPECT_EQ(model.Root->Child->Geometry->Get_Ref(), 1u);
}

// Build chooses the drawing flags from parts of the frame's name: "win" makes a frame translucent
// and gives its material a second layer, and "sig" without "win" takes the lighting away.
TEST(Hierarchy_Object, WinFramesAreTranslucentWithALayerAndSigFramesUnlit) {
    struct Case {
        const char* Name;
        bool Translucent, Lit;
        int Layers;
    };
    const Case cases[] = {
        {"cockpit_win", true, true, 1}, {"sig_lamp", false, false, 0},
        {"winsig", true, true, 1},      // "win" decides, the frame stays lit
        {"WIN_upper", false, true, 0},  // the tests keep letter case
        {"plain", false, true, 0},
    };
    for (const Case& c : cases) {
        auto* material = new Material;
        material->Set_Name("glass");
        material->Set_Texture_File_Name("glass.tga");
        // 0x202 is bits 1 and 9. The layer's flags start from it: clearing bit 9 leaves 0x002, and
        // setting bits 0, 2 and 3 adds 0x00d, which gives the 0x00f expected below.
        material->Material_Flags = 0x202;
        Model model(
            Make_Node(c.Name, Make_Mesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 1, 2}}, material)));
        // Gives up the reference from new. The material is read again further down, so the mesh
        // has to hold its own.
        material->Release();
        Built built(model.Root);
        Hierarchy_Object* frame = built.Root;
        EXPECT_EQ((frame->Layer_Flags & LAYER_TRANSLUCENT) != 0, c.Translucent) << c.Name;
        EXPECT_EQ((frame->Flags & SCENE_LIT) != 0, c.Lit) << c.Name;
        EXPECT_EQ(frame->Layer_Count(), c.Layers) << c.Name;
        // The flag is read from the model's mesh, not from the frame: building a frame changes the
        // mesh it shares with the model tree.
        EXPECT_EQ((model.Root->Geometry->Mesh_Flags & MESH_SINGLE_MATERIAL) != 0, c.Translucent)
            << c.Name;
        // Without a layer there is nothing to compare, so the remaining checks are left to the
        // "win" names.
        if (!c.Layers) continue;
        Material* layer = material->Next_Layer;
        ASSERT_NE(layer, nullptr) << c.Name;
        EXPECT_STREQ(layer->Name, "glass");
        EXPECT_STREQ(layer->Texture_File_Name, "glass.tga");
        EXPECT_EQ(layer->Material_Flags, 0xfu);  // bit 9 cleared, bits 0, 2 and 3 set
        EXPECT_EQ(layer->Get_Ref(), 1u);         // the chain's reference only
    }
}

TEST(Hierarchy_Object, FlattenCountAndFindCoverTheRootsSiblingsButListFramesDoesNot) {
    Model model(Sample_Tree());
    // Flatten is called below for frames with a mesh only, and without this mesh the tail would be
    // left out and the count would be 4.
    model.Root->Next->Geometry = Make_Floor();  // the tail gets a mesh too
    Built built(model.Root);
    Render_Entry entries[8];
    Matrix_4x3 place;
    place.m[3][1] = 5;
    // The true asks for frames with a mesh only. The hidden box has one too and is therefore among
    // the five.
    int count = built.Root->Flatten(entries, place, true);
    ASSERT_EQ(count, 5);
    const char* expected[] = {"root", "arm", "Left_HAND", nullptr, "tail"};
    for (int i = 0; i < count; ++i) {
        const char* name = entries[i].Object->Name;
        if (expected[i]) EXPECT_STREQ(name, expected[i]);
        else EXPECT_EQ(name, nullptr);
    }
    // The place matrix comes first, then the frame's accumulated matrix.
    EXPECT_EQ(entries[1].Matrix.m[3][0], 2);
    EXPECT_EQ(entries[1].Matrix.m[3][1], 5);
    // Gives the same number as Flatten does for frames with a mesh.
    EXPECT_EQ(built.Root->Count_Geometry_Frames(), 5);
    EXPECT_EQ(built.Root->Find_Frame("TAIL"), built.Root->Next_Sibling);

    Hierarchy_Object* listed[8];
    // One fewer than Flatten: the walk starts at the root but does not go on to the tail beside
    // it.
    EXPECT_EQ(built.Root->List_Frames(listed, nullptr), 4);
    EXPECT_EQ(listed[0], built.Root);
    EXPECT_EQ(listed[3]->Name, nullptr);
    // A list that is too short is filled and no further.
    EXPECT_EQ(built.Root->List_Frames(std::span(listed, 2), nullptr), 2);
    // The tree has five frames, yet only as many as the span can hold are written, and the result
    // is the number written.
    EXPECT_EQ(built.Root->Flatten(std::span(entries, 3), place, false), 3);
    // Listing from another root: the arm and its hand, not the box after the arm.
    EXPECT_EQ(built.Root->List_Frames(listed, built.Root->First_Child), 2);
    // The same lists as vectors.
    ASSERT_EQ(built.Root->List_Frames(listed, nullptr), 4);
    EXPECT_EQ(built.Root->Frame_List(nullptr), std::vector<Hierarchy_Object*>(listed, listed + 4));
    // The second argument limits the length, so 2 gives the first two frames and 0 gives an empty
    // vector.
    EXPECT_EQ(built.Root->Frame_List(nullptr, 2),
              std::vector<Hierarchy_Object*>(listed, listed + 2));
    EXPECT_TRUE(built.Root->Frame_List(nullptr, 0).empty());
    EXPECT_EQ(built.Root->Frame_List(built.Root->First_Child).size(), 2u);
}

// A frame that Flatten leaves out of the entries must still have its world sphere brought up to
// date during the same walk.
TEST(Hierarchy_Object, FramesWithoutMeshGetTheirWorldSphereWhenFlattenedForGeometry) {
    Model model(Make_Node("root", Make_Floor(), Make_Node("empty")));
    model.Root->Child->Matrix.m[3][2] = 7;
    Built built(model.Root);
    Hierarchy_Object* empty = built.Root->First_Child;
    // Set by hand, since the frame has no mesh to get a sphere from. Moved by the frame's matrix,
    // the centre (1, 0, 0) must come out with x = 1 and z = 7.
    empty->Local_Sphere[0] = 1;
    Render_Entry entries[4];
    EXPECT_EQ(built.Root->Flatten(entries, Identity_Matrix, true), 1);
    EXPECT_EQ(empty->World_Sphere[0], 1);
    EXPECT_EQ(empty->World_Sphere[2], 7);
    // With false, frames without a mesh are entered as well, so the count rises from 1 to 2.
    EXPECT_EQ(built.Root->Flatten(entries, Identity_Matrix, false), 2);
}

TEST(Hierarchy_Object, FindFrameMatchesNameEndingsInAnyCaseAndMeshNamesOfNamedFrames) {
    Model model(Sample_Tree());
    Mesh* hand_mesh = model.Root->Child->Child->Geometry;
    // The name is written into the shared mesh, so the hand can be found by either "Left_HAND" or
    // "fingers".
    std::snprintf(hand_mesh->Name, MESH_NAME_SIZE, "%s", "fingers");
    Built built(model.Root);
    Hierarchy_Object* arm = built.Root->First_Child;
    Hierarchy_Object* hand = arm->First_Child;
    EXPECT_EQ(built.Root->Find_Frame("hand"), hand);
    EXPECT_EQ(built.Root->Find_Frame("_Hand"), hand);
    EXPECT_EQ(built.Root->Find_Frame("gers"), hand);           // by its mesh's name
    EXPECT_EQ(built.Root->Find_Frame("xLeft_HAND"), nullptr);  // longer than the name
    EXPECT_EQ(built.Root->Find_Frame("box"), nullptr);         // the hidden frame has no name
    EXPECT_EQ(built.Root->Find_Frame("root"), built.Root);
    EXPECT_EQ(arm->Find_Frame("root"), nullptr);  // only from the frame down and along
    // Many suffixes in one walk find what each finds alone; a null suffix finds nothing.
    const char* suffixes[] = {"hand", "gers", "xLeft_HAND", nullptr, "TAIL", "root", "box", "t"};
    Hierarchy_Object* found[std::size(suffixes)];
    // Writes one result for each suffix, in the same places, with null for those not found. Each
    // suffix must get the first match in tree order, just as a single search would.
    built.Root->Find_Frames(suffixes, found);
    for (size_t i = 0; i < std::size(suffixes); ++i)
        EXPECT_EQ(found[i], suffixes[i] ? built.Root->Find_Frame(suffixes[i]) : nullptr) << i;
    EXPECT_EQ(found[7], built.Root);  // "root" ends with "t" too, and comes first
}

// Damage is counted in units of 1 << 14. 0x3fff is one short of a unit and takes nothing, 2 << 14
// takes the 3 hit points down to 1, and one more unit destroys the object. Destruction is recorded
// as -1, not 0, and the object stops being active.
TEST(Hierarchy_Object, DamageTakesHitPointsAndDestroysAtZero) {
    Hierarchy_Object object("target");
    object.Hit_Points = 3;
    object.Take_Damage(0x3fff, 63, 0, nullptr);
    EXPECT_EQ(object.Hit_Points, 3);  // below one unit of damage
    object.Take_Damage(2u << 14, 63, 0, nullptr);
    EXPECT_EQ(object.Hit_Points, 1);
    EXPECT_TRUE(object.Is_Active());
    object.Take_Damage(1u << 14, 63, 0, nullptr);
    EXPECT_EQ(object.Hit_Points, -1);
    EXPECT_FALSE(object.Is_Active());
    struct Counting : Hierarchy_Object {
        Counting() : Hierarchy_Object("c") {}
        void On_Destroyed() override { ++Destroyed; }
        int Destroyed = 0;
    } counting;
    // One unit is enough, as a new object has a single hit point.
    counting.Take_Damage(1u << 14, 0, 0, nullptr);
    counting.Take_Damage(0, 0, 0, nullptr);  // already destroyed: again
    EXPECT_EQ(counting.Destroyed, 2);
    Packed_Damage out = 0;
    counting.Damage = 7u << 14;
    // The value comes back with its shift still in place; it is not turned into hit points.
    EXPECT_EQ(*counting.Get_Damage(&out), 7u << 14);
}

TEST(Hierarchy_Object, TheBoxOfATurnedChildComesFromAllEightCorners) {
    // A unit cube from 0 to 1 below the root, turned 45 degrees about y.
    Mesh* cube = Make_Mesh({{0, 0, 0}, {1, 1, 1}}, {});
    Model model(Make_Node("root", nullptr, Make_Node("cube", cube)));
    const double quarter = std::acos(-1.0) / 4;
    // A turn about y leaves heights alone, so y still runs from 0 to 1 and its centre stays at
    // 0.5.
    model.Root->Child->Matrix.Set_Axis_Angle(quarter, Vector_3D(0, 1, 0));
    Built built(model.Root);
    Vector_3D centre;
    built.Root->Get_Bounding_Box(&centre);
    // The turned square's corners: (0,0), (c,-c), (c+c... ) with c = sqrt(1/2).
    Vector_3D corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    // Works out the expected box from the four corners seen from above. Turned by 45 degrees they
    // span 0 to about 1.414 on one axis and -0.707 to 0.707 on the other, so the centre lies at
    // about 0.707 and 0.
    double low_x = 1e9, high_x = -1e9, low_z = 1e9, high_z = -1e9;
    for (Vector_3D& p : corners) {
        model.Root->Child->Matrix.Transform_Points(&p, &p, 1);
        low_x = std::min(low_x, p.x), high_x = std::max(high_x, p.x);
        low_z = std::min(low_z, p.z), high_z = std::max(high_z, p.z);
    }
    EXPECT_NEAR(centre.x, (low_x + high_x) / 2, 1e-9);
    EXPECT_NEAR(centre.z, (low_z + high_z) / 2, 1e-9);
    EXPECT_NEAR(centre.y, 0.5, 1e-9);
    // The sphere around it reaches the farthest vertex.
    EXPECT_GT(built.Root->Local_Sphere[3], 0.7);

    Model bare(Make_Node("root", nullptr, Make_Node("child")));
    Built empty(bare.Root);
    // Starts away from zero, to show that a tree without any mesh has a zero centre written and is
    // not simply skipped.
    Vector_3D none(9, 9, 9);
    empty.Root->Get_Bounding_Box(&none);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(none.z, 0);
}

TEST(Hierarchy_Object, TheBoundingRadiusIsAtLeastTheRootMeshRadius) {
    Model model(Make_Node("root", Make_Floor(), Make_Node("far", Make_Floor())));
    // Moves the far floor to x = 10, so its farthest corner from the origin is (11, 0, 1), at a
    // distance of sqrt(122) or about 11.05. The root's own floor lies well inside that.
    model.Root->Child->Matrix.m[3][0] = 10;
    Built built(model.Root);
    Vector_3D origin(0, 0, 0);
    double radius = built.Root->Get_Bounding_Radius(&origin);
    EXPECT_NEAR(radius, std::sqrt(11.0 * 11.0 + 1.0), 1e-6);
    Vector_3D centre(0.5, 0, 0.5);
    Model alone(Make_Node("root", Make_Floor()));
    Built single(alone.Root);
    // With a single mesh, measured from its own centre, the result is exactly the radius stored in
    // the mesh.
    EXPECT_NEAR(single.Root->Get_Bounding_Radius(&centre), alone.Root->Geometry->Radius, 1e-9);
    // The built sphere: its centre in the world through the root's matrix.
    EXPECT_NEAR(single.Root->Local_Sphere[0], 0.5, 1e-6);
    EXPECT_NEAR(single.Root->World_Sphere[0], 0.5, 1e-6);
}

// Each frame moves along a different axis, so every element of the result shows whether that
// frame's matrix was multiplied in. The ancestor itself is left out: up to "a" only b's own matrix
// counts, up to the root a's 10 joins in, and with null the root's 100 does too.
TEST(Hierarchy_Object, FrameMatricesMultiplyUpToTheAncestor) {
    Model model(Make_Node("root", nullptr, Make_Node("a", nullptr, Make_Node("b"))));
    model.Root->Matrix.m[3][0] = 100;
    model.Root->Child->Matrix.m[3][1] = 10;
    model.Root->Child->Child->Matrix.m[3][2] = 1;
    Built built(model.Root);
    Hierarchy_Object* a = built.Root->First_Child;
    Hierarchy_Object* b = a->First_Child;
    Matrix_4x3 m;
    Hierarchy_Object::Get_Frame_Matrix(&m, b, nullptr);
    EXPECT_EQ(m.m[3][0], 100);
    EXPECT_EQ(m.m[3][1], 10);
    EXPECT_EQ(m.m[3][2], 1);
    Hierarchy_Object::Get_Frame_Matrix(&m, b, a);
    EXPECT_EQ(m.m[3][0], 0);
    EXPECT_EQ(m.m[3][1], 0);
    Hierarchy_Object::Get_Frame_Matrix(&m, b, built.Root);
    EXPECT_EQ(m.m[3][1], 10);
    EXPECT_EQ(b->Get_World_Matrix(&m)->m[3][0], 100);
    Hierarchy_Object stranger("x");
    Hierarchy_Object::Get_Frame_Matrix(&m, b, &stranger);  // not above: up to the root
    EXPECT_EQ(m.m[3][0], 100);
    // Neither frame below the root has a mesh, so b's sphere is centred on its own origin, and its
    // world centre is just the sum of the translations.
    built.Root->Update_World_Spheres();
    EXPECT_EQ(b->World_Sphere[0], 100);
    EXPECT_EQ(b->World_Sphere[2], 1);
}

// A controller that records what it was advanced with.
struct Recording_Controller : Frame_Controller {
    // Keeps the address of the motion matrix, not its contents, so the test can tell which frame's
    // matrix was passed in. The step in x shows that changes made here reach the frame.
    void Advance(Matrix_4x3& matrix, Matrix_4x3& motion, double time_step) override {
        matrix.m[3][0] += 1;
        Motion = &motion;
        Step = time_step;
    }
    Matrix_4x3* Motion = nullptr;
    double Step = 0;
};

// Both rotation keys are the same, and the position rises in y from 0 at frame 0 to 10 at frame
// 10, so y equals the time in frames. The caller owns the returned reference and must release it.
Animation_Track* Two_Key_Track() {
    Animation_Rotation_Key rotations[2] = {{0, 1, 0, 0, 0}, {10, 1, 0, 0, 0}};
    Animation_Position_Key positions[2] = {{0, 0, 0, 0}, {10, 0, 10, 0}};
    return new Animation_Track("arm", 2, rotations, 2, positions, false, 1, 1, 1);
}

TEST(Hierarchy_Object, UpdatePlaysThePlayerAndTheControllerThenChildrenAndSiblings) {
    Model model(Make_Node("root", nullptr, Make_Node("arm"), Make_Node("next")));
    Built built(model.Root);
    Hierarchy_Object* arm = built.Root->First_Child;
    Hierarchy_Object* next = built.Root->Next_Sibling;
    Animation_Track* track = Two_Key_Track();
    arm->Set_Animation(track);
    ASSERT_NE(arm->Player, nullptr);
    EXPECT_EQ(arm->Player->Speed, 0);
    // A new player has speed 0 and would stand still. At 25 frames a second, an update of 0.2
    // seconds moves it 5 frames on.
    arm->Player->Speed = 25;
    auto* controller = new Recording_Controller;
    next->Set_Controller(controller);
    // The frame holds its own reference, so the controller can still be read after the update.
    controller->Release();
    built.Root->Update(0.2);
    EXPECT_NEAR(arm->Matrix.m[3][1], 5, 1e-4);  // five frames into a ten-frame rise
    EXPECT_EQ(controller->Motion, &next->Motion_Matrix);
    // The controller receives the time step as it was given to Update, in seconds and not in
    // frames.
    EXPECT_EQ(controller->Step, 0.2);
    EXPECT_EQ(next->Matrix.m[3][0], 1);
    track->Release();
}

TEST(Hierarchy_Object, ChangingTheAnimationBlendsFromTheOldPoseAndPlayersGoBackToTheirPool) {
    // The checks below are on absolute counts, so they make sense only if no player is alive at
    // the start.
    ASSERT_EQ(Animation_Player::Pool_Live_Count(), 0);
    {
        Hierarchy_Object frame("arm");
        Animation_Track* track = Two_Key_Track();
        frame.Set_Animation(track);
        frame.Player->Time = 5;
        // The old player's pose at time 5 is y = 5, and the new player must start its transition
        // from there. The count of one live player then shows that the old one was given back.
        frame.Change_Animation(track);
        ASSERT_NE(frame.Player, nullptr);
        EXPECT_EQ(frame.Player->Transition_Active, 1);
        EXPECT_NEAR(frame.Player->Transition_Position.y, 5, 1e-4);
        EXPECT_EQ(Animation_Player::Pool_Live_Count(), 1);
        frame.Change_Animation(nullptr);
        EXPECT_EQ(frame.Player, nullptr);
        frame.Change_Animation(track);
        EXPECT_EQ(frame.Player->Transition_Active, 0);  // no old pose to blend from
        frame.Set_Animation(track);
        // The test and the current player hold one reference each, so the players replaced before
        // have returned theirs.
        EXPECT_EQ(track->Get_Ref(), 2u);
        track->Release();  // the player keeps the track
    }
    // The frame went out of scope with the block and gave back its last player. With none alive,
    // the pool keeps no free ones either.
    EXPECT_EQ(Animation_Player::Pool_Live_Count(), 0);
    EXPECT_EQ(Animation_Player::Pool_Free_Count(), 0);
}

TEST(Hierarchy_Object, ApplyModelTreeGivesAnotherLevelToATreeOfTheSameShape) {
    Model model(Sample_Tree());
    // This tree has only the root and the arm, so the hand, the box and the tail find no partner
    // in it.
    Model low(Make_Node("root", Make_Floor(), Make_Node("arm", Make_Floor())));
    low.Root->Child->Matrix.m[3][0] = -4;
    Built built(model.Root);
    Hierarchy_Object* arm = built.Root->First_Child;
    Animation_Track* track = Two_Key_Track();
    arm->Set_Animation(track);
    track->Release();
    // Adds the second tree's meshes as level 2 and makes that level current. A matched frame also
    // takes the node's matrix and loses its player, which would otherwise go on moving it by the
    // old track.
    built.Root->Apply_Model_Tree(low.Root, 2);
    EXPECT_EQ(arm->Level_Count(), 2);
    EXPECT_EQ(arm->Get_Geometry(), low.Root->Child->Geometry);
    EXPECT_EQ(arm->Matrix.m[3][0], -4);
    EXPECT_EQ(arm->Player, nullptr);
    // The hand had no counterpart and keeps its single level.
    EXPECT_EQ(arm->First_Child->Level_Count(), 1);
    built.Root->Select_Level_All(1);
    EXPECT_EQ(arm->Get_Geometry(), model.Root->Child->Geometry);
    EXPECT_EQ(built.Root->Next_Sibling->Selected_Level(), 1);
    EXPECT_EQ(Animation_Player::Pool_Live_Count(), 0);
}

TEST(Hierarchy_Object, DrawListAndDrawFrameDrawEachFrameOnce) {
    struct Counting : Hierarchy_Object {
        Counting() : Hierarchy_Object("c") {}
        // Only counts the call, so the test needs no device and can pass a null view.
        bool Draw_Frame(const Matrix_4x3*, D3D_View*) override {
            ++Drawn;
            return true;
        }
        int Drawn = 0;
    } a, b;
    Render_Entry entries[3];
    entries[0].Object = &a;
    entries[1].Object = &b;
    entries[2].Object = &a;
    // The receiver does not matter: Draw_List calls Draw_Frame on the object of every entry, so a,
    // listed twice, is drawn twice.
    a.Draw_List(entries, 3, nullptr);
    EXPECT_EQ(a.Drawn, 2);
    EXPECT_EQ(b.Drawn, 1);
    Hidden_Frame_Object hidden(nullptr);
    // A hidden frame reports success without touching the view, which is null here.
    EXPECT_TRUE(hidden.Draw_Frame(&Identity_Matrix, nullptr));
}

}  // namespace
