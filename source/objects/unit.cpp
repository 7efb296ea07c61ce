/*
 * Builds, resets and tears down a world object, and looks after its label, contacts, animated
 * frames, AI name and weapon in hand. Both constructors run Init_Fields, then Reset, then bring in
 * the data of their own source, and search for spinning frames last. Reset also works on a unit
 * already in use, giving up what it holds before making replacements. Reset and the destructor
 * share Release_Contacts, which needs the weapons and the AI controller, so both call it before
 * those are released.
 */
#include "objects/unit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "aisystem/script.h"
#include "objects/ai_controller.h"
#include "objects/animation_controller.h"
#include "objects/particle_manager.h"
#include "objects/path_follower.h"
#include "objects/sound_manager.h"
#include "objects/weapon.h"

// The index is the slot in Hit_Sounds. The last two slots name the same file, but Reset makes a
// sound for each.
const char* const Unit_Hit_Sound_Names[4] = {"laserhit.wav", "vrnhand1.wav", "wpnmele1.wav",
                                             "wpnmele1.wav"};

namespace {

// Reset defaults.
constexpr int32_t DEFAULT_HIT_POINTS = 10;
// In Unit_Stat order, so Maneuverabilty starts at 1 and Movement1 at 8; Reset derives the turn
// rate, maximum speed and agility from these.
constexpr int32_t DEFAULT_STATS[UNIT_STAT_COUNT] = {3, 2, 16, 7, 1, 8, 15};
constexpr int32_t DEFAULT_DETECTION = 10000;
// Turning: one eighth of a half turn per step of Maneuverabilty.
constexpr float TURN_RATE_STEP = 0.3926991f;
// The limits keep the turn rate positive: -4 gives one step and 3 gives eight, about half a turn
// per second.
constexpr int MANEUVERABILTY_MIN = -4, MANEUVERABILTY_MAX = 3;
// A piece of a composite turns a quarter turn per second.
constexpr float PIECE_TURN_RATE = 1.5707964f;
constexpr float SPIN_RATE = 0.75f;
constexpr uint32_t SPINNING_LAYER_BITS = 0x10010000;
// The frames of a model that are posed at most.
constexpr int POSE_FRAME_LIMIT = 4096;

// Also clears the filter's history. In the calls below the gain equals 1 + a1 + a2, for example 1
// - 0.9 = 0.1.
void Set_Filter(Second_Order_Filter& filter, double a1, double a2, double gain) {
    filter.a1 = a1;
    filter.a2 = a2;
    filter.gain = gain;
    filter.y1 = filter.y2 = 0;
}

}  // namespace

void Unit::Init_Fields(uint8_t user_controlled) {
    Set_Filter(Speed_Filter, -0.9, 0, 0.1);
    Set_Filter(Level_Gauge_Filter, -0.75, 0, 0.25);
    Set_Filter(Value_Gauge_Filter, -0.75, 0, 0.25);
    Drive = Vector_3D();
    for (double& angle : Rotation_Angles) angle = 0;
    Saved_Perks[0] = Saved_Perks[1] = 0;
    // Before the reset, which reads it (the hit sounds take it as their flag).
    User_Controlled = user_controlled;
}

Unit::Unit(const char* definition_name, uint8_t user_controlled, const void* compiled_definition,
           int32_t compiled_size) {
    // Must come before Reset, which creates the hit sounds with the User_Controlled flag set
    // there.
    Init_Fields(user_controlled);
    // Reset is virtual, but during construction the call reaches Unit's own version, even when a
    // derived class overrides it.
    Reset(definition_name);
    // A compiled definition is the game's form; these programs keep the reset values for it.
    if (!compiled_definition && compiled_size == 0) Load();
    // The frames are looked up by name, so this has to wait until Load has brought in the
    // geometry.
    Find_Spinning_Frames();
}

