// The camera: the eye of a scene. It holds the perspective projection, the view rectangle in the
// back buffer, the view matrix and the six frustum planes in camera space, the fog settings with
// the software fog table, and the lights that may shine on what it draws. Everything drawn asks
// it whether its bounding sphere is visible and has its vertices lit through it; the drawing
// slots (scenes, batches, polygon submission) are implemented by D3D_View, the only concrete
// camera.
//
// Camera space: the eye at the origin looking down -z; visible points have negative z. Screen x
// = centre x + scale x * x * (-1/z), screen y likewise, both scales negative, so positive camera
// x lies left of the centre and positive y above it (screen y grows downwards).
#pragma once

#include <cstdint>
#include <vector>

#include "render/graphbuf.h"
#include "render/light.h"
#include "render/occlusion_bitmap.h"
#include "util/matrix_4x3.h"
#include "util/numeric.h"
#include "util/ref.h"
#include "util/vector_3d.h"

class Material;
class Mesh;

// The fog record that the world file, the environment dialog and the camera exchange.
struct Fog_Settings {
    float Start = 0;      // distance at which fog begins
    float End = 0;        // distance at which fog is complete
    float Intensity = 0;  // height of the fog ramp; also the table-fog density
    float Slope = 0;      // the camera stores intensity / (end - start) here
    uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 0;
};

// One entry per unit of distance 0..511: fog alpha in bits 24-31 (255 no fog, 0 full fog), zero
// below, ready to merge into a specular colour. One table serves the process; the last
// Camera::Set_Fog wins.
constexpr int FOG_TABLE_SIZE = 512;
extern uint32_t Fog_Alpha_Table[FOG_TABLE_SIZE];

// Byte (a, b) = floor(a * b / 256) for a = -255..255, b = 0..255, kept as its low byte: the
// clipper's colour interpolation without multiplications. Colour_Product(a, b) reads it.
extern uint8_t Colour_Product_Table[511 * 256];
inline uint8_t Colour_Product(int a, int b) { return Colour_Product_Table[(a + 255) * 256 + b]; }

// The two shared directional lights, made by the first camera and destroyed with the last.
extern Directional_Light* Sun_Light;
extern Directional_Light* Night_Vision_Light;

class Camera;
// The view the game objects light and test against; set by the editor's view start-up.
extern Camera* Main_Camera;

// The editor's cameras: near 0.1 (clamped to 0.2), far 200, a 110-degree field of view.
constexpr float EDITOR_CAMERA_NEAR = 0.1f;
constexpr float EDITOR_CAMERA_FAR = 200.0f;
constexpr float EDITOR_FIELD_OF_VIEW = 1.9198622f;
constexpr int EDITOR_LIGHT_CAPACITY = 512;

// Indices of Camera::Planes.
enum Frustum_Plane : int {
    PLANE_LEFT = 0,
    PLANE_RIGHT = 1,
    PLANE_TOP = 2,
    PLANE_BOTTOM = 3,
    PLANE_FAR = 4,
    PLANE_NEAR = 5
};

// Answers of Camera::Test_Sphere.
constexpr int SPHERE_OUTSIDE = -1;
constexpr int SPHERE_INSIDE = 0;
constexpr int SPHERE_CROSSING = 1;

class Camera : public Ref_Object {
public:
    // The numbers are clamped: near to 0.2..10, far to 100..1000 (both stored as negative z),
    // the field of view to 90..135 degrees, zoom to 0.5..16, the light capacity to 128..1024.
    // The back buffer gets one reference; its clip rectangle becomes the full rectangle.
    Camera(Graphic_Buffer* back_buffer, float near_distance, float far_distance,
           float field_of_view, float aspect, float zoom, int light_capacity, uint8_t light_flag);
    ~Camera() override;

    // The virtual slots, in order. The drawing slots are D3D_View's.
    // Recomputes the corners, planes and depth constants from the viewport; answers 0.
    virtual int Update_Frustum();
    virtual int32_t Get_Texture_Memory();
    // Fills the whole back buffer with the colour.
    virtual void Clear(int red, int green, int blue);
    virtual int Light_TL_Vertices(void* vertices, const float* normals,
                                  const uint16_t* normal_indices, uint32_t mask, double x, double y,
                                  double z, double r, int count);
    // 32,768 bytes where meshes transform their vertices (12-byte float triples) before
    // lighting; Light_Vertices keeps its accumulators behind them.
    virtual float* Get_Scratch_Vertices() = 0;
    // Stores the record (with its slope) and rebuilds Fog_Alpha_Table.
    virtual void Set_Fog(const Fog_Settings& fog);
    virtual void Get_Fog(Fog_Settings& out);
    virtual void Begin_Scene() = 0;
    virtual void End_Scene() = 0;
    virtual void Flush_Sorted() = 0;
    virtual void Flush() = 0;
    virtual void Set_Pipeline_Mode(int mode);
    virtual int Get_Pipeline_Mode();
    // The drawing interface of every producer: select a batch, write a polygon's vertices at the
    // write pointer, emit it (kind 0..3, layout group 1 or 2); answers the vertices it kept.
    virtual int Emit_Polygon(int vertex_count, int kind, int group) = 0;
    virtual void* Set_Texture(Material* material, uint32_t render_flags) = 0;
    virtual void* Get_Write_Pointer() = 0;
    virtual void* Reserve(int vertex_count, int triangle_count, uint32_t flags);
    virtual void Add_Triangle(int i0, int i1, int i2);

