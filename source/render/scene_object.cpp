/*
 * Holds the default behaviour of a placed object and the reference counting behind its meshes,
 * material layers and controller. Meshes enter through Set_Geometry, which stores them in the
 * level table and has Select_Level make one current; the table and the current mesh hold separate
 * references. Scaling and layering work on the current mesh, so a level must be selected first.
 * Extra layers form a chain behind the material of that mesh's first polygon, while their counts
 * are packed into Layer_Flags. Many other operations are empty or return fixed values for derived
 * classes to override.
 */
#include "render/scene_object.h"

const float Damage_Factors[4] = {0.5f, 1.0f, 2.0f, 4.0f};

namespace {

const Vector_3D Zero_Vector{0, 0, 0};

void Release_Mesh(Mesh*& mesh) {
    if (mesh) mesh->Release();
    mesh = nullptr;
}

}  // namespace

Scene_Object::Scene_Object(const char* name, int level_count) : Named_Object(name) {
    Flags = (static_cast<uint32_t>(level_count) & 3u) << SCENE_LEVEL_COUNT_SHIFT;
    Layer_Flags = LAYER_CONSTRUCTED;
    Matrix.Set_Identity();
    Motion_Matrix.Set_Identity();
    Reset();
}

Scene_Object::~Scene_Object() {
    Release_Geometry_Here();
    Clear_Controller();
    if (Override_Material) Override_Material->Release();
}

void Scene_Object::Reset() {
    // The bits set give hit part 63 and damage factor index 1 (1.0). The level count bits are in
    // neither mask, so the count survives although the table is forgotten.
    Flags = (Flags & ~SCENE_RESET_CLEAR) | SCENE_RESET_SET;
    for (double& value : Local_Sphere) value = 0;
    Current_Mesh = nullptr;
    Level_Table = nullptr;
    Controller = nullptr;
    Override_Material = nullptr;
    Hit_Flag = 0;
    Motion_Matrix.Set_Identity();
}

float Scene_Object::Get_Damage_Factor() const {
    // The field has three bits but the table four entries, so the index is cut to two bits: a
    // stored 5 reads entry 1.
    return Damage_Factors[((Flags & SCENE_DAMAGE_FACTOR_MASK) >> SCENE_DAMAGE_FACTOR_SHIFT) & 3];
}

void Scene_Object::Set_Hidden(bool) {}
bool Scene_Object::Is_Hidden() { return false; }
bool Scene_Object::Suppresses_Impact() { return false; }
Matrix_4x3* Scene_Object::Get_Matrix() { return &Matrix; }
Matrix_4x3* Scene_Object::Get_Motion_Matrix() { return &Motion_Matrix; }
const Vector_3D* Scene_Object::Get_Vector_A() { return &Zero_Vector; }
const Vector_3D* Scene_Object::Get_Vector_B() { return &Zero_Vector; }
const Vector_3D* Scene_Object::Get_Vector_C() { return &Zero_Vector; }
const Vector_3D* Scene_Object::Get_Vector_D() { return &Zero_Vector; }
void Scene_Object::Set_Matrix(Matrix_4x3 matrix) { Matrix = matrix; }
void Scene_Object::Set_Motion_Matrix(Matrix_4x3 matrix) { Motion_Matrix = matrix; }
void Scene_Object::Set_Vector_A(double, double, double) {}
void Scene_Object::Set_Vector_B(double, double, double) {}
void Scene_Object::Set_Vector_C(double, double, double) {}
void Scene_Object::Set_Vector_D(double, double, double) {}
void Scene_Object::Attach_Lights(bool) {}

void Scene_Object::Set_Bounding_Sphere(float x, float y, float z, float radius) {
    Local_Sphere[0] = x, Local_Sphere[1] = y, Local_Sphere[2] = z, Local_Sphere[3] = radius;
}

void Scene_Object::Set_World_Sphere(float x, float y, float z, float radius) {
    World_Sphere[0] = x, World_Sphere[1] = y, World_Sphere[2] = z, World_Sphere[3] = radius;
}

void Scene_Object::Compute_Bounding_Sphere() {}

