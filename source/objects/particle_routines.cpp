/*
 * Moves particles and draws them as camera-space quads, through function pairs kept in static
 * records that Install_Particle_Routines puts into the table Particle_Routines. Both draw
 * functions go the same way: find the world position, test a bounding sphere against the view,
 * build four vertices in camera space and hand them to Emit_Quad. Anything that cannot be placed,
 * has no width or lies outside the view is dropped before a vertex is written. Drawing leaves the
 * particle unchanged; only Drift writes to it.
 */
#include "objects/particle_routines.h"

#include <algorithm>
#include <cmath>

#include "objects/particle_emitter.h"
#include "render/camera.h"
#include "render/hierarchy_object.h"
#include "render/polygon_pipeline.h"
#include "render/render_batch.h"

namespace {

// A square of half-width h lies within h * sqrt(2) of its centre.
constexpr double SQUARE_CORNER = 1.4142135623730951;
// The specular word of a vertex without fog: fog alpha 255.
constexpr uint32_t NO_FOG = 0xFF000000;
// Layout group of the 32-byte vertices the routines write.
constexpr int VERTEX_GROUP = 1;
// Polygon kinds: camera space, crossing planes or wholly inside.
constexpr int KIND_CROSSING = 0;
constexpr int KIND_INSIDE = 2;

// The particle's place in the world; false for a local-space particle without its emitter's
// owner.
bool World_Position(const Particle& particle, Vector_3D& out) {
    // Outside ATTACH_LOCAL, Position already holds world coordinates and needs no emitter.
    if (particle.Type->Attachment_Mode != ATTACH_LOCAL) {
        out = particle.Position;
        return true;
    }
    const Particle_Emitter* emitter = particle.Live_Emitter();
    if (!emitter || !emitter->Owner) return false;
    Matrix_4x3 owner_world;
    // The owner's matrix is read at each draw, so a local particle follows its owner without its
    // Position being touched.
    emitter->Owner->Get_World_Matrix(&owner_world);
    owner_world.Transform_Points(&out, &particle.Position, 1);
    return true;
}

uint32_t Colour_Of(const Particle& particle) {
    // The top byte of Age is the blend weight: 0x80000000 gives 128, about halfway between the two
    // colours.
    return Lerp_Colour(static_cast<int>(particle.Age >> 24), particle.Type->Start_Colour,
                       particle.Type->End_Colour);
}

// z must be a camera-space depth, so callers convert the point before they ask for its fog.
uint32_t Specular_At(const Camera& view, const Particle_Type& type, double z) {
    if (!view.Fog_Switch || (type.Render_Flags & RENDER_NO_FOG)) return NO_FOG;
    return Camera::Fog_Alpha(static_cast<float>(z));
}

Vertex_32 Corner(double x, double y, double z, float u, float v, uint32_t colour,
                 uint32_t specular) {
    Vertex_32 vertex{};
    vertex.x = static_cast<float>(x);
    vertex.y = static_cast<float>(y);
    vertex.z = static_cast<float>(z);
    vertex.diffuse = colour;
    vertex.specular = specular;
    vertex.uv[0] = u;
    vertex.uv[1] = v;
    return vertex;
}

// Writes the quad at the batch of the type and emits it.
void Emit_Quad(Camera& view, const Particle_Type& type, const Vertex_32 (&quad)[4], int test) {
    // The texture and flags choose the batch, so this must come before the write pointer is
    // fetched.
    view.Set_Texture(type.Texture, type.Render_Flags);
    auto* at = static_cast<Vertex_32*>(view.Get_Write_Pointer());
    if (!at) return;
    std::copy(std::begin(quad), std::end(quad), at);
    // Only a sphere wholly inside the view earns KIND_INSIDE; a quad that may cross a plane goes
    // out as KIND_CROSSING.
    view.Emit_Polygon(4, test == SPHERE_INSIDE ? KIND_INSIDE : KIND_CROSSING, VERTEX_GROUP);
}

// A particle of Size 2 whose type has Size 0.5 gives 1, which is a square two units wide.
double Half_Width(const Particle& particle) {
    return static_cast<double>(particle.Size) * particle.Type->Size;
}

void Drift(Particle& particle, double seconds) {
    particle.Position.x += particle.Velocity.x * seconds;
    particle.Position.y += particle.Velocity.y * seconds;
    particle.Position.z += particle.Velocity.z * seconds;
}

void Draw_Square(const Particle& particle, Camera& view) {
    const double half = Half_Width(particle);
    Vector_3D world, c;
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (!(half > 0) || !World_Position(particle, world)) return;
    const int test = view.Test_Sphere_At(world, half * SQUARE_CORNER, c);
    if (test == SPHERE_OUTSIDE) return;
    const uint32_t colour = Colour_Of(particle);
    const uint32_t specular = Specular_At(view, *particle.Type, c.z);
    // The offsets are added to camera x and y at one shared depth, which is what turns the square
    // towards the camera. Texture v runs from 1 at the low y edge to 0 at the high one.
    const Vertex_32 quad[4] = {
        Corner(c.x - half, c.y - half, c.z, 0, 1, colour, specular),
        Corner(c.x + half, c.y - half, c.z, 1, 1, colour, specular),
        Corner(c.x + half, c.y + half, c.z, 1, 0, colour, specular),
        Corner(c.x - half, c.y + half, c.z, 0, 0, colour, specular),
    };
    Emit_Quad(view, *particle.Type, quad, test);
}

// The band from the previous particle of the chain to this one, as wide as each end's
// particle, turned in the view plane across the line between them.
void Draw_Band(const Particle& particle, Camera& view) {
    // A particle without a live predecessor draws nothing, so the first one of a chain only serves
    // as the start of the next band.
    const Particle* previous = particle.Live_Previous();
    Vector_3D from, to;
    if (!previous || !World_Position(*previous, from) || !World_Position(particle, to)) return;
    const double from_half = Half_Width(*previous), to_half = Half_Width(particle);
    // One end may have zero width; the band then tapers to a point there.
    if (!(std::max(from_half, to_half) > 0)) return;
    const Vector_3D middle((from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2);
    // Half the length plus the wider half-width encloses all four corners: ends 6 apart with
    // half-widths 1 and 2 give a radius of 5.
    const double radius = Vector_Subtract(to, from).Length() / 2 + std::max(from_half, to_half);
    Vector_3D camera_middle;
    const int test = view.Test_Sphere_At(middle, radius, camera_middle);
    if (test == SPHERE_OUTSIDE) return;
    // The sphere test took world coordinates; from here on both ends are in camera space, as the
    // vertices and the fog need.
    view.World_To_Camera.Transform_Points(&from, &from, 1);
    view.World_To_Camera.Transform_Points(&to, &to, 1);
    // The line (dx, dy) turned by a right angle is (-dy, dx). From (0, 0) to (3, 4) this gives
    // (-4, 3), and dividing by the length 5 gives (-0.8, 0.6).
    double across_x = from.y - to.y, across_y = to.x - from.x;
    const double length = std::hypot(across_x, across_y);
    if (length > 0) {
        across_x /= length;
        across_y /= length;
    } else {
        across_x = 0;  // end on: the band stands upright
        across_y = 1;
    }
    const uint32_t from_colour = Colour_Of(*previous), to_colour = Colour_Of(particle);
    // Each end keeps its own colour and width, but texture, render flags and the fog choice come
    // from this particle's type for the whole band.
    const Particle_Type& type = *particle.Type;
    const uint32_t from_specular = Specular_At(view, type, from.z);
    const uint32_t to_specular = Specular_At(view, type, to.z);
    const Vertex_32 quad[4] = {
        Corner(from.x + across_x * from_half, from.y + across_y * from_half, from.z, 0, 0,
               from_colour, from_specular),
        Corner(to.x + across_x * to_half, to.y + across_y * to_half, to.z, 1, 0, to_colour,
               to_specular),
        Corner(to.x - across_x * to_half, to.y - across_y * to_half, to.z, 1, 1, to_colour,
               to_specular),
        Corner(from.x - across_x * from_half, from.y - across_y * from_half, from.z, 0, 1,
               from_colour, from_specular),
    };
    Emit_Quad(view, type, quad, test);
}

}  // namespace

const Particle_Routine Drifting_Particle_Routine = {Drift, Draw_Square};
const Particle_Routine Still_Particle_Routine = {nullptr, Draw_Square};
const Particle_Routine Chain_Particle_Routine = {Drift, Draw_Band};

void Install_Particle_Routines() {
    // Clearing first leaves entries without a routine null and makes a repeated call give the same
    // table.
    std::fill(std::begin(Particle_Routines), std::end(Particle_Routines), nullptr);
    Particle_Routines[0] = Particle_Routines[4] = &Drifting_Particle_Routine;
    Particle_Routines[1] = Particle_Routines[5] = &Chain_Particle_Routine;
    Particle_Routines[STILL_PARTICLE_ROUTINE] = &Still_Particle_Routine;
}
