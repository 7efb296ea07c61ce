// The directional and point lights: reach tests, the Sun's base colour with its specular and
// night-vision forms, and the point lights' falloff into mesh accumulators and packed colours.
#include "render/light.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/hierarchy_object.h"
#include "render/material.h"
#include "render/mesh.h"

uint8_t Night_Vision_Flag = 0;
uint8_t Specular_Switch = 0;

namespace {

// A frame of a model answers its frame matrix up to its root; any other object its own matrix.
void Followed_Object_Matrix(Scene_Object* object, Matrix_4x3& out) {
    if (auto* frame = dynamic_cast<Hierarchy_Object*>(object))
        Hierarchy_Object::Get_Frame_Matrix(&out, frame, nullptr);
    else out = *object->Get_Matrix();
}

// The material values a mesh is lit with when its first polygon has no material.
const Material& Default_Material() {
    // Made on the first call and never deleted, so the reference stays valid until the program
    // ends.
    static const Material* const material = new Material();
    return *material;
}

// The first polygon's material stands for the whole mesh, so a mesh that mixes materials is lit
// with the values of whichever polygon heads the list.
const Material& Lit_Material(const Mesh* mesh) {
    if (mesh->Polygons && mesh->Polygons->Surface) return *mesh->Polygons->Surface;
    return Default_Material();
}

double Dot(const Mesh_Point& n, const Vector_3D& v) { return n.x * v.x + n.y * v.y + n.z * v.z; }

// v scaled to unit length; the zero vector stays zero (it then lights nothing).
Vector_3D Unit(const Vector_3D& v) {
    const double length = v.Length();
    return length > 0 ? Vector_3D(v.x / length, v.y / length, v.z / length) : Vector_3D();
}

// The per-vertex tables of the point lights' per-vertex path, grown to the largest lit mesh.
struct Vertex_Reach {
    double Falloff;     // radius^2 - squared distance
    Vector_3D Towards;  // unit direction from the vertex to the light
};
// One table serves each per-vertex call, so two threads must not light meshes at once; entries
// past the current mesh's vertex count are left over from earlier ones.
std::vector<Vertex_Reach>& Vertex_Reach_Table() {
    static std::vector<Vertex_Reach> table(2048);
    return table;
}

// byte + floor(amount), limited to 255 (amount is never negative).
uint32_t Brighten(uint32_t byte, double amount) {
    // For example 100 with an amount of 30.7 gives 130, and 250 with the same amount stops at 255
    // instead of carrying into the next colour byte.
    const double sum = byte + std::floor(amount);
    return sum >= 255.0 ? 255u : static_cast<uint32_t>(sum);
}

uint32_t Brighten_Colour(uint32_t colour, const double add[3]) {
    const uint32_t red = Brighten((colour >> 16) & 0xFF, add[0]);
    const uint32_t green = Brighten((colour >> 8) & 0xFF, add[1]);
    const uint32_t blue = Brighten(colour & 0xFF, add[2]);
    return (colour & 0xFF000000u) | red << 16 | green << 8 | blue;
}

}  // namespace

Followed_Matrix_Function Followed_World_Matrix = Followed_Object_Matrix;

// The packed word shares the bytes of Red, and memcpy reads them as an integer without breaking
// the aliasing rules.
uint32_t Light_Accumulator::Packed_Colour() const {
    uint32_t colour;
    std::memcpy(&colour, &Red, sizeof colour);
    return colour;
}

// Afterwards Red no longer holds a usable float, so packing has to wait until the last light has
// added its share.
void Light_Accumulator::Set_Packed_Colour(uint32_t colour) {
    std::memcpy(&Red, &colour, sizeof colour);
}

// Light ------------------------------------------------------------------------------------

Light::~Light() = default;

bool Light::Is_Active() const {
    if (!Followed || Followed->Is_Active()) return true;
    const_cast<Light*>(this)->Deactivate();
    return false;
}

// Base answers for lights without a position or settings of their own: the sphere is ignored,
// setters do nothing and getters give fixed values, so callers can use one interface for both
// kinds of light.
bool Light::Reaches_Sphere(double, double, double, double) { return Enabled != 0; }
void Light::Set_Ambient(double) {}
void Light::Set_Diffuse(double) {}
double Light::Get_Ambient() { return 1.0; }
double Light::Get_Diffuse() { return 1.0; }
void Light::Set_Radius(float) {}
double Light::Get_Radius() { return 0.0; }
void Light::Set_Value_B(double) {}
double Light::Get_Value_B() { return 0.0; }

