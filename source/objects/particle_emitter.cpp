/*
 * Ages and moves one emitter, then launches the particles its rate curve has made due. Update
 * fixes the order as age, place, emission, so that Emit can spread particles over the path between
 * Previous_Position and Position. Emit asks Rate_Integral for the count since Last_Emit_Age,
 * reserves that many particles from the manager and hands them one by one to Emit_One.
 * Live_Particles ties both ends together: Emit_One raises it, and Particle_Died lowers it when a
 * particle is gone.
 */
#include "objects/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "objects/particle_manager.h"
#include "objects/random_directions.h"
#include "platform/random.h"
#include "render/hierarchy_object.h"

namespace {

// An owner standing still moves less than this (squared) per update.
constexpr double TRAIL_STILL_DISTANCE_SQUARED = 0.1;
// Below this length a launch direction is not normalised.
constexpr double DIRECTION_TINY = 0.00001;
// A cone this narrow (degrees) launches straight along the emitter's y axis.
constexpr float NARROW_CONE_ANGLE = 5.0f;
constexpr double UNIT_BELOW_ONE = 0.9999999;

Vector_3D Add(const Vector_3D& a, const Vector_3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector_3D Times(const Vector_3D& v, double f) { return {v.x * f, v.y * f, v.z * f}; }
double Length_Squared(const Vector_3D& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

Particle_Emitter::Particle_Emitter() = default;

Particle_Emitter::~Particle_Emitter() {
    if (Owner) Owner->Release();
}

// Drops the Owner pointer without releasing it, so a reused emitter must have given up its owner
// through Take_Owner first. Place, matrices and velocity are left for the spawner to set.
void Particle_Emitter::Init(const Emitter_Definition* definition, float scale) {
    Scale = scale;
    Definition = definition;
    Last_Particle = nullptr;
    Last_Particle_Serial = 0;
    Live_Particles = 0;
    Owner = nullptr;
    Spawn_Time = -1;
    Last_Emit_Age = 0;
    const double angle = definition->Cone_Angle * DEGREES_TO_RADIANS;
    Cone_Cos = static_cast<float>(std::cos(angle));
    Cone_Sin = static_cast<float>(std::sin(angle));
}

void Particle_Emitter::Set_Owner(Hierarchy_Object* object) {
    // The new reference comes before the old one is released, so passing the present owner again
    // cannot destroy it.
    if (object) object->Add_Ref();
    if (Owner) Owner->Release();
    Owner = object;
}

Hierarchy_Object* Particle_Emitter::Take_Owner() {
    Hierarchy_Object* owner = Owner;
    Owner = nullptr;
    return owner;
}

void Particle_Emitter::Start() {
    Started = 1;
    Previous_Position = Position;
}

void Particle_Emitter::Move_To(const Vector_3D& p) {
    Previous_Position = Position;
    Position = p;
}

int Particle_Emitter::Update(double seconds) {
    const uint64_t aged = Aged(seconds);
    if (aged >= static_cast<uint64_t>(AGE_UNITS_PER_LIFE)) {
        if (!(Definition->Flags & EMITTER_REPEAT)) return EMITTER_ENDED;
        // A repeat starts the curve over at 0; whatever was still due before the end of the old
        // life is not emitted.
        Last_Emit_Age = 0;
    }
    Age = static_cast<uint32_t>(aged);
    int result = EMITTER_RUNNING;
    if (!Owner) {
        if (Definition->Flags & EMITTER_FREE_MOTION) Move_Freely(seconds);
    } else if (!Follow_Owner()) {
        result = EMITTER_ENDED;  // the update still completes
    }
    if (Started && Live_Particles < Definition->Max_Live) Emit();
    return result;
}

void Particle_Emitter::Move_Freely(double seconds) {
    Vector_3D acceleration;
    if (Definition->Flags & EMITTER_DRAG) acceleration = Times(Velocity, -Definition->Drag);
    if (Definition->Flags & EMITTER_GRAVITY) acceleration.y -= EMITTER_GRAVITY_ACCELERATION;
    // The new velocity already drives this step's move. Velocity 10 with drag 0.5 over 0.1 s gives
    // acceleration -5, velocity 9.5 and a move of 0.95.
    Velocity = Add(Velocity, Times(acceleration, seconds));
    Move_To(Add(Position, Times(Velocity, seconds)));
}

bool Particle_Emitter::Follow_Owner() {
    const bool active = Owner->Is_Active();
    // In local mode the emitter stays at the origin and World holds just the offset in the owner's
    // frame; otherwise both are carried into the world.
    if (Type->Attachment_Mode == ATTACH_LOCAL) {
        World = Local;
        Move_To(Vector_3D());
    } else {
        Matrix_4x3 owner_world;
        Owner->Get_World_Matrix(&owner_world);
        Matrix_Multiply(World, Local, owner_world);
        Vector_3D place(Local.m[3][0], Local.m[3][1], Local.m[3][2]);
        owner_world.Transform_Points(&place, &place, 1);
        Move_To(place);
    }
    return active;
}

// Last_Emit_Age stays put while less than one particle is due, so fractions add up. At a rate of
// 20 and 0.02 of a life per update the sum is 0.4, then 0.8, then 1.2, which emits one and drops
// the 0.2 left.
void Particle_Emitter::Emit() {
    int64_t due = Rate_Integral(Last_Emit_Age / AGE_UNITS_PER_LIFE, Age / AGE_UNITS_PER_LIFE);
    if (due <= 0) return;
    const uint32_t max_live = Definition->Max_Live;
    // With 95 live, a maximum of 100 and 10 due, 5 leave and the rest are dropped. Update has
    // checked that there is room, so n is at least 1 for the division below.
    if (Live_Particles + static_cast<uint64_t>(due) >= max_live) due = max_live - Live_Particles;
    const int32_t n =
        static_cast<int32_t>(std::min<int64_t>(due, std::numeric_limits<int32_t>::max()));
    const Vector_3D path = Vector_Subtract(Position, Previous_Position);
    if (Owner && Type->Attachment_Mode == ATTACH_TRAIL &&
        Length_Squared(path) < TRAIL_STILL_DISTANCE_SQUARED)
        return;  // the particles due leave once the owner moves
    // Points start at the previous position and stop one step short of the current one, where the
    // next path begins.
    const Vector_3D step = Times(path, 1.0 / n);
    const float size = Definition->Size[Age >> 24] * Scale;
    // Either all n are reserved or none is; without them nothing is emitted this time.
    Pooled_List_Node* reserved = Manager->Take_Free_Particles(n);
    Vector_3D point = Previous_Position;
    for (Pooled_List_Node* node = reserved; node; node = node->Next) {
        auto* particle = static_cast<Particle*>(node->Item);
        Manager->Register_Particle(particle, Type);
        Emit_One(particle, point, size);
        point = Add(point, step);
    }
    Manager->Release_Reserved(reserved);
    Last_Emit_Age = Age;
}

int32_t Particle_Emitter::Rate_Integral(double t0, double t1) const {
    const float* rate = Definition->Rate;
    const int i0 = std::clamp(static_cast<int>(t0 * CURVE_SAMPLES), 0, CURVE_SAMPLES - 1);
    const int i1 = std::clamp(static_cast<int>(t1 * CURVE_SAMPLES), 0, CURVE_SAMPLES - 1);
    double sum;
    if (i0 == i1) {
        sum = (t1 - t0) * rate[i0];
    } else {
        // The curve is flat within a sample: the rest of the first, the full ones between and the
        // start of the last are summed. At t1 = 1 the clamp keeps the index on the last sample.
        sum = (static_cast<double>(i0 + 1) / CURVE_SAMPLES - t0) * rate[i0];
        for (int k = i0 + 1; k < i1; ++k) sum += rate[k] / static_cast<double>(CURVE_SAMPLES);
        sum += (t1 - static_cast<double>(i1) / CURVE_SAMPLES) * rate[i1];
    }
    // Huge or broken curves give no more than a count can hold.
    if (std::isnan(sum)) return 0;
    return static_cast<int32_t>(std::clamp(sum, -2147483647.0, 2147483647.0));
}

void Particle_Emitter::Emit_One(Particle* particle, const Vector_3D& point, float size) {
    if (!particle) return;
    particle->Size = size;
    particle->Spawn_Time = Spawn_Time;
    particle->Effect_Instance = Effect_Instance;
    const double r = (Rand() - 16383) * 2.0 / RAND_MAX_15;
    const double speed = (Definition->Speed + r * Definition->Speed_Random) * size;
    Vector_3D d = Random_Direction();
    const double offset = static_cast<double>(Definition->Start_Offset) * size;
    switch (Definition->Shape) {
    case SHAPE_POINT: particle->Position = point; break;
    case SHAPE_CONE:
        if (Definition->Cone_Angle <= NARROW_CONE_ANGLE) {
            d = Vector_3D(0, 1, 0);
        } else {
            // Squeezes x and z by the sine and folds y upward: at 30 degrees (0.6, -0.8, 0)
            // becomes (0.3, 0.8, 0), about (0.35, 0.94, 0) once normalised.
            if (Cone_Cos > 0) {
                d.x *= Cone_Sin;
                d.z *= Cone_Sin;
                d.y = std::fabs(d.y);
                const double length = d.Length();
                if (length > DIRECTION_TINY) d.Scale(1.0 / length);
            }
            // Beyond 90 degrees just a downward y shrinks: at 120 degrees -0.8 becomes -0.4.
            if (Cone_Cos <= 0 && d.y < 0) d.y = -Cone_Cos * d.y;
        }
        World.Rotate_Vector(d, d);
        particle->Position = Add(point, Times(d, offset));
        break;
    case SHAPE_DOME: {
        d.y = std::fabs(d.y) * Cone_Cos;
        const double length = d.Length();
        d = length > DIRECTION_TINY ? Times(d, UNIT_BELOW_ONE / length) : Vector_3D(0, 1, 0);
        World.Rotate_Vector(d, d);
        particle->Position = Add(point, Times(d, offset));
        break;
    }
    default: break;  // other shapes leave the position as it was
    }
    Vector_3D velocity = Times(d, speed);
    if (Definition->Flags & EMITTER_ADD_VELOCITY) velocity = Add(velocity, Velocity);
    particle->Set_Velocity(velocity);
    ++Live_Particles;
    particle->Set_Emitter(this);
    // The serial shows whether the pointer still means the same particle, since recycled storage
    // loses its serial. Without the test the chain could join an unrelated particle.
    particle->Set_Previous(
        Last_Particle && Last_Particle->Serial == Last_Particle_Serial ? Last_Particle : nullptr);
    Last_Particle = particle;
    Last_Particle_Serial = particle->Serial;
}

void Particle_Emitter::Particle_Died() {
    // Stops at 0, since an unsigned count below that would wrap to a huge value and keep Update
    // from emitting.
    if (Live_Particles) --Live_Particles;
}
