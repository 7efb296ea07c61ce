// The one class of every object a world places (vehicles, walkers, infantry, buildings, trees,
// lights, landing pads). What kind of object a unit is comes from the object-type token it keeps
// and from its object definition file (*.stf), which gives its geometry, hit points, stats,
// detection values, hard points and weapons, animation script and script program. The unit owns
// one reference to each weapon, to its AI controller, its animation controller and its script;
// the owner and the two linked objects are plain pointers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "aisystem/script_unit.h"
#include "objects/unit_base.h"
#include "util/keyword_table.h"
#include "util/second_order_filter.h"

class AI_Controller;
class Animation_Controller;
class Script;
class Sound_Emitter;
class Weapon;
class Terrain;
struct Compiled_Weapon_Definition;
struct Contact_Record;
struct Effect_Definition;

// The object-type token a unit has until the editor sets another (Regular_Object).
constexpr int32_t UNIT_DEFAULT_TYPE = 70;

constexpr int UNIT_WEAPON_SLOTS = 10;
constexpr int UNIT_SPINNING_FRAMES = 8;
constexpr int UNIT_COLLISION_SEGMENTS = 8;
constexpr int UNIT_AI_NAME_SIZE = 8;  // not terminated when all eight characters are used

// The movement mode in which a unit climbs onto the first support it touches only.
constexpr int32_t MOVEMENT_MODE_FIRST_SUPPORT = 19;
// First flag word: guided weapons home on the object; cleared while it is untrackable.
constexpr uint32_t UNIT_HOMING_MARK = 0x80000;
// What a unit is told it is in contact with (Unit::Add_Contact). The game makes them; nothing
// in these programs does.
class Unit_Contact : public Ref_Object {
public:
    uint32_t Flags = 0;
};
// Unit_Contact::Flags: a contact the user-controlled unit accepts.
constexpr uint32_t CONTACT_FOR_USER = 0x200;
// Second flag word: the pose was set from outside.
constexpr uint32_t UNIT_MOVED_LAYER_BIT = 0x10000;

// A timed order as the order operations see it.
enum Timed_Order_State : int32_t { ORDER_NEW = 1, ORDER_RUNNING = 2, ORDER_FINISHED = 3 };
struct Timed_Order {
    int32_t State = ORDER_NEW;
    double Time_Left = 0;  // seconds
};

// Damage levels.
enum Unit_Damage_Level : int32_t { DAMAGE_NONE = 0, DAMAGE_SEVERE = 1, DAMAGE_LIGHT = 2 };
// Kinds of damage effect, the entries of Damage_Effect_Definitions.
enum Damage_Effect_Kind : int { DAMAGE_EFFECT_SEVERE = 0, DAMAGE_EFFECT_LIGHT = 1 };
constexpr int DAMAGE_EFFECT_KINDS = 2;
// The effects a damaged unit shows, severe and light; an empty entry starts none. Nothing in
// these programs fills them.
extern const Effect_Definition* Damage_Effect_Definitions[DAMAGE_EFFECT_KINDS];

// Stats, in file order.
enum Unit_Stat : int {
    STAT_SENSORS,
    STAT_FIRE_CONTROL,
    STAT_ARMOR,
    STAT_SIZE,
    STAT_MANEUVERABILTY,
    STAT_MOVEMENT1,
    STAT_MOVEMENT2,
    UNIT_STAT_COUNT
};
// Movement values.
enum Unit_Movement_Value : int {
    MOVE_MAX_WALK_SPEED,
    MOVE_MAX_RUN_SPEED,
    MOVE_LEFT_FOOT_SOUND,
    MOVE_RIGHT_FOOT_SOUND,
    UNIT_MOVEMENT_VALUE_COUNT
};
// Detection values (each the definition's value times 10000), in Object_Detection_Index order.
enum Unit_Detection : int {
    DETECT_IR_UV,
    DETECT_RADAR,
    DETECT_HEAT,
    DETECT_ULTRASONIC,
    DETECT_MOTION,
    DETECT_MAGNETIC,
    UNIT_DETECTION_COUNT
};

