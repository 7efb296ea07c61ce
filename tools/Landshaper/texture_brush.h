// The Texture brush: puts the current texture (the brush's material, which the texture choosers
// replace) on the 16 by 16-unit texture quadrants of the terrain's patches, in one of three
// painting modes, and mirrors or rotates the quadrant under it; every patch flagged with the
// Cluster Selection brush gets the same. With auto flipping each painted quadrant takes a
// random rotation and mirror.
#pragma once

#include "Landshaper/brush.h"

class Linked_List;

// The painting modes, the brush's value.
constexpr int PAINT_SINGLE_QUADRANT = 0;
constexpr int PAINT_OPEN_QUADRANTS = 1;
constexpr int PAINT_ALL_QUADRANTS = 2;
// The footprint shows the texture laid over the ground: wrap, no depth write.
constexpr uint32_t TEXTURE_FOOTPRINT_FLAGS = 0x12;
// The quadrants of the whole terrain: 256 by 256 of 16 units.
constexpr int TEXTURE_QUADRANT_SIZE = 16;
constexpr int TEXTURE_QUADRANTS_PER_SIDE = 256;

class Texture_Brush : public Brush {
public:
    // Draws its cursor model; painting mode 0 whatever the value given; auto flipping on.
    // flags: the terrain view's Cluster_Flags (not owned).
    Texture_Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth,
                  float value, Linked_List* flags);

    // The frame step: paints every frame while the left button is held, mirrors once per
    // right-button press; the painting brushes' mouse rule.
    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;
    // Mode 1 paints by the painting mode, 0 mirrors, any other rotates the quadrant under the
    // brush; then the same on every flagged patch (painting there covers all four quadrants,
    // unoriented).
    void Apply(int mode) override;
    // Dialog 138, "Texture Brush Parameters".
    void Open_Dialog(HWND parent) override;
    // The footprint with the current texture, then the cursor model.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;

    // The current texture on the quadrant under the point, then its orientation.
    void Paint_Quadrant(float x, float z);
    // With auto flipping, 0 to 3 rotations by rand() and a mirror when a second rand() is odd.
    void Orient_Quadrant(float x, float z);
    void Fill_Open_Quadrants();
    void Fill_All_Quadrants();

    Linked_List* Flag_List;
    int32_t Auto_Flipping = 1;
};
