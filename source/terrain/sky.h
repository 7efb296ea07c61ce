// The world's backdrop: a frame-hierarchy model from the object directory, drawn around the
// eye so that it never comes nearer however the camera moves (it turns with the view but keeps
// its centre on the eye), unlit, unfogged and without writing depth, before the rest of the
// frame. Its meshes are the object cache's shared ones, so scaling the sky scales them for
// every user; Unscale gives them back their loaded size.
#pragma once

#include "render/hierarchy_object.h"
#include "render/material.h"

// Layer flags bit that marks a sky.
constexpr uint32_t LAYER_SKY = 1u << 28;

// Render flags of sky polygons: alpha-textured (alpha test, alpha blend, no fog), and all
// others (no depth write, no fog).
constexpr uint32_t SKY_ALPHA_FLAGS = 0x25;
constexpr uint32_t SKY_FLAGS = 0x30;

class Sky : public Hierarchy_Object {
public:
    // The frames of the geometry file (from Object_Directory: read once, then shared) scaled
    // by scale; a texture material made from texture_name unless it begins with "none". A
    // geometry no reader loads leaves the sky without frames, and it draws nothing.
    Sky(const char* geometry_name, const char* texture_name, double scale);
    // Releases the texture material, then the frames.
    ~Sky() override;

    // The sky itself, then every frame of its tree, depth first.
    void Scale(double factor) override;
    // Undoes the construction's scale.
    void Unscale();
    // Nothing moves a sky.
    void Update(double time_step) override;
    // Every frame with geometry, the sky frame at to_world and each child at its matrix times
    // its parent's; answers 0.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;

    Material* Texture_Material = nullptr;  // one reference, or null for "none"
    double Scale_Factor = 1.0;

private:
    void Draw_Sky_Frame(Hierarchy_Object* frame, const Matrix_4x3& world, D3D_View* view);
    void Emit_Mesh(const Mesh& mesh, const Matrix_4x3& sky_to_camera, D3D_View* view);
};