// The loadout record a restore and a repair return to: the stats, then the detection values in
// this order. The game supplies it; nothing in these programs makes one.
enum Loadout_Field : int {
    LOADOUT_STATS = 0,  // UNIT_STAT_COUNT values in Unit_Stat order
    LOADOUT_IR_UV = UNIT_STAT_COUNT,
    LOADOUT_RADAR,
    LOADOUT_HEAT,
    LOADOUT_MOTION,
    LOADOUT_MAGNETIC,
    LOADOUT_ULTRASONIC,
    LOADOUT_FIELD_COUNT
};

// A frame that spins about its own third axis while the unit updates ("za", "za1" .. "za7").
struct Spinning_Frame {
    Hierarchy_Object* Frame = nullptr;  // a frame of the unit's own tree; null: slot unused
    float Rate = 0;                     // radians per second
    uint8_t Enabled = 0;
};

// The gauges a linked display shows for the unit the user drives.
struct Unit_Display_Record {
    uint8_t Refresh = 0;
    float Level_Gauge = 0;
    float Value_Gauge = 0;
    uint8_t Ready = 0;
};

class Unit : public Unit_Base, public Script_Unit {
public:
    // A unit read from the object definition file of that name in the current data directory
    // (the editor passes (name, 0, null, 0)). A compiled definition is not read: such a unit
    // keeps its reset values. A missing file leaves the reset values and no geometry.
    Unit(const char* definition_name, uint8_t user_controlled, const void* compiled_definition,
         int32_t compiled_size);
    // A unit of one frame of another object (one piece of a composite): the frame's matrix
    // relative to its root, its meshes at every level, its controller and flags, default stats,
    // no weapons, animation controller or script.
    Unit(Hierarchy_Object* frame, uint8_t user_controlled);
    ~Unit() override;

    // Overridden operations.
    void Follow_Pose(const Matrix_4x3* pose, double a, double b) override;
    // Also the AI controller's owner.
    void Set_Owner(Unit_Base* owner) override;
    int32_t Get_Armor() override;
    // Keeps the contact with one reference; the user's unit takes only contacts marked for it.
    void Add_Contact(Ref_Object* object) override;
    void Fill_Status_Record(Unit_Status_Record* record, uint32_t a, uint32_t b, int, int,
                            int) override;
    // The object definition reader: 1 when the file was read, 0 when it could not be opened.
    int Load() override;
    // Keeps the state in the hidden byte and in the hidden layer bit; hiding pins the unit.
    void Set_Hidden(bool hidden) override;
    bool Is_Hidden() override;
    // Nothing when hidden; the walkable-graph overlay and the goal while that is switched on;
    // the frames; the gauges of a linked display.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;
    void Draw_List(Render_Entry* entries, int count, D3D_View* view) override;
    // The walkable graph's nodes, numbers and links.
    void Draw_Overlay(const Matrix_4x3* to_world, D3D_View* view) override;
    // The per-frame step: hiding, the turn step, spinning frames, the untrackable countdown,
    // the motion scaled to the frame, then the frame tree (nothing more while hidden).
    void Update(double time_step) override;
    // The motion into the world matrix (only the pin point while pinned), then the children,
    // the siblings and the followers unless hidden.
    void Move(double time_step) override;
    void Add_Force(double dx, double dy, double dz) override;
    bool Is_Untrackable() override;
    // Not active; the looping sounds stop unless they are kept.
    void Deactivate() override;
    // Hit sounds, damage level, alert level and hit points; destroyed below 0.
    void Take_Damage(Packed_Damage damage, int part_code, int sound_flag,
                     Scene_Object* source) override;
    // Signals the script, silences the weapons, stops the damage effect, lets the targets go
    // and deactivates.
    void On_Destroyed() override;
    // The light effects at the frames LT0 .. LT39.
    void Attach_Lights(bool attach) override;
    // A hit by an enemy unit's projectile counts for the team, while the pilot notes hits.
    void On_Hit_By(Scene_Object* other) override;

