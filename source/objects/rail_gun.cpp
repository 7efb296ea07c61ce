#include "objects/geometry_helpers.h"
#include "objects/laser_weapons.h"
#include "objects/rail_trail.h"

namespace {

constexpr uint16_t RAIL_GUN_SMOKE_COUNT = 4;
// The trail: 1 to 200 units long, 3 particles a unit, twisting 0.4 radians a unit, drifting
// out at 5 units a second, on a helix of radius Rail_Trail_Radius.
constexpr double RAIL_TRAIL_MIN = 1.0, RAIL_TRAIL_MAX = 200.0;
constexpr double RAIL_TRAIL_DENSITY = 3.0, RAIL_TRAIL_TWIST = 0.4;
constexpr float RAIL_TRAIL_SPEED = 5.0f;
// Nothing in the programs sets the helix radius.
float Rail_Trail_Radius = 0;

}  // namespace

RailGun::RailGun(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                 const char* directory)
    : LaserCanon(name, owner, compiled, directory) {
    Description.Beam_Width = 0.25f;
    Description.Beam_Colour[0] = 19;
    Description.Beam_Colour[1] = 160;
    Description.Beam_Colour[2] = 241;
    Description.Beam_Colour[3] = 100;
    Smoke_Count = RAIL_GUN_SMOKE_COUNT;
    Choose_Smoke_Table(2, 3);
    Rail_Beam = Make_Ready_Beam();
}

RailGun::~RailGun() {
    if (Rail_Beam) Rail_Beam->Deactivate();
    Release_Reference(Rail_Beam);
}

void RailGun::Set_Aim_Point(double x, double y, double z) { Weapon::Set_Aim_Point(x, y, z); }

void RailGun::Draw_Beam(D3D_View* view) {
    Vector_3D ahead = Vector_Subtract(Target_Point, Translation_Of(Muzzle_World));
    Muzzle_World.Inverse_Rotate_Vector(ahead, ahead);
    double length = -ahead.z;
    if (!(length >= RAIL_TRAIL_MIN)) length = RAIL_TRAIL_MIN;  // behind the muzzle, or no number
    if (length > RAIL_TRAIL_MAX) length = RAIL_TRAIL_MAX;
    const Matrix_4x3 muzzle = Muzzle_World;
    Spawn_Rail_Trail(muzzle, length, RAIL_TRAIL_DENSITY, RAIL_TRAIL_TWIST, Rail_Trail_Radius,
                     RAIL_TRAIL_SPEED);
    LaserCanon::Draw_Beam(view);
}
