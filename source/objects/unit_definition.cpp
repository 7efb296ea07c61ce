// The object definition reader (*.stf): a unit's geometry and levels of detail, damage
// hierarchy, detection values, stats, hard points and weapons, sounds, animation script, script
// program, hit points and targeting id, read from the keywords of the object definition table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "aisystem/script.h"
#include "objects/animation_controller.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "objects/weapon_factory.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "render/geometry_resource.h"
#include "util/directory_cache.h"
#include "util/fileio.h"
#include "util/keyword_tables.h"
#include "util/object_definition_tokens.h"
#include "util/text_file.h"

namespace {

// Words and file names are read into buffers of this size (127 characters and the end).
constexpr size_t VALUE_SIZE = 128;
// Levels of detail an "Alternate_Geometry" section gives.
constexpr int ALTERNATE_LEVELS = 3;
// Aim factor: (FireControl + 5) eighths, within these limits.
constexpr float AIM_FACTOR_MIN = 0.05f, AIM_FACTOR_MAX = 1.0f;

const Keyword_Table& Object_Table() { return Object_Keyword_Table(); }

void Show_Message(const std::string& text) { Message_Box(nullptr, text.c_str(), nullptr, MB_OK); }

// Callers multiply in 64 bits and narrow here: 300000000 times 10 becomes 2147483647 instead of
// wrapping to another value.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// int(value), toward zero; values beyond the int range stop at its ends, NaN gives 0.
int32_t Truncate(float value) {
    // NaN has to be caught first, because clamping does not remove it and converting it to an
    // integer is undefined.
    if (std::isnan(value)) return 0;
    // A double holds both int32_t limits exactly; a float would round the upper one to 2147483648,
    // which is already out of range.
    double limited = std::clamp(static_cast<double>(value),
                                static_cast<double>(std::numeric_limits<int32_t>::min()),
                                static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(limited);
}

// Detection uses the index from the keyword table directly as an index into the unit's array, so
// the two counts must agree.
static_assert(UNIT_DETECTION_COUNT == OBJECT_DETECTION_COUNT);

// Reads the definition in one pass, writing straight into the unit. Each section method consumes
// its own words, and the flags carry what later sections depend on. Order in the file matters:
// damage parts are looked up among frames that exist already, so geometry has to come before them.
class Definition_Reader {
public:
    Definition_Reader(Unit& unit, Text_File& file) : unit(unit), file(file) {}

    void Read() {
        while (Keyword_Token token = Next()) {
            switch (token) {
            case OBJECT_TOKEN_GEOMETRY_FILES: Geometry_Files(); break;
            case OBJECT_TOKEN_ALTERNATE_GEOMETRY: Alternate_Geometry(); break;
            case OBJECT_TOKEN_DAMAGE_HIERARCHY: Damage_Hierarchy(); break;
            case OBJECT_TOKEN_DETECTION: Detection(); break;
            case OBJECT_TOKEN_STATS: Stats(); break;
            case OBJECT_TOKEN_HARD_POINT: Hard_Point(); break;
            case OBJECT_TOKEN_SOUND_FILE: Sound_File(); break;
            case OBJECT_TOKEN_ANIMATIONS_SCRIPT: Animations_Script(); break;
            case OBJECT_TOKEN_SCRIPT_FILE: Script_File(); break;
            case OBJECT_TOKEN_DAMAGES: Damages(); break;
            // A repeated keyword replaces the earlier id, and a failed scan leaves the value as it
            // was.
            case OBJECT_TOKEN_TARGETING_ID: file.Scan("%d", &targeting_id); break;
            default: break;  // keywords that mean something only inside a section
            }
        }
    }

    int32_t Targeting_ID() const { return targeting_id; }

private:
    Keyword_Token Next() { return Object_Table().Next_Token(file); }
    // The tokens of a section's body up to its "}" or the end of the file.
    Keyword_Token Next_In_Section() {
        // The closing brace is consumed and turned into 0, so a section loop ends the same way at
        // its brace as at the end of the file, and the top-level loop goes on after the section.
        Keyword_Token token = Next();
        return token == OBJECT_TOKEN_CLOSE_BRACE ? 0 : token;
    }
    std::string Read_Value() {
        char value[VALUE_SIZE];
        Keyword_Table::Read_Value(file, value, sizeof value);
        return value;
    }
    std::string Read_Word() {
        // Starts empty so that a failed scan gives an empty string rather than uninitialized
        // characters.
        char word[VALUE_SIZE] = "";
        file.Scan("%127s", word);
        return word;
    }
    // "%s = %i": a word, an equals sign and an integer (0 when it cannot be read).
    int Read_Named_Int() {
        char word[VALUE_SIZE];
        int value = 0;
        // The word must be scanned to reach the number, but its text is not checked, so callers
        // rely on the order of entries and not on their names.
        file.Scan("%127s = %i", word, &value);
        return value;
    }
    std::string Name() const { return unit.Name ? unit.Name : ""; }

    // Builds the unit's frames from the model of that file, as level 1. A unit builds its frames
    // once: a later geometry would be built over frames that others (weapons, damage parts)
    // already refer to.
    void Build_From(const std::string& file_name) {
        // Without a resource or a tree the unit keeps the frames it has, and no message is shown
        // here. A resource that was obtained is released whether or not its tree was used.
        Geometry_Resource_Six* resource = Get_Geometry(Object_Directory, file_name.c_str());
        if (!resource) return;
        if (resource->Tree) {
            if (frames_built)
                Show_Message(Format_String("%s: second geometry ignored.", Name().c_str()));
            else {
                unit.Build(resource->Tree);
                frames_built = true;
            }
        }
        resource->Release();
    }

    void Apply_Level(const std::string& file_name, int level) {
        Geometry_Resource_Six* resource = Get_Geometry(Object_Directory, file_name.c_str());
        if (!resource) return;
        // Applies a further model to the unit at the given level, where Build_From creates the
        // frames; it therefore has to run after the first model was built.
        if (resource->Tree) unit.Apply_Model_Tree(resource->Tree, level);
        resource->Release();
    }

    void Geometry_Files() {
        // Records that a geometry section was met, not that its model loaded; Damage_Hierarchy
        // tests this flag before it reads its parts.
        geometry_given = true;
        Next();  // the "{"
        char word[VALUE_SIZE];
        float unused = 0;
        // The word and its number are read only to move the file on to the model's name.
        file.Scan("%127s = %f", word, &unused);
        std::string file_name = Read_Value();
        Next();  // the "}"
        Build_From(file_name);
    }

    void Alternate_Geometry() {
        geometry_given = true;
        Next();  // the "{"
        std::string names[ALTERNATE_LEVELS];
        int count = 0;
        bool refused = false;
        while (Keyword_Token token = Next_In_Section()) {
            if (token == OBJECT_TOKEN_ALG) {
                std::string name = Read_Word();
                // Extra names are still read off the file, so a fourth one sets the refusal flag
                // without being taken for a keyword.
                if (count < ALTERNATE_LEVELS) names[count++] = name;
                else refused = true;
            } else if (token == OBJECT_TOKEN_MAX_RADIUS) {
                float unused = 0;
                file.Scan("%f", &unused);
            }
        }
        if (refused)
            Show_Message(
                Format_String("%s: more than %d levels of detail; the extra ones are ignored.",
                              Name().c_str(), ALTERNATE_LEVELS));
        if (count == 0) return;  // names no geometry: nothing to build
        Build_From(names[0]);
        // Levels count from 1 and the first name was built as level 1, so names[1] becomes level 2
        // and names[2] level 3.
        for (int i = 1; i < count; ++i) Apply_Level(names[i], i + 1);
        // Starts the unit at level 1 after the other levels have been applied.
        unit.Select_Level_All(1);
    }

    void Damage_Hierarchy() {
        if (!geometry_given) {
            // The section's words are left to the top-level loop, which skips them.
            Show_Message("DAMAGE HIERARCHY without geometry");
            return;
        }
        Next();  // the "{"
        while (Keyword_Token token = Next_In_Section()) {
            if (token != OBJECT_TOKEN_PART) continue;
            char frame_name[VALUE_SIZE] = "";
            int factor = 0, part = 0;
            // A line with only a frame name is accepted, with factor and part left at 0; the
            // section is abandoned only when not even the name can be read.
            if (file.Scan("%127s %i %i", frame_name, &factor, &part) < 1) break;
            Hierarchy_Object* frame = unit.Find_Frame(frame_name);
            if (!frame) {
                Show_Message("unknown DAMAGE HIERARCHY");
                continue;
            }
            // Replaces just the two bit fields and keeps the frame's other flags. The factor keeps
            // 3 bits and the part 6, so a factor of 9 is stored as 1 and a part of 64 as 0.
            frame->Flags = (frame->Flags & ~(SCENE_DAMAGE_FACTOR_MASK | SCENE_HIT_PART_MASK)) |
                           ((static_cast<uint32_t>(factor) & 7u) << SCENE_DAMAGE_FACTOR_SHIFT) |
                           ((static_cast<uint32_t>(part) & 63u) << SCENE_HIT_PART_SHIFT);
        }
    }

    void Detection() {
        Next();  // the "{"
        while (Keyword_Token token = Next_In_Section()) {
            int slot = Object_Detection_Index(token);
            // A negative index marks a token that is no detection keyword, so it is passed over.
            if (slot < 0) continue;
            float value = 0;
            file.Scan(" = %f", &value);
            // Stored as an integer in ten-thousandths: 0.5 becomes 5000. A value that cannot be
            // read is stored as 0.
            unit.Detection[slot] = Truncate(value * 10000.0f);
        }
    }

    void Stats() {
        Next();  // the "{"
        while (Keyword_Token token = Next_In_Section()) {
            switch (token) {
            case OBJECT_TOKEN_SENSORS: Stat(STAT_SENSORS, 1); break;
            case OBJECT_TOKEN_FIRE_CONTROL: Stat(STAT_FIRE_CONTROL, 1); break;
            // Armor is the one stat stored at ten times its written value, so 12 in the file
            // becomes 120.
            case OBJECT_TOKEN_ARMOR: Stat(STAT_ARMOR, 10); break;
            case OBJECT_TOKEN_SIZE: Stat(STAT_SIZE, 1); break;
            case OBJECT_TOKEN_MANEUVERABILTY: Stat(STAT_MANEUVERABILTY, 1); break;
            case OBJECT_TOKEN_MOVEMENT1: Stat(STAT_MOVEMENT1, 1); break;
            case OBJECT_TOKEN_MOVEMENT2: Stat(STAT_MOVEMENT2, 1); break;
            case OBJECT_TOKEN_MAX_WALK_SPEED: Movement(MOVE_MAX_WALK_SPEED); break;
            case OBJECT_TOKEN_MAX_RUN_SPEED: Movement(MOVE_MAX_RUN_SPEED); break;
            case OBJECT_TOKEN_LEFT_FOOT_SOUND: Movement(MOVE_LEFT_FOOT_SOUND); break;
            case OBJECT_TOKEN_RIGHT_FOOT_SOUND: Movement(MOVE_RIGHT_FOOT_SOUND); break;
            case OBJECT_TOKEN_PERKS_FLAWS: {
                unsigned first = 0, second = 0;
                // Two hexadecimal words; when only the first can be read, the second keeps its
                // earlier value.
                int read = file.Scan(" = %x %x", &first, &second);
                if (read >= 1) unit.Perks[0] = static_cast<int32_t>(first);
                if (read >= 2) unit.Perks[1] = static_cast<int32_t>(second);
                break;
            }
            default: break;
            }
        }
    }
    void Stat(int slot, int scale) {
        int value = 0;
        // The stat changes only after a successful read, so a malformed entry keeps the value the
        // unit had.
        if (file.Scan(" = %i", &value) == 1)
            unit.Stats[slot] = Saturate(static_cast<int64_t>(value) * scale);
    }
    void Movement(int slot) {
        float value = 0;
        if (file.Scan(" = %f", &value) == 1) unit.Movement_Values[slot] = value;
    }

    // The section gives the weapon count, then the initial weapon, then one entry per weapon:
    // hard-point keyword, weapon class and definition name. The weapons are created here, and
    // those for which a frame is found are hung in it.
    void Hard_Point() {
        Next();  // the "{"
        int count = Read_Named_Int();
        if (count == 0) return;
        if (unit.Weapons) {
            // The weapons already hang in the frames; the entries are skipped word by word.
            Show_Message(Format_String("%s: second hard-point section ignored.", Name().c_str()));
            return;
        }
        if (count < 0 || count > UNIT_WEAPON_SLOTS) {
            Show_Message(Format_String("%s: %d hard points; a unit holds 1 to %d weapons.",
                                       Name().c_str(), count, UNIT_WEAPON_SLOTS));
            // A negative count becomes 0 and ends the section, while one that is too large is cut
            // to the number of slots and reading goes on.
            count = std::clamp(count, 0, UNIT_WEAPON_SLOTS);
            if (count == 0) return;
        }
        // All slots are allocated and set to null whatever the count, because Repair_Step walks
        // the whole array and tests each slot.
        unit.Weapons = new Weapon* [UNIT_WEAPON_SLOTS] {};
        unit.Hard_Point_Count = count;
        int initial = Read_Named_Int();
        for (int slot = 0; slot < count; ++slot) {
            Keyword_Token hard_point = Next_In_Section();
            if (!hard_point) break;  // fewer entries than the count: the rest stay empty
            Keyword_Token weapon_class = Next();
            std::string definition = Read_Value();
            Weapon* weapon = Weapon_Factory(&unit, weapon_class, definition.c_str());
            if (!weapon) continue;  // no such class: the slot stays empty, nothing is counted
            unit.Weapons[slot] = weapon;
            // Without a frame the weapon still stays in its slot but hangs nowhere.
            if (Hierarchy_Object* frame = unit.Count_Hard_Point(slot, weapon, hard_point))
                Unit::Hang_Weapon(frame, weapon);
        }
        // Weapon numbers start at 1, and count is at least 1 here, so the bounds are ordered. With
        // three weapons an initial value of 0 becomes 1 and 7 becomes 3.
        unit.Current_Weapon = std::clamp(initial, 1, count);
        if (Weapon* selected = unit.Current_Weapon_Object()) selected->Select();
        if (unit.Stored_Count > 0) unit.Stored_Weapon = 1;
    }

    void Sound_File() {
        Next();  // the "{"
        // The name after a sound keyword must still be consumed, or the loop would try to read it
        // as a keyword.
        while (Keyword_Token token = Next_In_Section())
            if (Is_Object_Sound_Token(token)) Read_Value();  // sound names are not kept
    }

    void Animations_Script() {
        Next();  // the "{"
        std::string script = Read_Word();
        Next();  // the "}"
        // The unit holds one controller, so an earlier one is released before its pointer is
        // overwritten.
        if (unit.Animations) unit.Animations->Release();
        unit.Animations = new Animation_Controller(script.c_str());
    }

    void Script_File() {
        std::string name = Read_Value();
        // As with the animations, a second script replaces the first, whose reference is given up
        // beforehand.
        if (unit.Program) unit.Program->Release();
        unit.Program = new Script(name.c_str());
        unit.Program->Load();
    }

    void Damages() {
        Next();  // the "{"
        // The file gives tenths of the stored amount: 25 becomes 250 hit points. The current and
        // maximum values are set alike, so the unit starts undamaged.
        int32_t hit_points = Saturate(static_cast<int64_t>(Read_Named_Int()) * 10);
        unit.Hit_Points = hit_points;
        unit.Max_Hit_Points = hit_points;
    }

    Unit& unit;
    Text_File& file;
    bool geometry_given = false;
    bool frames_built = false;
    // Remains -1 when the definition gives no targeting id.
    int32_t targeting_id = -1;
};

}  // namespace

// Returns 0 with a message when there is no name or the file cannot be opened, and 1 once the file
// has been read, even if sections were missing or refused.
int Unit::Load() {
    Text_File file;
    if (!Name || !file.Open(Name)) {
        Show_Message(Format_String("%s not found.", Full_Path_Name(Name ? Name : "")));
        return 0;
    }
    Definition_Reader reader(*this, file);
    reader.Read();
    Targeting_ID = reader.Targeting_ID();
    // Comes after the reader so that the stats of the whole file are in place.
    Update_Turn_Rate();
    // Fire control 2 gives 7 eighths, or 0.875; from 3 upward the factor stays at 1, and at -5 or
    // below it stops at 0.05. Widening to 64 bits first keeps the addition from overflowing.
    float aim = static_cast<float>((static_cast<int64_t>(Stats[STAT_FIRE_CONTROL]) + 5) * 0.125);
    Aim_Factor = std::clamp(aim, AIM_FACTOR_MIN, AIM_FACTOR_MAX);
    return 1;
}