    // New operations, in slot order.
    // The order finishes.
    virtual Timed_Order* Cancel_Order(Timed_Order* order);
    // What Release_Targets tells a linked object (nothing here).
    virtual void On_Link_Released();
    // The animation controller's step reports the last event it handled.
    virtual void On_Animation_Event(int event);
    // Whether the point, an object, or the pilot's target lies within the range of the
    // current weapon: both the ground range and the distance between its minimum and maximum.
    virtual bool Point_In_Weapon_Range(const Vector_3D& point);
    virtual bool Object_In_Weapon_Range(Scene_Object* object);
    virtual bool Target_In_Weapon_Range();
    // Whether nothing on the terrain hides the object, or the point, from the unit: the ground
    // and the objects along the line, within 300 units along each axis.
    virtual bool Can_See_Object(Scene_Object* object, Terrain* terrain);
    virtual bool Can_See_Point(const Vector_3D& point, Terrain* terrain);
    // Whether the weapon in hand can fire at its target (or aim point) without the ground or
    // another object in the way.
    virtual bool Has_Line_Of_Fire();
    // Whether the object lies within the current weapon's range and collateral radius along
    // each axis.
    virtual bool Target_Within_Reach(Scene_Object* object);
    // The pose and position from outside: the moved flag, not hidden, pinned there, the AI
    // controller's home, the world spheres.
    virtual void Set_Pose(const Matrix_4x3& matrix);
    virtual void Set_Position(const Vector_3D& point);
    // The matrix alone (moved flag set, not hidden).
    virtual void Set_Pose_Silently(const Matrix_4x3& matrix);
    // A new order starts running; a running one runs down by the time step and finishes at 0.
    virtual Timed_Order* Step_Timed_Order(Timed_Order* order, double time_step);
    // Every unit field back to its default; both constructors call it.
    virtual void Reset(const char* definition_name);
    // Speed command from the throttle; steering turns only while the unit drags.
    void Compute_Movement(float steering, float throttle) override;
    virtual void Set_User_Controlled(uint8_t flag);
    // The motion becomes a turn by yaw (radians) about the unit's vertical axis; its
    // translation stays.
    virtual void Apply_Turn(double yaw);
    virtual double Get_Speed();
    // 1.0 and 1.0.
    virtual void Get_Unit_Factors(double* a, double* b);
    // The vertical motion toward the highest support of the chain the unit can reach: any
    // floor above it, a step less than 2 above (only the first record in movement mode 19).
    virtual void Climb_Onto(const Contact_Record* first);
    // The motion drives from the four player control axes.
    virtual void Apply_Player_Controls(double, double, double time_step);
    // The commanded speed, limited to the maximum speed either way.
    virtual void Set_Speed_Command(float speed);
    // The next mounted weapon (wrapping), when there are at least two hard points.
    void Change_Weapon() override;
    // The weapon in hand and a spare change places (force: even while the unit takes no
    // damage).
    virtual void Swap_Weapon(bool force, int spare_index);
    // The weapon in hand drops into the world and a spare takes its place.
    virtual void Throw_Weapon();
    // The next stored weapon (wrapping), when more than one is stored.
    virtual void Next_Stored_Weapon();
    // The current weapon fires a burst of count rounds.
    virtual void Start_Burst(int count);
    void Set_Weapon_Constraints(float a, float b, float c, float d) override;
    // Firing unless the weapons are locked; answers whether it fires.
    virtual bool Start_Firing();
    virtual void Stop_Firing();
    // Not firing, every weapon's trigger released and target dropped.
    virtual void Cease_Fire();
    // Turns toward a world point by at most one turn step (with limit), with the throttle
    // while the point is within that step or without limit; stopped otherwise.
    virtual void Turn_Toward(const Vector_3D& point, float throttle, bool limit);
    // As Turn_Toward, but a point behind is backed toward (the speed reversed) and the unit
    // is always unpinned.
    virtual void Turn_Toward_Point(const Vector_3D& point, float speed, bool limit);
    // Hands the pilot an attack on, or the defence of, the target (not null, active, not this
    // unit).
    virtual void Order_Attack(Scene_Object* target);
    virtual void Order_Defend(Scene_Object* target);
    // One behaviour with Step_Timed_Order.
    virtual Timed_Order* Step_Timed_Order_2(Timed_Order* order, double time_step);
    // Destroyed, as by a fatal hit.
    virtual void Destroy();
    // Back to life: hit points, weapons, stats and detection from the loadout, speeds.
    virtual void Restore();
    virtual void Repair_Finished();
    virtual void Repair_Fire_Control();
    virtual void Repair_Sensors();
    virtual bool Can_Turn();
    virtual bool Can_Move();
    virtual Matrix_4x3* Copy_World_Matrix(Matrix_4x3* out);
    virtual void Pin_Position(const Vector_3D& point);
    void Unpin_Position() override;
    virtual void Clear_AI_Alert();
    // Tells the linked objects and drops every weapon's target.
    virtual void Release_Targets();
    // The weapon array made again from the compiled loadout record (nothing without one, or
    // while rebuilding is not allowed).
    void Rebuild_Weapons();
    // The weapon becomes the frame's next sibling (that link holds one reference to it) and
    // names the frame as its parent.
    static void Hang_Weapon(Hierarchy_Object* frame, Hierarchy_Object* weapon);
    // Takes a hung weapon (or joint) out of the sibling chain of the frame it hangs after and
    // answers that frame (null when it hung nowhere); the frame's reference is released, so the
    // caller must hold one.
    static Hierarchy_Object* Unhang_Weapon(Hierarchy_Object* weapon);
    // Counts the weapon of a slot by its hard point (an "HP1" weapon gets the hard-point aim
    // limits; after the first slot it is a spare; a "GRE" weapon is stored; any other whose
    // frame exists, while no spare is counted, is mounted) and answers the frame a mounted
    // weapon hangs from (null for the others).
    Hierarchy_Object* Count_Hard_Point(int slot, Weapon* weapon, Keyword_Token hard_point);

