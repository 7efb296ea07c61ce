// The root class of everything placed, drawn or collided in a scene: a named object with a
// placement and a motion matrix, two bounding spheres, up to three level-of-detail meshes, extra
// material layers, two flag words and an attached controller. Its virtual operations let the
// rest of the engine move, draw, collide and damage objects without knowing their class; most do
// nothing here and exist to be overridden.
#pragma once

#include <cstdint>

#include "render/material.h"
#include "render/mesh.h"
#include "util/matrix_4x3.h"
#include "util/ref.h"
#include "util/vector_3d.h"

class D3D_View;
struct Collision_Query;

// A damage value: amount in bits 14-31, kind flags in bits 0-13.
using Packed_Damage = uint32_t;

// Flags word.
constexpr uint32_t SCENE_LIT = 1u << 0;
constexpr uint32_t SCENE_SPECULAR = 1u << 1;
constexpr int SCENE_DAMAGE_FACTOR_SHIFT = 2;  // bits 2-4, index into Damage_Factors
constexpr uint32_t SCENE_DAMAGE_FACTOR_MASK = 7u << SCENE_DAMAGE_FACTOR_SHIFT;
constexpr int SCENE_HIT_PART_SHIFT = 5;  // bits 5-10, the part reported when hit
constexpr uint32_t SCENE_HIT_PART_MASK = 63u << SCENE_HIT_PART_SHIFT;
constexpr int SCENE_LEVEL_COUNT_SHIFT = 11;  // bits 11-12
constexpr uint32_t SCENE_LEVEL_COUNT_MASK = 3u << SCENE_LEVEL_COUNT_SHIFT;
constexpr int SCENE_LEVEL_SHIFT = 13;  // bits 13-14, the selected level
constexpr uint32_t SCENE_LEVEL_MASK = 3u << SCENE_LEVEL_SHIFT;
constexpr uint32_t SCENE_INVINCIBLE = 1u << 15;
constexpr uint32_t SCENE_RESET_MARK = 1u << 16;
constexpr uint32_t SCENE_FLAG_20 = 1u << 20;
// What Reset clears, then sets.
constexpr uint32_t SCENE_RESET_CLEAR =
    (1u << 3) | (1u << 4) | SCENE_LEVEL_MASK | SCENE_INVINCIBLE | SCENE_FLAG_20;
constexpr uint32_t SCENE_RESET_SET = 0x107e5;

// Layer flags word.
constexpr uint32_t LAYER_SINGLE_MATERIAL_FLAG = 1u << 17;
constexpr uint32_t LAYER_CONSTRUCTED = 1u << 18;
constexpr uint32_t LAYER_DETAIL = 1u << 19;
constexpr uint32_t LAYER_NEAR = 1u << 20;
constexpr uint32_t LAYER_TRANSLUCENT = 1u << 21;
constexpr int LAYER_NUMBERED_SHIFT = 22;  // bits 22-23
constexpr uint32_t LAYER_NUMBERED_MASK = 3u << LAYER_NUMBERED_SHIFT;
constexpr int LAYER_COUNT_SHIFT = 24;  // bits 24-26
constexpr uint32_t LAYER_COUNT_MASK = 7u << LAYER_COUNT_SHIFT;
constexpr uint32_t LAYER_HIDDEN = 1u << 27;

constexpr int MAX_LEVELS = 3;
constexpr int MAX_MATERIAL_LAYERS = 7;

// Indexed by flags bits 2-4.
extern const float Damage_Factors[4];

class Scene_Object : public Named_Object {
public:
    // name: copied (none when null); level_count: kept in flags bits 11-12.
    Scene_Object(const char* name, int level_count);
    ~Scene_Object() override;

