// The brushes that shape the terrain's heights besides the Elevator (the plain Brush): the
// Gaussian brush raises and lowers with a bell-shaped falloff, the Smooth brush pulls its
// footprint toward the footprint's mean once per click, and the Fixed Height brush sets its
// footprint and every flagged patch to one height, or takes up the height under it.
#pragma once

#include "Landshaper/brush.h"

class Linked_List;

constexpr int GAUSSIAN_WEIGHT_SIDE = 32;

class Gaussian_Brush : public Brush {
public:
    // Draws its cursor model; sigma -1; the weights of the size.
    Gaussian_Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth,
                   float value);

    // As the Elevator with the delta times each point's weight, in the current rounding mode.
    void Apply(int mode) override;
    void Resize(int grow) override;

    // weight(r, c) = exp(-(zr^2 + xc^2) / (2 sigma^2)) with the coordinates of the footprint
    // rows and columns running from -1.5 to 1.5, whatever the size.
    void Compute_Weights();

    float Sigma = -1.0f;                                             // only its square counts
    float Weights[GAUSSIAN_WEIGHT_SIDE][GAUSSIAN_WEIGHT_SIDE] = {};  // by row, then column
};

class Smooth_Brush : public Brush {
public:
    // Draws its cursor model.
    Smooth_Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth,
                 float value);

    // The frame step with one apply per press and the painting brushes' mouse rule.
    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;
    // Every footprint point moves by the factor toward the footprint's mean height; the mode
    // is ignored.
    void Apply(int mode) override;
    // Dialog 134, "Smooth Brush".
    void Open_Dialog(HWND parent) override;
};

class Fixed_Height_Brush : public Brush {
public:
    // flags: the terrain view's Cluster_Flags (not owned).
    Fixed_Height_Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth,
                       float value, uint8_t draw_cursor_mesh, Linked_List* flags);

    // Mode 1 sets the footprint and each flagged patch to the value in whole hundredths; any
    // other mode takes the brush's height as the value.
    void Apply(int mode) override;
    // Dialog 133, "Fixed Height Brush".
    void Open_Dialog(HWND parent) override;

    Linked_List* Flag_List;
};
