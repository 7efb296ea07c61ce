// A weapon on one of a unit's hard points: a small frame tree read from a weapon definition
// (text, or the compiled token stream of the binary world), hung into the unit's tree after its
// hard-point frame and held by the unit's weapon array. It has a muzzle frame, an optional aim
// joint above the muzzle that turns it toward a target, ammunition, a reload timer, a burst
// counter and pause, a lock-on timer, and Fire, which launches one projectile. Every weapon
// class derives from it; the plain class is the grenade. Each class's per-frame firing step is
// its Move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/hierarchy_object.h"
#include "util/keyword_table.h"
#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

class Aim_Joint;
class Material;
class Projectile;
class Sound_Emitter;
class Text_File;
class Unit;
struct Effect_Definition;
struct Stream_Cursor;

// Weapon::Kind.
constexpr int32_t WEAPON_KIND_NORMAL = 0;
constexpr int32_t WEAPON_KIND_TWO_HANDED = 1;
constexpr int32_t WEAPON_KIND_MELEE = 2;
constexpr int32_t WEAPON_KIND_GRENADE = 3;
constexpr int32_t WEAPON_KIND_HAND = 6;
constexpr int32_t WEAPON_KIND_REMOTE_GRENADE = 7;
constexpr int32_t WEAPON_KIND_HAYWIRE_GRENADE = 132;

// Weapon::Reticle: the always-hit reticle and the two lock-on reticles.
constexpr uint16_t RETICLE_ALWAYS_HIT = 2;
constexpr uint16_t RETICLE_LOCK_A = 3;
constexpr uint16_t RETICLE_LOCK_B = 4;
constexpr uint16_t RETICLE_MAX = 6;
// Seconds of lock-on after which a lock-on reticle can hit.
constexpr float LOCK_ON_TIME = 0.25f;

// Damage word bits the weapons add.
constexpr uint32_t DAMAGE_AREA = 0x80;  // Collateral_Radius given

// Weapon::Sounds.
enum Weapon_Sound : int {
    WEAPON_SOUND_FIRING,
    WEAPON_SOUND_BULLET,
    WEAPON_SOUND_EMPTY,
    WEAPON_SOUND_DAMAGED,
    WEAPON_SOUND_COUNT
};

constexpr int WEAPON_NAME_SIZE = 8;         // 7 characters and the end
constexpr int WEAPON_MODEL_NAME_SIZE = 32;  // Bullet_Geometry, POF_Name: 31 characters
constexpr int FLASH_EFFECT_COUNT = 10;
constexpr int TRAIL_CLASS_COUNT = 8;
constexpr int TRAIL_SIZE_COUNT = 3;
constexpr int FIRE_CONTROL_LEVELS = 5;

// The muzzle-smoke look a weapon keeps for the game: four texture-coordinate pairs.
using Smoke_Texture_Table = float[4][2];
extern const Smoke_Texture_Table Smoke_Texture_Tables[4];

// The projectile damage multiplier by the shooter's FireControl stat.
extern const float Damage_Multipliers[FIRE_CONTROL_LEVELS];
// The effect names of the muzzle flashes, by Flash_Effect code.
extern const char* const Flash_Effect_Names[FLASH_EFFECT_COUNT];
// The orientations of the muzzle flashes: the main flash and the four crossed ones.
extern const Matrix_4x3 Flash_Rotation;
extern const Matrix_4x3 Cross_Rotations[4];

// Trail effects by material class (the tens digit of Trail_Effect) and size (the units digit).
// Nothing in the programs fills the tables, so no class-based trail is ever found.
struct Trail_Class {
    int32_t Value = 0;  // handed where the other spawns hand the spawn time
    uint8_t Trail_Index = 0;
    uint8_t Explosion_Index = 0;
};
extern Trail_Class Trail_Classes[TRAIL_CLASS_COUNT];
extern const Effect_Definition* Trail_Definitions[256 * TRAIL_SIZE_COUNT];

// A compiled weapon definition: the bytes of its token stream (a weapon blob of the binary
// world), from its first token.
struct Compiled_Weapon_Definition {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
};