// Directional_Light keeps products of these bytes, so after a colour change its Set_Ambient and
// Set_Diffuse must be called again for it to take effect; Point_Light reads the bytes each time it
// lights.
void Light::Set_Colour(uint8_t red, uint8_t green, uint8_t blue) {
    Red = red;
    Green = green;
    Blue = blue;
}

// Directional_Light ------------------------------------------------------------------------

void Directional_Light::Light_TL_Vertices(void*, const float*, const uint16_t*, uint32_t, double,
                                          double, double, double, int, uint8_t) {}

void Directional_Light::Set_Ambient(double factor) {
    Ambient_Factor = factor;
    Ambient[0] = static_cast<float>(factor * Red);
    Ambient[1] = static_cast<float>(factor * Green);
    Ambient[2] = static_cast<float>(factor * Blue);
}

void Directional_Light::Set_Diffuse(double factor) {
    Diffuse_Factor = factor;
    Diffuse[0] = static_cast<float>(factor * Red);
    Diffuse[1] = static_cast<float>(factor * Green);
    Diffuse[2] = static_cast<float>(factor * Blue);
}

double Directional_Light::Get_Ambient() { return Ambient_Factor; }
double Directional_Light::Get_Diffuse() { return Diffuse_Factor; }

// Assigns rather than adds, so it must run before the point lights or their share is lost. The
// accumulators array needs one entry for each normal of the mesh.
void Directional_Light::Light_Vertices(const Mesh* mesh, const Matrix_4x3* to_world,
                                       const float eye[3], Light_Accumulator* accumulators, int,
                                       uint8_t, uint8_t) {
    Vector_3D light;
    // Turning the direction into the object's coordinates once spares turning every normal into
    // world space.
    to_world->Inverse_Rotate_Vector(light, Direction);
    const Material& material = Lit_Material(mesh);
    const double k[3] = {double(Diffuse[0]) * material.Diffuse[0],
                         double(Diffuse[1]) * material.Diffuse[1],
                         double(Diffuse[2]) * material.Diffuse[2]};

    const Vector_3D eye_point(eye[0], eye[1], eye[2]);
    const double eye_distance_squared = Vector_Dot(&eye_point, &eye_point);
    // An eye within one unit of the object's origin gets no highlight, which also keeps the
    // division by its distance below away from zero. Night vision uses the specular word for its
    // own tint.
    const bool specular = Specular_Switch && !Night_Vision_Flag && eye_distance_squared > 1.0;
    Vector_3D half;
    if (specular) {
        const double eye_distance = std::sqrt(eye_distance_squared);
        half = Vector_3D(eye_point.x / eye_distance + light.x, eye_point.y / eye_distance + light.y,
                         eye_point.z / eye_distance + light.z);
        // When eye and light are nearly opposite the sum almost vanishes; it is left short, so its
        // dot product with a unit normal stays at or below 0.1 and gives no highlight.
        if (Vector_Dot(&half, &half) > 0.01) half = Unit(half);
    }

    const int count = mesh->Normal_Count();
    for (int i = 0; i < count; ++i) {
        const Mesh_Point& normal = mesh->Normals[i];
        const double d = std::max(0.0, Dot(normal, light));
        Light_Accumulator& out = accumulators[i];
        out.Red = static_cast<float>(k[0] * d + Ambient[0]);
        out.Green = static_cast<float>(k[1] * d + Ambient[1]);
        out.Blue = static_cast<float>(k[2] * d + Ambient[2]);
        out.Specular = 0;
        if (Night_Vision_Flag) {
            const double green = k[1] * d;
            // Squaring widens the contrast: a diffuse green of 5 gives 25 and one of 15 gives 225,
            // before the ambient part is added.
            out.Green = static_cast<float>(green * green + Ambient[1]);
            // The green byte runs from 96 to 128 for unit normals: d = 0.5 gives 112, stored as
            // 0xFF007000.
            out.Specular = 0xFF000000u | static_cast<uint32_t>(96.0 + 32.0 * d) << 8;
        } else if (specular) {
            out.Specular = 0xFF000000u;
            const double intensity = Dot(normal, half);
            // Below this limit a white specular value would round down to nothing anyway: 0.95 to
            // the 70th power is about 0.028, and 16 times that is 0.44. An intensity of 0.99 gives
            // 7, stored as 0xFF070707, and 1 gives 16.
            if (intensity > 0.95) {
                const auto v = static_cast<uint32_t>(
                    std::floor(16.0 * material.Specular[0] * std::pow(intensity, 70)));
                out.Specular |= v << 16 | v << 8 | v;
            }
        }
    }
}