    // What the script built-ins do to the unit.
    float Max_Speed() const override;
    void Set_Throttle(float throttle) override;
    void Pause_Path(float time) override;
    void Set_Forward_Stick_Lock(bool locked) override;
    void Pin_Position() override;
    void Set_Weapons_Locked(bool locked) override;
    void Set_Free_Range(bool on, float range) override;
    void Set_Rotation(float x, float y, float z) override;

    // Turn rate from Maneuverabilty (limited to -4..3): (value + 5) x 0.3926991 per second.
    void Update_Turn_Rate();
    // An upper-case copy of the text (null: no label).
    void Set_Label(const char* text);
    const char* Get_Label() const { return Label ? Label->c_str() : nullptr; }
    void Set_Targeting_ID(int32_t id) { Targeting_ID = id; }
    // Radians; the world file keeps them (in degrees). They do not turn the unit.
    void Set_Rotation_Angles(double x, double y, double z);
    void Get_Rotation_Angles(double* x, double* y, double* z) const;
    // Each animated frame's player evaluates its pose at the fraction, into the frame's matrix
    // when write_pose is set.
    void Pose_Parts(float fraction, bool write_pose);
    // Asks the animation controller, when there is one, for the animation of that index.
    void Start_Animation(int index, int value);
    // The value word of every frame's player that is not stopped.
    void Set_Part_Player_Values(float value);
    // The player of the first animated frame from frame down (first child first, then next
    // siblings) and that frame's depth; null and the depth reached when there is none.
    Animation_Player* Find_Animated_Frame(Hierarchy_Object* frame, int* depth);
    // Records the frames "za", "za1" .. "za7" to spin.
    void Find_Spinning_Frames();
    // Releases the contacts and stops the unit.
    void Release_Contacts();
    // Adds to the pending push, or starts one.
    void Add_Push(double dx, double dy, double dz) override;
    // The AI name as text (at most eight characters).
    std::string Get_AI_Name() const;
    // The first eight characters of text, when it begins with a letter; else nothing changes.
    void Set_AI_Name(const char* text);
    Weapon* Current_Weapon_Object() const;
    // The index-th pair of the unit's collision segment points; false past its segment count.
    bool Get_Collision_Segment(int index, Vector_3D* a, Vector_3D* b) const;
    // The hits the unit's weapons dealt count toward its pilot's damage total and hit ratio.
    void Count_Damage_Dealt(Packed_Damage damage);
    // One repair step toward the loadout record: weapons mended, armour and movement up by one,
    // the perks back; the damage level cleared.
    void Repair_Step();
    // The damage effect of a kind on the unit (kind 0 for the user's unit or an unknown kind).
    void Start_Damage_Effect(int kind);
    void Stop_Damage_Effect();
    // 0 stops the damage effect; 1 and 2 start the severe and the light one.
    void Set_Damage_Level(int level);
    // Whether the second linked object's display is ready (true without a display record).
    bool Linked_Display_Ready() const;