    // The virtual operations, in the order of their slots after those of Named_Object.
    virtual void Set_Hidden(bool hidden);
    virtual bool Is_Hidden();
    // True: a projectile that hits this object spawns no impact effect.
    virtual bool Suppresses_Impact();
    virtual Matrix_4x3* Get_Matrix();
    virtual Matrix_4x3* Get_Motion_Matrix();
    virtual const Vector_3D* Get_Vector_A();
    virtual const Vector_3D* Get_Vector_B();
    virtual const Vector_3D* Get_Vector_C();
    virtual const Vector_3D* Get_Vector_D();
    virtual void Set_Matrix(Matrix_4x3 matrix);
    virtual void Set_Motion_Matrix(Matrix_4x3 matrix);
    virtual void Set_Vector_A(double x, double y, double z);
    virtual void Set_Vector_B(double x, double y, double z);
    virtual void Set_Vector_C(double x, double y, double z);
    virtual void Set_Vector_D(double x, double y, double z);
    virtual void Attach_Lights(bool attach);
    // Stores the local bounding sphere.
    virtual void Set_Bounding_Sphere(float x, float y, float z, float radius);
    virtual void Compute_Bounding_Sphere();
    // Scales the placement's translation, the local sphere and the current mesh (bounds,
    // vertices, plane distances); normals, other levels and the world sphere stay.
    virtual void Scale(double factor);
    virtual void Set_Value_A(int value);
    // Releases the current mesh and every level mesh and frees the level table; the level
    // count bits stay.
    virtual void Release_Geometry();
    // Puts mesh (one reference added) at level 1..3 (above 3 counts as 3), growing the level
    // table when needed, and selects that level.
    virtual void Set_Geometry(Mesh* mesh, int level);
    virtual Mesh* Get_Geometry();
    // The level-1 mesh, or null without a level table.
    virtual Mesh* Get_Base_Geometry();
    virtual void Update(double time_step);
    virtual void Move(double time_step);
    // Draws the current mesh through the view; answers what the drawing answers.
    virtual int Draw(const Matrix_4x3* to_world, D3D_View* view);
    // Tests the query's moving object against this object's geometry.
    virtual bool Collide(Collision_Query* query, double* t);
    // Sets the hit flag.
    virtual void On_Collide(Scene_Object* other);
    virtual void Take_Damage(Packed_Damage damage, int part_code, int sound_flag,
                             Scene_Object* source);
    virtual void Add_Force(double dx, double dy, double dz);
    // Adds to the push that moves the object out of another it touches, or starts one
    // (nothing here; the game's units keep one).
    virtual void Add_Push(double dx, double dy, double dz);
    virtual double Get_Range_Max();
    virtual double Get_Range_Min();
    // Chains material as an extra layer onto the current mesh's first material. A duplicate
    // (same texture handle and material flags as a layer in the chain) is released; an added
    // material is kept by the chain; one refused because 7 layers exist stays the caller's.
    virtual void Add_Material_Layer(Material* material, bool numbered);
    // A numbered layer drawn with the first texture-coordinate set times 5.0 as its own set.
    virtual void Add_Detail_Layer(Material* material);
    // Unlinks material from the chain after the first material; the chain's reference on it
    // goes back to the caller (nothing is released).
    virtual void Remove_Material_Layer(Material* material);

    // Back to the default flags, spheres and attachments. The current mesh and the level table
    // are forgotten without being released (callers that hold meshes release them first); the
    // matrix, the world sphere and the layer flags stay.
    void Reset();
    float Get_Damage_Factor() const;
    // Makes the table entry of level (above the level count: the count) the current mesh;
    // nothing without a level table, no mesh for level 0.
    void Select_Level(int level);
    // Grows the level table to count entries (at most 3), keeping the meshes it had.
    void Set_Level_Count(int count);
    void Set_Controller(Ref_Object* controller);
    void Clear_Controller();
    void Set_World_Sphere(float x, float y, float z, float radius);

    int Level_Count() const {
        return static_cast<int>((Flags & SCENE_LEVEL_COUNT_MASK) >> SCENE_LEVEL_COUNT_SHIFT);
    }
    int Selected_Level() const {
        return static_cast<int>((Flags & SCENE_LEVEL_MASK) >> SCENE_LEVEL_SHIFT);
    }
    int Hit_Part() const {
        return static_cast<int>((Flags & SCENE_HIT_PART_MASK) >> SCENE_HIT_PART_SHIFT);
    }
    int Layer_Count() const {
        return static_cast<int>((Layer_Flags & LAYER_COUNT_MASK) >> LAYER_COUNT_SHIFT);
    }
    int Numbered_Layer_Count() const {
        return static_cast<int>((Layer_Flags & LAYER_NUMBERED_MASK) >> LAYER_NUMBERED_SHIFT);
    }

    uint32_t Flags = 0;
    uint32_t Layer_Flags = 0;
    Matrix_4x3 Matrix;
    double Local_Sphere[4] = {0, 0, 0, 0};  // centre x, y, z, radius in the object's own axes
    double World_Sphere[4] = {0, 0, 0, 0};
    Matrix_4x3 Motion_Matrix;
    Mesh* Current_Mesh = nullptr;           // one reference
    Mesh** Level_Table = nullptr;           // Level_Count() entries, each one reference or null
    Ref_Object* Controller = nullptr;       // one reference
    Material* Override_Material = nullptr;  // drawn in place of the mesh's first material
    int32_t Hit_Flag = 0;
    // The Render_Stamp of the last frame that drew the object through a terrain cluster (or,
    // for a cluster, the last that drew the cluster), so that what several clusters hold is
    // drawn once per frame; -1 before the first. Reset leaves it.
    int32_t Draw_Stamp = -1;

private:
    void Release_Geometry_Here();
    Material* First_Material() const;
};