// Point_Light ------------------------------------------------------------------------------

Point_Light::Point_Light(const char* name, Scene_Object* followed, float radius, int)
    : Light(name), Radius(radius) {
    // The reference taken here keeps the followed object alive until this class's destructor gives
    // it back; the base destructor does not release it.
    Followed = followed;
    if (Followed) Followed->Add_Ref();
    // Points into this object, so the pointer is good only while the light exists.
    Parameter_Block = &Intensity;
}

Point_Light::~Point_Light() {
    if (Followed) Followed->Release();
    Followed = nullptr;
}

void Point_Light::Set_Radius(float radius) { Radius = radius; }
double Point_Light::Get_Radius() { return Radius; }

bool Point_Light::Reaches_Sphere(double x, double y, double z, double r) {
    if (!Enabled) return false;
    const Matrix_4x3* placement = Followed ? Followed->Get_Matrix() : &Matrix;
    const double dx = x - placement->m[3][0], dy = y - placement->m[3][1],
                 dz = z - placement->m[3][2];
    // Comparing squares avoids a root; touching counts, so a radius of 10 and an r of 2 reach a
    // centre exactly 12 away.
    const double reach = Radius + r;
    return dx * dx + dy * dy + dz * dz <= reach * reach;
}

bool Point_Light::Falloff_Colour(double colour[3]) const {
    const double radius_squared = double(Radius) * Radius;
    // Written as a negation so that a NaN radius is refused along with zero.
    if (!(radius_squared > 0)) return false;
    // Callers multiply by radius^2 - distance^2, which cancels the division: with red 255,
    // intensity 1 and radius 10, scale is 0.01 and red 2.55; at distance 5 the falloff is 75 and
    // red 191.25, at distance 0 it is the full 255.
    const double scale = Intensity / radius_squared;
    colour[0] = Red * scale;
    colour[1] = Green * scale;
    colour[2] = Blue * scale;
    return true;
}

void Point_Light::Light_Vertices(const Mesh* mesh, const Matrix_4x3* to_world, const float*,
                                 Light_Accumulator* accumulators, int, uint8_t light_flag,
                                 uint8_t per_vertex) {
    const Vector_3D origin(to_world->m[3][0], to_world->m[3][1], to_world->m[3][2]);
    const Vector_3D offset = Vector_Subtract(origin, World_Position);
    const double reach = Radius + mesh->Radius;
    if (reach * reach < Vector_Dot(&offset, &offset)) return;
    double colour[3];
    if (!Falloff_Colour(colour)) return;

    Vector_3D light;
    const Vector_3D relative =
        per_vertex ? Vector_Subtract(World_Position, origin) : World_Position;
    to_world->Inverse_Rotate_Vector(light, relative);
    const Material& material = Lit_Material(mesh);
    const double radius_squared = double(Radius) * Radius;

    if (!light_flag) {
        // One distance for the whole object.
        const double falloff = radius_squared - Vector_Dot(&light, &light);
        if (falloff <= 0) return;
        const Vector_3D towards = Unit(light);
        const double c[3] = {colour[0] * falloff * material.Diffuse[0],
                             colour[1] * falloff * material.Diffuse[1],
                             colour[2] * falloff * material.Diffuse[2]};
        const int count = mesh->Normal_Count();
        for (int i = 0; i < count; ++i) {
            const double d = Dot(mesh->Normals[i], towards);
            if (d <= 0) continue;
            accumulators[i].Red += static_cast<float>(c[0] * d);
            accumulators[i].Green += static_cast<float>(c[1] * d);
            accumulators[i].Blue += static_cast<float>(c[2] * d);
        }
        return;
    }

    // Per vertex: each polygon corner adds its vertex's falloff into its normal.
    const double c[3] = {colour[0] * material.Diffuse[0], colour[1] * material.Diffuse[1],
                         colour[2] * material.Diffuse[2]};
    std::vector<Vertex_Reach>& reach_table = Vertex_Reach_Table();
    const int vertex_count = mesh->Vertex_Count();
    if (static_cast<int>(reach_table.size()) < vertex_count) reach_table.resize(vertex_count);
    for (int j = 0; j < vertex_count; ++j) {
        const Mesh_Point& p = mesh->Vertices[j];
        const Vector_3D w(light.x - p.x, light.y - p.y, light.z - p.z);
        reach_table[j] = {radius_squared - Vector_Dot(&w, &w), Unit(w)};
    }
    const int normal_count = mesh->Normal_Count();
    // Distances belong to vertices but colours to normals, so the corners are walked to pair them.
    // A normal shared by three lit corners receives three additions.
    for (const Polygon* polygon = mesh->Polygons; polygon; polygon = polygon->Next) {
        for (int k = 0; k < polygon->Corner_Count; ++k) {
            const Polygon_Corner& corner = polygon->Corners[k];
            // Guards both tables against indices out of range, and stops leftover entries of the
            // shared table from being used.
            if (corner.Vertex >= vertex_count || corner.Normal >= normal_count) continue;
            const Vertex_Reach& vertex = reach_table[corner.Vertex];
            if (vertex.Falloff <= 0) continue;
            const double d = Dot(mesh->Normals[corner.Normal], vertex.Towards);
            if (d <= 0) continue;
            Light_Accumulator& out = accumulators[corner.Normal];
            out.Red += static_cast<float>(c[0] * vertex.Falloff * d);
            out.Green += static_cast<float>(c[1] * vertex.Falloff * d);
            out.Blue += static_cast<float>(c[2] * vertex.Falloff * d);
        }
    }
}