Unit::Unit(Hierarchy_Object* frame, uint8_t user_controlled) {
    Init_Fields(user_controlled);
    Reset(frame->Name);
    Hierarchy_Object::Get_Frame_Matrix(&Matrix, frame, nullptr);
    int levels = frame->Level_Count();
    // Levels count from 1. The source frame is switched through its levels so that the geometry of
    // each can be read, and afterwards both objects are set back to level 1.
    for (int level = 1; level <= levels; ++level) {
        frame->Select_Level_All(level);
        Set_Geometry(frame->Get_Geometry(), level);
    }
    frame->Select_Level_All(1);
    Select_Level_All(1);
    if (frame->Controller) Set_Controller(frame->Controller);
    Vector_3D centre;
    frame->Get_Bounding_Box(&centre);
    double radius = frame->Get_Bounding_Radius(&centre);
    Set_Bounding_Sphere(static_cast<float>(centre.x), static_cast<float>(centre.y),
                        static_cast<float>(centre.z), static_cast<float>(radius));
    // Replaces the rate Reset worked out from the default stats, so it has to follow that call.
    Turn_Rate = PIECE_TURN_RATE;
    Aim_Factor = 1.0f;
    Movement_Mode = 0;
    Flags = frame->Flags;
    // Copied before the search below, which adds its own bits to Layer_Flags; the other way round
    // the copy would wipe them out.
    Layer_Flags = frame->Layer_Flags;
    Find_Spinning_Frames();
}

Unit::~Unit() {
    // Comes first because it ceases fire and resets the AI's path follower, which needs the
    // weapons and the controller to exist still.
    Release_Contacts();
    delete Contacts;
    Contacts = nullptr;
    Release_Reference(AI);
    Label.reset();
    Release_Reference(Program);
    if (Weapons) {
        for (int i = 0; i < UNIT_WEAPON_SLOTS; ++i) Release_Reference(Weapons[i]);
        delete[] Weapons;
        Weapons = nullptr;
    }
    for (Sound_Emitter*& sound : Sounds) Release_Reference(sound);
    for (Sound_Emitter*& sound : Hit_Sounds) Release_Reference(sound);
    Release_Reference(Animations);
    // Loadout is given back with free, so whatever fills it has to allocate it with malloc, not
    // new.
    std::free(Loadout);
    Loadout = nullptr;
    // These point at frames of the unit's own tree and hold no reference, so they are just
    // cleared.
    for (Spinning_Frame& spinning : Spinning_Frames) spinning = Spinning_Frame();
    // Killing the one light instance removes all the unit's lights.
    if (Light_Effect) Kill_Effect(Light_Effect);
    Light_Effect = 0;
    if (Damage_Effect) Kill_Effect(Damage_Effect);
    Damage_Effect = 0;
}

void Unit::Reset(const char* definition_name) {
    Reset_Base(definition_name);
    Hit_Points = DEFAULT_HIT_POINTS;
    Max_Hit_Points = DEFAULT_HIT_POINTS;
    Hidden_Byte = Applied_Hidden = 0;
    for (double& angle : Rotation_Angles) angle = 0;
    Set_Label("Unit");
    Targeting_ID = -1;
    if (Contacts) {
        // Runs while the old AI controller and weapons are still in place. It empties the list,
        // which is then deleted and made anew.
        Release_Contacts();
        delete Contacts;
    }
    // The non-throwing new can leave this null, and likewise AI below, so code using either
    // pointer has to test it first.
    Contacts = new (std::nothrow) Linked_List;
    Contacts_Changed = 0;
    Release_Reference(AI);
    AI = new (std::nothrow) AI_Controller;
    Release_Reference(Program);
    Release_Reference(Animations);
    Unit_Type_Token = UNIT_DEFAULT_TYPE;
    Commanded_Speed = Turn_Value = Side_Value = Turn_Step = Drag_Factor = Turn_Cap = 0;
    std::copy(std::begin(DEFAULT_STATS), std::end(DEFAULT_STATS), Stats);
    Movement_Values[MOVE_MAX_WALK_SPEED] = 0;
    Movement_Values[MOVE_MAX_RUN_SPEED] = 0;
    std::fill(std::begin(Detection), std::end(Detection), DEFAULT_DETECTION);
    // With the default stats this is 8 x 6 x 0.278 = 13.344, and the agility below is 0.01 + 0.08
    // = 0.09. Both need the stats copied above.
    Maximum_Speed = static_cast<float>(Stats[STAT_MOVEMENT1] * 6 * 0.278);
    Agility = static_cast<float>(Stats[STAT_MANEUVERABILTY] * 0.01 + 0.08);
    Update_Turn_Rate();
    if (Weapons) {
        for (int i = 0; i < UNIT_WEAPON_SLOTS; ++i) Release_Reference(Weapons[i]);
        delete[] Weapons;
        Weapons = nullptr;
    }
    Hard_Point_Count = Mounted_Count = Stored_Count = Spare_Count = 0;
    // Weapon numbers count from 1, so 0 means that no weapon is in hand.
    Current_Weapon = Stored_Weapon = 0;
    Weapon_Serial = 0;
    Firing = Mobile = Weapons_Locked = Forward_Stick_Locked = Pinned = 0;
    Force = Vector_3D();
    Force_Pending = 0;
    Damage_Level = 0;
    std::free(Loadout);
    Loadout = nullptr;
    Owner = nullptr;
    for (Sound_Emitter*& sound : Sounds) Release_Reference(sound);
    for (int i = 0; i < 4; ++i) {
        Release_Reference(Hit_Sounds[i]);
        Hit_Sounds[i] = Sound_Manager::Create_Sound(Unit_Hit_Sound_Names[i], User_Controlled);
    }
    Linked_Objects[0] = Linked_Objects[1] = nullptr;
    Untrackable_Countdown = 0;
    Damage_Effect = 0;
    Light_Effect = 0;
    Movement_Mode = 0;
    Aim_Factor = 1.0f;
    Segment_Count = 1;
}