    Linked_List* Contacts = nullptr;  // owned; one reference per contact
    int32_t Contacts_Changed = 0;
    std::optional<std::string> Label;
    int32_t Targeting_ID = -1;
    Animation_Controller* Animations = nullptr;  // one reference, or null
    float Commanded_Speed = 0;
    float Turn_Value = 0, Side_Value = 0;
    uint8_t Applied_Hidden = 0, Hidden_Byte = 0;
    float Turn_Rate = 0;
    float Turn_Step = 0;
    float Maximum_Speed = 0;
    float Agility = 0;
    float Drag_Factor = 0;
    float Turn_Cap = 0;
    Spinning_Frame Spinning_Frames[UNIT_SPINNING_FRAMES];
    uint8_t Any_Spinning_Frame = 0;
    Vector_3D Segment_Starts[UNIT_COLLISION_SEGMENTS];
    Vector_3D Segment_Ends[UNIT_COLLISION_SEGMENTS];
    int32_t Segment_Count = 1;
    int32_t Movement_Mode = 0;
    Second_Order_Filter Speed_Filter;  // its output is the current speed
    Vector_3D Force;
    int32_t Force_Pending = 0;
    int32_t Hard_Point_Count = 0, Mounted_Count = 0, Stored_Count = 0, Spare_Count = 0;
    int32_t Current_Weapon = 0, Stored_Weapon = 0;  // 1-based
    Weapon** Weapons = nullptr;  // UNIT_WEAPON_SLOTS slots (one reference each) or null
    // The definitions Rebuild_Weapons builds from; not owned; nothing in these programs sets
    // them.
    const Compiled_Weapon_Definition* Compiled_Weapons = nullptr;
    int32_t Compiled_Weapon_Count = 0;
    float Aim_Factor = 1.0f;
    Vector_3D Drive;
    double Rotation_Angles[3] = {0, 0, 0};
    // 1 for the moving object types (72, 78, 79 and 80), set by the world reader.
    uint8_t Mobile = 0;
    uint8_t Firing = 0;
    int32_t Max_Hit_Points = 0;
    int32_t* Loadout = nullptr;  // owned; nothing in these programs sets it
    int32_t Saved_Perks[2] = {0, 0};
    int32_t Damage_Level = 0;  // 0 none, 1 severe, 2 light
    int32_t Stats[UNIT_STAT_COUNT] = {};
    float Movement_Values[UNIT_MOVEMENT_VALUE_COUNT] = {};
    int32_t Detection[UNIT_DETECTION_COUNT] = {};
    int32_t Perks[2] = {0, 0};
    Second_Order_Filter Level_Gauge_Filter, Value_Gauge_Filter;
    Unit* Linked_Objects[2] = {nullptr, nullptr};   // not counted
    Unit_Display_Record* Display_Record = nullptr;  // not owned; shown by the unit linking it
    uint8_t Forward_Stick_Locked = 0;
    uint8_t Weapons_Locked = 0;
    uint8_t Pinned = 0;
    Vector_3D Pin_Point;
    uint16_t Weapon_Serial = 0;
    float Untrackable_Countdown = 0;
    // Sound emitters: three looping sounds, the generic hit sound and one more; then the hit
    // sounds of Unit_Hit_Sound_Names, made at each reset. One reference each, or null.
    Sound_Emitter* Sounds[5] = {};
    Sound_Emitter* Hit_Sounds[4] = {};
    int32_t Light_Effect = 0;     // effect instance number, 0 for none
    int32_t Damage_Effect = 0;    // effect instance number, 0 for none
    AI_Controller* AI = nullptr;  // one reference, or null
    Script* Program = nullptr;    // one reference, or null
    int32_t Unit_Type_Token = UNIT_DEFAULT_TYPE;
    char AI_Name[UNIT_AI_NAME_SIZE] = {};
    uint8_t Push_Pending = 0;
    Vector_3D Pending_Push;

protected:
    // Whether the unit should hide this frame (never, in these programs).
    virtual bool Hide_Test();

private:
    // The steps both constructors share before their reset: the filters and zeroed fields.
    void Init_Fields(uint8_t user_controlled);
    // Turns every enabled spinning frame about its own third axis.
    void Spin_Frames(double time_step);
    // The sound of a hit of that kind, when the unit has it.
    void Play_Hit_Sound(Packed_Damage damage);
};

// The hit-sound names a reset creates, in slot order.
extern const char* const Unit_Hit_Sound_Names[4];