// The aim limits of the definition readers: a user-controlled unit's weapons (and every weapon
// from a compiled definition) turn just short of half a turn either way, the others just short
// of an eighth.
constexpr float WEAPON_AIM_LIMIT_WIDE = 3.1415923f;
constexpr float WEAPON_AIM_LIMIT_NARROW = 0.78539807f;

class Weapon : public Hierarchy_Object {
public:
    // A weapon of the definition file name inside directory (null: name as given, from the
    // working directory), or of the compiled definition when one is given. The weapon is named
    // by the file's path. owner: the unit that holds it (not counted); flag: kept.
    Weapon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled, uint8_t flag,
           const char* directory = nullptr);
    // Releases the target, stops a playing firing sound, releases the sounds, the smoke
    // material and the aim joint.
    ~Weapon() override;

    // The text definition named by the weapon: true when the file was opened. A missing file
    // shows "%s Not found" and leaves the defaults.
    int Load() override;
    // Clears the muzzle cache, runs the burst pause, updates the tree, and drops a target that
    // is no longer active.
    void Update(double time_step) override;
    // Keeps the frame's world matrix in the motion-matrix slot, then draws the frame.
    bool Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) override;
    // The muzzle matrix.
    Matrix_4x3* Get_World_Matrix(Matrix_4x3* out) override;
    using Hierarchy_Object::Can_Hit;

    // New operations, in slot order.
    virtual void Spawn_Muzzle_Flash(const Matrix_4x3& muzzle);
    virtual void Attach_Trail_Effect(Projectile* projectile);
    // Lock-on time grows, or restarts while a lock-on reticle has no target.
    virtual void Advance_Lock(float time_step);
    virtual void Reserved_A(int argument);
    virtual void Reserved_B(int argument);
    // Seconds to fire rounds in bursts: Burst x NextBurst + rounds x Next_Round_Time (0 for a
    // burst of 0).
    virtual float Firing_Time(int rounds);
    virtual void Set_Burst_Count(int count);
    // True when a round is ready; else the reload time grows (outside a burst pause) and the
    // trigger and the firing sound are released.
    virtual bool Advance_Reload(double time_step);
    virtual void Set_Trigger(bool down);
    virtual bool Is_Trigger_Down();
    // Selected, trigger released.
    virtual void Select();
    // Not selected, trigger released, the aim joint back to rest.
    virtual void Deselect();
    // The aim point := the pose's position, without restarting the lock-on.
    virtual void Aim_At_Pose(const Matrix_4x3& pose);
    // The aim point, handed to the aim joint; the lock-on restarts.
    virtual void Set_Aim_Point(double x, double y, double z);
    // Takes over the caller's reference to the object (or null); a new target restarts the
    // lock-on time. The aim joint tracks the object with a reference of its own.
    virtual void Set_Target(Scene_Object* object);
    virtual void Offset_Aim_Point(const Vector_3D& offset);
    // Whether a shot at the point (a target of that radius) can hit: by the reticle, else within
    // range and the aim cylinder of the muzzle.
    virtual bool Can_Hit(const Vector_3D& point, double radius);
    // Launches projectile (a plain one of the bullet model when null) from the muzzle matrix.
    virtual void Fire(double time_step, const Matrix_4x3& muzzle, Projectile* projectile);
    // The compiled definition from the cursor: true when read to its end; false at a checked
    // block whose CRC differs (what was read before stays, the model is not finished).
    virtual bool Load_Tokens(Stream_Cursor& cursor);
    virtual void Reserved_C(int32_t a, int32_t b, int32_t c, int32_t d);
    virtual void Set_Attack_State(uint8_t state);
    // Draws the weapon's beam (nothing in the plain weapon); nothing in these programs calls it.
    virtual void Draw_Beam(D3D_View* view);

    // The muzzle's world matrix, computed once between two clears of Muzzle_Valid: the muzzle
    // frame's matrix up to the root, else the owner's world matrix, else the weapon's own.
    Matrix_4x3 Muzzle_Matrix();
    // The damage word of what the weapon fires: the amount scaled by the owner's FireControl
    // multiplier, the weapon's kind bits kept.
    Packed_Damage Fired_Damage() const;
    // The muzzle-smoke table: the first given when bit 15 of Weapon_Random is set, else the
    // second.
    void Choose_Smoke_Table(int table_if_set, int table_otherwise);
    // Pitch and yaw limits of the aim joint (radians); nothing without a joint.
    void Set_Aim_Limits(float pitch_min, float pitch_max, float yaw_min, float yaw_max);

    char Bullet_Geometry[WEAPON_MODEL_NAME_SIZE] = {};
    char POF_Name[WEAPON_MODEL_NAME_SIZE] = {};  // kept only
    float Next_Round_Time = 0;                   // seconds per round
    float Reload_Time = 0;                       // seconds toward the next round
    uint8_t Burst_Pause = 0;                     // a full burst was fired; the pause runs
    float Bullet_Velocity = 0;
    int32_t Burst = 1;
    int32_t Burst_Count = 0;
    int32_t Auto_Burst = 3;  // kept only
    float NextBurst = 0;     // the pause after a full burst
    float Burst_Pause_Time = 0;
    float Max_Range = 1000.0f;
    float Min_Range = 0;
    float Collateral_Radius = 0;
    int32_t Ammunition_Left = 999;
    int32_t Ammunition_Capacity = 999;
    char Weapon_Name[WEAPON_NAME_SIZE] = "WPN";      // kept only
    uint8_t Build_Flag = 0;                          // kept only
    Sound_Emitter* Sounds[WEAPON_SOUND_COUNT] = {};  // one reference each, or null
    uint8_t Muzzle_Valid = 0;
    Matrix_4x3 Muzzle_World;
    uint8_t Firing_Sound_Playing = 0;
    Hierarchy_Object* Muzzle_Part = nullptr;  // a frame of the weapon's own tree
    Aim_Joint* Joint = nullptr;               // one reference, or null
    uint8_t Selected = 0;
    Unit* Owner = nullptr;  // not counted
    uint8_t Trigger = 0, Trigger_Latch = 0;
    // The muzzle smoke the game draws, kept only.
    Material* Smoke_Material = nullptr;  // one reference
    uint8_t Smoke_Colour[3] = {255, 255, 255};
    uint8_t Smoke_Flag = 1;
    uint16_t Smoke_Count = 7;
    const Smoke_Texture_Table* Smoke_Table = &Smoke_Texture_Tables[0];
    float Smoke_Values[3] = {1.5f, 0.5f, 0.5f};
    int32_t Kind = WEAPON_KIND_NORMAL;
    // The hard-point keyword token under which the unit holds the weapon.
    Keyword_Token Anchor_Type = 0;
    uint8_t Damaged = 0;          // a damaged weapon does not reload
    float Mortar_Angle = -15.0f;  // kept only
    float Lock_Time = 0;
    int32_t Trail_Effect = -1;
    int32_t Flash_Effect = -1;
    uint16_t Reticle = 0;
    Vector_3D Aim_Point;
    Scene_Object* Target = nullptr;  // one reference, or null
    int32_t List_Position = 0;
    Keyword_Token Weapon_Token = 0;
    uint8_t Attack_State = 0;
    int32_t Owner_Instance = 0;
    uint16_t Serial = 0;
    double Life = 40.0;

protected:
    // The weapon part alone, reading no definition (the hand reads none).
    Weapon(const char* name, Unit* owner);

private:
    // The steps of construction before and after the definition is read.
    void Set_Defaults(Unit* owner, uint8_t flag);
    // The text reader's sections.
    void Read_Header(Text_File& file);
    // Builds the frame tree of the first model name, applies the others as levels 2 and 3.
    void Build_Model(const char* const* names, int count);
    void Release_Tree();
    // The muzzle frame and its aim joint, after either reader.
    void Finish_Model(float turn_step, float aim_limit);

    // Where Load finds the definition: the file name inside the directory (none: the name as
    // given, from the working directory).
    std::string Definition_Directory;
    std::string Definition_File;
    bool Has_Directory = false;
};