void Unit::Update_Turn_Rate() {
    // A value of 1 gives (1 + 5) x 0.3926991, about 2.36 radians per second; a value of 9 is cut
    // to 3 and gives about 3.14.
    int value = std::clamp(Stats[STAT_MANEUVERABILTY], MANEUVERABILTY_MIN, MANEUVERABILTY_MAX);
    Turn_Rate = static_cast<float>(value + 5) * TURN_RATE_STEP;
    Turn_Step = 0;
}

void Unit::Set_Label(const char* text) {
    Label.reset();
    if (!text) return;
    std::string upper(text);
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char above 127 can have.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Label = std::move(upper);
}

void Unit::Set_Rotation_Angles(double x, double y, double z) {
    Rotation_Angles[0] = x;
    Rotation_Angles[1] = y;
    Rotation_Angles[2] = z;
}

void Unit::Get_Rotation_Angles(double* x, double* y, double* z) const {
    *x = Rotation_Angles[0];
    *y = Rotation_Angles[1];
    *z = Rotation_Angles[2];
}

void Unit::Follow_Pose(const Matrix_4x3*, double, double) {}

void Unit::Set_Owner(Unit_Base* owner) {
    Owner = owner;
    // The controller keeps its own copy of the owner. Reset makes a new controller and clears
    // Owner, so the owner has to be set again after a reset.
    if (AI) AI->Owner = owner;
}

int32_t Unit::Get_Armor() { return Stats[STAT_ARMOR]; }

void Unit::Fill_Status_Record(Unit_Status_Record*, uint32_t, uint32_t, int, int, int) {}

// Changes the flag alone; the hit sounds keep the value they were created with until the next
// Reset.
void Unit::Set_User_Controlled(uint8_t flag) { User_Controlled = flag; }

void Unit::On_Animation_Event(int) {}

void Unit::Clear_AI_Alert() {
    if (AI) AI->Alert_Word = 0;
}

void Unit::Pose_Parts(float fraction, bool write_pose) {
    for (Hierarchy_Object* frame : Frame_List(nullptr, POSE_FRAME_LIMIT)) {
        // Frames without a player are not animated and keep their matrix.
        if (!frame->Player) continue;
        if (write_pose) frame->Player->Evaluate_Moving(frame->Matrix, fraction);
        else frame->Player->Evaluate(fraction);
    }
}

void Unit::Start_Animation(int index, int value) {
    if (Animations) Animations->Switch_Animation(this, index, 0, value);
}

void Unit::Set_Part_Player_Values(float value) {
    for (Hierarchy_Object* frame : Frame_List(nullptr, POSE_FRAME_LIMIT)) {
        Animation_Player* player = frame->Player;
        // A stopped player keeps its old speed.
        if (player && !player->Stopped) player->Speed = value;
    }
}