// No material takes part here: the light's colour goes straight into the packed vertex colours, so
// calls add up light after light until a byte reaches 255.
void Point_Light::Light_TL_Vertices(void* vertices, const float* normals,
                                    const uint16_t* normal_indices, uint32_t mask, double x,
                                    double y, double z, double r, int count, uint8_t per_vertex) {
    const Vector_3D centre(x, y, z);
    const Vector_3D offset = Vector_Subtract(centre, World_Position);
    const double reach = Radius + r;
    if (reach * reach < Vector_Dot(&offset, &offset)) return;
    double colour[3];
    if (!Falloff_Colour(colour)) return;
    const double radius_squared = double(Radius) * Radius;
    auto* bytes = static_cast<uint8_t*>(vertices);
    constexpr int VERTEX_SIZE = 32, COLOUR_OFFSET = 16;

    auto brighten_vertex = [&](int i, double falloff, const Vector_3D& towards) {
        // The mask picks the index bits: with 0xFF, index 0x0123 becomes 0x23, or 35, whose normal
        // starts at float 105.
        const float* n = normals + 3 * (normal_indices[i] & mask);
        const double d = n[0] * towards.x + n[1] * towards.y + n[2] * towards.z;
        if (d <= 0) return;
        const double add[3] = {colour[0] * falloff * d, colour[1] * falloff * d,
                               colour[2] * falloff * d};
        uint8_t* word = bytes + i * VERTEX_SIZE + COLOUR_OFFSET;
        uint32_t packed;
        std::memcpy(&packed, word, sizeof packed);
        packed = Brighten_Colour(packed, add);
        std::memcpy(word, &packed, sizeof packed);
    };

    // One falloff and direction, taken at the bounding centre, serve the whole batch; just the
    // normals differ. If the centre lies at or beyond the radius, nothing is lit even where the
    // sphere overlaps it.
    if (!per_vertex) {
        const Vector_3D to_light = Vector_Subtract(World_Position, centre);
        const double falloff = radius_squared - Vector_Dot(&to_light, &to_light);
        if (falloff <= 0) return;
        const Vector_3D towards = Unit(to_light);
        for (int i = 0; i < count; ++i) brighten_vertex(i, falloff, towards);
        return;
    }
    for (int i = 0; i < count; ++i) {
        float p[3];
        std::memcpy(p, bytes + i * VERTEX_SIZE, sizeof p);
        const Vector_3D to_light(World_Position.x - p[0], World_Position.y - p[1],
                                 World_Position.z - p[2]);
        const double falloff = radius_squared - Vector_Dot(&to_light, &to_light);
        if (falloff > 0) brighten_vertex(i, falloff, Unit(to_light));
    }
}