// Changes the mesh in place, so its other holders see the new size too. Without a current mesh not
// even the translation is scaled.
void Scene_Object::Scale(double factor) {
    Mesh* mesh = Current_Mesh;
    if (!mesh) return;
    for (double& value : Matrix.m[3]) value *= factor;
    for (double& value : Local_Sphere) value *= factor;
    for (double& value : mesh->Sphere_Centre) value *= factor;
    mesh->Radius *= factor;
    for (float& value : mesh->Half_Extents) value = static_cast<float>(value * factor);
    for (Mesh_Point& p : mesh->Vertices) {
        p.x = static_cast<float>(p.x * factor);
        p.y = static_cast<float>(p.y * factor);
        p.z = static_cast<float>(p.z * factor);
    }
    // Plane distances grow with the points while the normals stay: with factor 2, D = 3 becomes 6.
    for (Polygon* polygon = mesh->Polygons; polygon; polygon = polygon->Next)
        if (polygon->Corner_Count >= 3) polygon->D = static_cast<float>(polygon->D * factor);
}

void Scene_Object::Set_Value_A(int) {}

void Scene_Object::Release_Geometry_Here() {
    Release_Mesh(Current_Mesh);
    if (!Level_Table) return;
    for (int level = 0; level < Level_Count(); ++level) Release_Mesh(Level_Table[level]);
    delete[] Level_Table;
    Level_Table = nullptr;
}

void Scene_Object::Release_Geometry() { Release_Geometry_Here(); }

// Each kept mesh gets an extra reference before Release_Geometry drops the table's own, so it
// survives the reallocation; that reference then passes to the new table. The current mesh is
// released as well and stays null until Select_Level runs.
void Scene_Object::Set_Level_Count(int count) {
    if (count > MAX_LEVELS) count = MAX_LEVELS;
    if (count < 0) count = 0;
    Mesh* kept[MAX_LEVELS] = {};
    if (Level_Table) {
        for (int level = 0; level < Level_Count(); ++level)
            if ((kept[level] = Level_Table[level])) kept[level]->Add_Ref();
        Release_Geometry();
    }
    // The count may change only after the release above, which walks the old table by
    // Level_Count().
    Flags = (Flags & ~SCENE_LEVEL_COUNT_MASK) |
            (static_cast<uint32_t>(count) << SCENE_LEVEL_COUNT_SHIFT);
    Level_Table = new Mesh*[count > 0 ? count : 1]();
    for (int level = 0; level < MAX_LEVELS; ++level) {
        if (level < count) Level_Table[level] = kept[level];
        else if (kept[level]) kept[level]->Release();  // a shrinking table has no place for it
    }
}

// Levels count from 1, so level 2 reads entry 1. The current mesh takes its own reference beside
// the table's, so selecting the same level again cannot free the mesh.
void Scene_Object::Select_Level(int level) {
    if (!Level_Table) return;
    if (level > Level_Count()) level = Level_Count();
    if (level < 0) level = 0;
    Flags = (Flags & ~SCENE_LEVEL_MASK) | (static_cast<uint32_t>(level) << SCENE_LEVEL_SHIFT);
    Release_Mesh(Current_Mesh);
    if (level == 0) return;
    Current_Mesh = Level_Table[level - 1];
    if (Current_Mesh) Current_Mesh->Add_Ref();
}

// Example: with a one-entry table, level 3 raises the count to 3, keeps the old mesh in entry 0
// and leaves entry 1 null.
void Scene_Object::Set_Geometry(Mesh* mesh, int level) {
    if (level > MAX_LEVELS) level = MAX_LEVELS;
    if (level < 1) level = 1;
    if (!Level_Table || level > Level_Count()) Set_Level_Count(level);
    else Release_Mesh(Level_Table[level - 1]);
    Level_Table[level - 1] = mesh;
    if (mesh) mesh->Add_Ref();
    Select_Level(level);
}

Mesh* Scene_Object::Get_Geometry() { return Current_Mesh; }

Mesh* Scene_Object::Get_Base_Geometry() {
    return Level_Table && Level_Count() > 0 ? Level_Table[0] : nullptr;
}