    // Corners in any order. Negative when the rectangle lies wholly outside the full
    // rectangle (nothing changes), else what Update_Frustum answers. Set_Viewport keeps the
    // projection of the whole buffer; Set_Viewport_Offset makes the rectangle a screen of its own.
    int Set_Viewport(int x0, int y0, int x1, int y1);
    int Set_Viewport_Offset(int x0, int y0, int x1, int y1);
    // frame: the camera's frame in world space (rows x, y, z axes and position).
    void Set_View_Matrix(const Matrix_4x3& frame);
    // sphere: world centre x, y, z and radius. SPHERE_OUTSIDE, SPHERE_INSIDE or SPHERE_CROSSING.
    int Test_Sphere(const double sphere[4]) const;
    // The same for a centre and radius; the camera-space centre is written to out.
    int Test_Sphere_At(const Vector_3D& centre, double radius, Vector_3D& out) const;

    // Takes over the caller's reference; ignored when the list is full.
    void Add_Light(Light* light);
    // Releases the camera's reference; a light not in the list is ignored.
    void Remove_Light(Light* light);
    // The lights that reach the view this frame, with their world positions cached; stops at
    // the first light found inactive, which is dropped. Run by D3D_View::Begin_Scene.
    void Rebuild_Visible_Lights();

    // diffuse clamped to 0.1..1, ambient to 0..0.5; the direction (towards the light) is scaled
    // to length 0.9999999 unless it is zero, and copied to NightVision.
    void Set_Sun(double ambient, double diffuse, double x, double y, double z, uint8_t red,
                 uint8_t green, uint8_t blue);
    void Get_Sun(double& ambient, double& diffuse, double& x, double& y, double& z, uint8_t& red,
                 uint8_t& green, uint8_t& blue) const;
    // Lights a mesh: the Sun (NightVision under night vision) sets every accumulator, each
    // visible light adds in, and the colours are packed. eye: the eye in the object's own
    // coordinates. Answers one accumulator per mesh normal.
    Light_Accumulator* Light_Vertices(const Mesh* mesh, const Matrix_4x3* to_world,
                                      const float eye[3], int per_vertex);

    // The fog word for a camera-space z, and for a reciprocal depth w.
    static uint32_t Fog_Alpha(float z);
    static uint32_t Fog_Alpha_W(float w);

    // The near and far z of the frustum's corners (negative).
    double Near_Z() const { return Corners[0].z; }
    double Far_Z() const { return Corners[4].z; }

    // Saved in this order.
    int32_t Origin_X = 0, Origin_Y = 0;  // the view's (0, 0) in offset mode
    float View_Rect[4] = {0, 0, 0, 0};   // left, top, right + 0.55, bottom + 0.55
    float Centre_X = 0, Centre_Y = 0;
    float Scale_X = 0, Scale_Y = 0;  // both negative once the frustum is up to date
    float Depth_Bias = 0;
    float Depth_Scale = 0, Depth_Offset = 0;  // depth = scale + offset / distance
    float Tan_Half_Fov = 0;
    float Aspect = 0;
    float Zoom = 0;
    float Far = 0;   // camera-space z, -1000..-100
    float Near = 0;  // camera-space z, -10..-0.2
    int32_t Triangle_Count = 0;
    int32_t Offset_Mode = 0;
    Int_Rect Full_Rect{0, 0, 0, 0};  // the back buffer's clip rectangle at construction
    Fog_Settings Fog;
    Graphic_Buffer* Back_Buffer = nullptr;  // one reference
    Matrix_4x3 World_To_Camera;
    double Planes[6][4] = {};  // normal and distance; inside where normal . p + d >= 0
    // Near top-left, top-right, bottom-right, bottom-left, then the far ones in that order.
    Vector_3D Corners[8];
    Vector_3D Position;
    Vector_3D World_Far_Corners[4];
    int32_t Light_Capacity = 0;
    int32_t Light_Count = 0;
    int32_t Visible_Count = 0;
    Light** Lights = nullptr;  // a null entry is a free slot; one reference each
    Light** Visible_Lights = nullptr;
    uint8_t Light_Flag = 0;
    Occlusion_Bitmap* Occlusion = nullptr;
    uint8_t Occlusion_Active = 0;
    float Occlusion_Scale_X = 0, Occlusion_Scale_Y = 0;
    uint8_t Night_Vision = 0;
    // The fog switch that mesh drawing reads: vertices are fogged in software (the specular
    // alpha carries the fog) when the device has no table fog.
    uint8_t Fog_Switch = 0;

private:
    // Steps shared by the two viewport functions: the sorted corners clipped into the buffer.
    int Clip_Viewport(int x0, int y0, int x1, int y1, Int_Rect& clipped);
    // Where Light_Vertices keeps its accumulators when a mesh is too large for the scratch area.
    std::vector<Light_Accumulator> Large_Accumulators;
};