// Frame's own siblings are searched too, at depth 0. A null frame gives null and a depth of 0.
Animation_Player* Unit::Find_Animated_Frame(Hierarchy_Object* frame, int* depth) {
    // Depth first, children before siblings, as an explicit stack of (frame, depth).
    std::vector<std::pair<Hierarchy_Object*, int>> pending;
    int reached = 0;
    if (frame) pending.emplace_back(frame, 0);
    while (!pending.empty()) {
        auto [at, level] = pending.back();
        pending.pop_back();
        reached = std::max(reached, level);
        if (at->Player) {
            if (depth) *depth = level;
            return at->Player;
        }
        // The sibling is pushed before the child because the last entry pushed is taken first. For
        // a root with a child and a sibling, the order is root, child, sibling.
        if (at->Next_Sibling) pending.emplace_back(at->Next_Sibling, level);
        if (at->First_Child) pending.emplace_back(at->First_Child, level + 1);
    }
    if (depth) *depth = reached;
    return nullptr;
}

void Unit::Find_Spinning_Frames() {
    // "za", then "za1", "za2" and on.
    char names[UNIT_SPINNING_FRAMES][16];
    const char* suffixes[UNIT_SPINNING_FRAMES];
    for (int i = 0; i < UNIT_SPINNING_FRAMES; ++i) {
        if (i == 0) std::snprintf(names[i], sizeof names[i], "za");
        else std::snprintf(names[i], sizeof names[i], "za%d", i);
        suffixes[i] = names[i];
    }
    // One entry for each name, null where the tree has no such frame.
    Hierarchy_Object* found[UNIT_SPINNING_FRAMES];
    Find_Frames(suffixes, found);
    int slot = 0;
    for (Hierarchy_Object* frame : found) {
        if (!frame) continue;
        // The slot advances only for frames that exist, so the used slots stay together: with just
        // "za" and "za3" present, they take slots 0 and 1.
        Spinning_Frames[slot++] = Spinning_Frame{frame, SPIN_RATE, 1};
        Any_Spinning_Frame = 1;
        Layer_Flags |= SPINNING_LAYER_BITS;
    }
}

void Unit::Release_Contacts() {
    Cease_Fire();
    if (Contacts) {
        // The list holds plain pointers, so each contact's reference is given back before Clear
        // forgets them. The empty list itself stays for further use.
        for (void** item = Contacts->First(); item; item = Contacts->Next())
            static_cast<Ref_Object*>(*item)->Release();
        Contacts->Clear();
    }
    Contacts_Changed = 0;
    if (AI && AI->Follower) AI->Follower->Reset();
    // Zero steering and zero throttle, so the unit does not go on with its last command.
    Compute_Movement(0, 0);
}

void Unit::Add_Push(double dx, double dy, double dz) {
    // Pushes add up while one is pending: (1, 0, 0) and then (0, 2, 0) leave (1, 2, 0). Without
    // one pending, the old vector is stale and is replaced.
    if (Push_Pending) {
        Pending_Push.x += dx;
        Pending_Push.y += dy;
        Pending_Push.z += dz;
        return;
    }
    Pending_Push = Vector_3D(dx, dy, dz);
    Push_Pending = 1;
}

std::string Unit::Get_AI_Name() const {
    // The scan stops at the array's size because a name of eight characters has no terminating
    // zero.
    size_t length = 0;
    while (length < UNIT_AI_NAME_SIZE && AI_Name[length]) ++length;
    return std::string(AI_Name, length);
}

void Unit::Set_AI_Name(const char* text) {
    // Null, empty text or text that does not begin with a letter leaves the present name as it is.
    if (!text || !std::isalpha(static_cast<unsigned char>(text[0]))) return;
    size_t i = 0;
    for (; i < UNIT_AI_NAME_SIZE && text[i]; ++i) AI_Name[i] = text[i];
    // Zeros fill the rest so that no tail of a longer earlier name remains. "Guard" is followed by
    // three zeros, while "Commander" is cut to "Commande".
    for (; i < UNIT_AI_NAME_SIZE; ++i) AI_Name[i] = 0;
}

Weapon* Unit::Current_Weapon_Object() const {
    // Current_Weapon counts from 1 and the array from 0. Number 0, a number past the hard points
    // or a missing array gives null, so callers must test the result.
    if (!Weapons || Current_Weapon < 1 || Current_Weapon > Hard_Point_Count) return nullptr;
    return Weapons[Current_Weapon - 1];
}