void Scene_Object::Update(double) {}
void Scene_Object::Move(double) {}
void Scene_Object::On_Collide(Scene_Object*) { Hit_Flag = 1; }
void Scene_Object::Take_Damage(Packed_Damage, int, int, Scene_Object*) {}
void Scene_Object::Add_Force(double, double, double) {}
void Scene_Object::Add_Push(double, double, double) {}
double Scene_Object::Get_Range_Max() { return 10000000000.0; }
double Scene_Object::Get_Range_Min() { return 0.0; }

void Scene_Object::Set_Controller(Ref_Object* controller) {
    // Take the new reference first: the new controller may be the present one.
    if (controller) controller->Add_Ref();
    if (Controller) Controller->Release();
    Controller = controller;
}

void Scene_Object::Clear_Controller() {
    if (Controller) Controller->Release();
    Controller = nullptr;
}

Material* Scene_Object::First_Material() const {
    if (!Current_Mesh || !Current_Mesh->Polygons) return nullptr;
    return Current_Mesh->Polygons->Surface;
}

// The search starts at the first material itself, so a match with the mesh's own material counts
// as a duplicate too. No reference is added on success: the chain takes over the caller's.
void Scene_Object::Add_Material_Layer(Material* material, bool numbered) {
    Material* first = First_Material();
    if (!first || !material) return;
    Material* last = first;
    for (Material* layer = first; layer; layer = layer->Next_Layer) {
        if (layer->Texture_Handle == material->Texture_Handle &&
            layer->Material_Flags == material->Material_Flags) {
            material->Release();
            return;
        }
        last = layer;
    }
    if (Layer_Count() >= MAX_MATERIAL_LAYERS) return;
    last->Next_Layer = material;
    // Only the first numbered layer gets number 1; later ones join the chain with Layer_Number as
    // it was.
    if (numbered && Numbered_Layer_Count() == 0) {
        Layer_Flags = (Layer_Flags & ~LAYER_NUMBERED_MASK) | (1u << LAYER_NUMBERED_SHIFT);
        material->Layer_Number = 1;
    }
    Layer_Flags = (Layer_Flags & ~LAYER_COUNT_MASK) |
                  (static_cast<uint32_t>(Layer_Count() + 1) << LAYER_COUNT_SHIFT);
}

void Scene_Object::Remove_Material_Layer(Material* material) {
    Material* first = First_Material();
    if (!first || !material) return;
    // The walk tests followers only, so the first material itself is never unlinked. The counts
    // are checked above 0 before subtracting, since a borrow would spill into neighbouring flag
    // bits.
    for (Material* before = first; before->Next_Layer; before = before->Next_Layer) {
        if (before->Next_Layer != material) continue;
        if (material->Layer_Number != 0 && Numbered_Layer_Count() > 0)
            Layer_Flags -= 1u << LAYER_NUMBERED_SHIFT;
        if (Layer_Count() > 0) Layer_Flags -= 1u << LAYER_COUNT_SHIFT;
        // The chain takes over the reference the material held on its follower; the
        // material's own reference goes back to the caller.
        before->Next_Layer = material->Next_Layer;
        material->Next_Layer = nullptr;
        return;
    }
}

void Scene_Object::Add_Detail_Layer(Material* material) {
    Mesh* mesh = Current_Mesh;
    if (!mesh || !material || mesh->Texture_Coords[0].empty()) return;
    // A duplicate is released by the chain; hold it until its flags are set.
    material->Add_Ref();
    Add_Material_Layer(material, true);
    int set = material->Layer_Number;
    // Set 1 is filled only when empty, so coordinates it already has are kept. A base u of 0.25
    // becomes 1.25, so the layer runs through five texture widths where the base runs through one.
    if (set > 0 && set < 2 && mesh->Texture_Coords[set].empty()) {
        const std::vector<Texture_Coord>& base = mesh->Texture_Coords[0];
        std::vector<Texture_Coord>& detail = mesh->Texture_Coords[set];
        detail.resize(base.size());
        for (size_t i = 0; i < base.size(); ++i) detail[i] = {base[i].u * 5.0f, base[i].v * 5.0f};
    }
    Layer_Flags |= LAYER_DETAIL;
    material->Material_Flags |= MATERIAL_FLAG_DETAIL;
    // Drops the hold taken above; for a duplicate this may be the last reference, so material must
    // not be used afterwards.
    material->Release();
}
