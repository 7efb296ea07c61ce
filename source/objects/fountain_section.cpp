// The world file's "FountainSystem" section: the system's settings, its "Loadable" blocks and
// each fountain's "Fountain" block, read with the two fountain keyword tables and written with
// their texts in the section's fixed layout (the trailing spaces of the formats included).
#include <optional>
#include <string>

#include "aisystem/script.h"
#include "objects/fountain.h"
#include "objects/fountain_system.h"
#include "platform/format.h"
#include "util/keyword_table.h"
#include "util/keyword_tables.h"

namespace {

// The table is built once, on the first call, and each later read or write shares it.
const Keyword_Table& System_Keywords() {
    static const Keyword_Table table(Fountain_System_Keywords);
    return table;
}

// Kept apart from the system's table. Apart from its opening keyword, a fountain's block is
// matched against this one, and the team is stored as one of its tokens.
const Keyword_Table& Keywords() {
    static const Keyword_Table table(Fountain_Keywords);
    return table;
}

const char* System_Text(Keyword_Token token) { return System_Keywords().Keyword_Text(token); }
const char* Text(Keyword_Token token) { return Keywords().Keyword_Text(token); }

const char* Truth_Text(bool value) {
    return System_Text(value ? FOUNTAIN_SYSTEM_TOKEN_TRUE : FOUNTAIN_SYSTEM_TOKEN_FALSE);
}

// One white-space delimited word, whole, as "%s" reads it; none at the end of the file.
std::optional<std::string> Read_Word(Text_File& file) {
    // Held as an int so that the end mark -1 can be tested before the value is narrowed to a char.
    int c;
    while ((c = file.Get()) != -1 && Is_Text_Space(c)) {}
    if (c == -1) return std::nullopt;
    std::string word(1, char(c));
    while ((c = file.Get()) != -1 && !Is_Text_Space(c)) word += char(c);
    // The white space that ended the word goes back, so the next read starts right after the word.
    // At the end of the file there is nothing to put back.
    if (c != -1) file.Unget();
    return word;
}

// "%d" into value; the value stays when no number follows.
template <class Store>
void Read_Integer(Text_File& file, Store store) {
    // Has no value until the scan succeeds, so store runs only on a result of 1. A setting with
    // its number missing therefore keeps what the fountain or system already had.
    int value;
    if (file.Scan("%d", &value) == 1) store(value);
}

// "%f,%f,%f" into the three doubles; those not read keep their values.
void Read_Triple(Text_File& file, double (&out)[3]) {
    float value[3];
    // "%f" needs floats, so the numbers pass through a float array before they widen to double.
    // With "3.5,7" and no third number, read is 2: the first two doubles change and the third
    // stays. A result of zero or below copies nothing.
    const int read = file.Scan("%f,%f,%f", &value[0], &value[1], &value[2]);
    for (int i = 0; i < read; ++i) out[i] = value[i];
}

}  // namespace

const char* Fountain_Object_Type_Text(Keyword_Token object_type) {
    return System_Text(object_type);
}

// Keywords may come in almost any order, because each one only fills its own field and the
// orientation is rebuilt once after the loop. The order matters where two keywords touch the same
// field, as the flags and homogeneous ones do. Token 0 ends the loop as well as the closing brace,
// so a block that is cut short keeps what was read up to there.
void Fountain::Read(Text_File* file) {
    if (!file) return;
    // The block's first keyword, normally its "{".
    if (System_Keywords().Next_Token(*file) != 0) {
        for (Keyword_Token token;
             (token = Keywords().Next_Token(*file)) != 0 && token != FOUNTAIN_TOKEN_CLOSE_BRACE;) {
            switch (token) {
            case FOUNTAIN_TOKEN_NAME:
                if (auto word = Read_Word(*file)) Set_Name(word->c_str());
                break;
            // Goes straight into the translation row, which the Set_Rotation at the end leaves as
            // it is.
            case FOUNTAIN_TOKEN_POSITION: Read_Triple(*file, Orientation.m[3]); break;
            case FOUNTAIN_TOKEN_ROTATION: Read_Triple(*file, Rotation); break;
            case FOUNTAIN_TOKEN_TEAM_ID: Set_Team(Keywords().Next_Token(*file)); break;
            case FOUNTAIN_TOKEN_SCRIPT_FILE:
                // The reference that comes with the new script passes to Set_Script, so it is not
                // released here. A second script keyword in the block releases the first script.
                if (auto word = Read_Word(*file)) Set_Script(new Script(word->c_str()));
                break;
            case FOUNTAIN_TOKEN_MAX_LIVING:
                // The counts go through the setters, so the file is held to the same limits as any
                // other caller: a living count of 40 becomes 16 and 0 becomes 1, while a batch
                // size of 9 or a spawn mode of 3 is ignored and the earlier value stays.
                Read_Integer(*file, [&](int v) { Set_Max_Living(v); });
                break;
            case FOUNTAIN_TOKEN_SPAWN_MODE:
                Read_Integer(*file, [&](int v) { Set_Spawn_Mode(v); });
                break;
            case FOUNTAIN_TOKEN_MAX_OUTPUT:
                Read_Integer(*file, [&](int v) { Set_Max_Output(v); });
                break;
            case FOUNTAIN_TOKEN_BATCH_SIZE:
                Read_Integer(*file, [&](int v) { Set_Batch_Size(v); });
                break;
            case FOUNTAIN_TOKEN_ACTIVE:
                Set_Active(Keywords().Next_Token(*file) == FOUNTAIN_TOKEN_TRUE);
                break;
            case FOUNTAIN_TOKEN_HOMOGENEOUS: {
                const bool homogeneous = Keywords().Next_Token(*file) == FOUNTAIN_TOKEN_TRUE;
                // Replaces the lowest byte only and leaves the invisible spawn byte alone. From
                // the default 0x101, a false word gives 0x100 and a true word gives 0x101 again.
                Flags = (Flags & ~0xFFu) | (homogeneous ? FOUNTAIN_FLAG_HOMOGENEOUS : 0);
                break;
            }
            case FOUNTAIN_TOKEN_FLAGS:
                // Overwrites the whole word, so it also replaces what an earlier homogeneous
                // keyword set, while a later one still changes the lowest byte.
                Read_Integer(*file, [&](int v) { Flags = uint32_t(v); });
                break;
            case FOUNTAIN_TOKEN_LOAD_INDEX:
                // The answer is not needed: a repeated index is already held, and any index after
                // the sixteenth is dropped.
                Read_Integer(*file, [&](int v) { Add_Load_Index(v); });
                break;
            // Scanned straight into the field, so the default from the constructor stays when no
            // number follows.
            case FOUNTAIN_TOKEN_MIN_MAGIC: file->Scan("%f", &Min_Magic); break;
            case FOUNTAIN_TOKEN_MAX_MAGIC: file->Scan("%f", &Max_Magic); break;
            case FOUNTAIN_TOKEN_KILL_DISTANCE: file->Scan("%f", &Kill_Distance); break;
            default: break;  // "WalkableGraph:" and the rest carry nothing for a fountain
            }
        }
    }
    // Runs even when the block had no keyword at all, so the rotation rows always agree with the
    // stored angles when the read ends.
    Set_Rotation(Rotation[0], Rotation[1], Rotation[2]);
}

// Emits the keywords that Read understands, one to a line. The homogeneous setting has no line of
// its own, since the flags word carries it.
void Fountain::Write(FILE* file) const {
    if (!file) return;
    Format_File(file, "\t%s\n\t%s \n", Text(FOUNTAIN_TOKEN_FOUNTAIN),
                Text(FOUNTAIN_TOKEN_OPEN_BRACE));
    Format_File(file, "\t\t%s\t%s \n", Text(FOUNTAIN_TOKEN_ACTIVE),
                Text(Active ? FOUNTAIN_TOKEN_TRUE : FOUNTAIN_TOKEN_FALSE));
    const std::pair<Keyword_Token, uint16_t> counts[] = {{FOUNTAIN_TOKEN_SPAWN_MODE, Spawn_Mode},
                                                         {FOUNTAIN_TOKEN_MAX_OUTPUT, Max_Output},
                                                         {FOUNTAIN_TOKEN_BATCH_SIZE, Batch_Size},
                                                         {FOUNTAIN_TOKEN_MAX_LIVING, Max_Living}};
    for (const auto& [token, value] : counts)
        Format_File(file, "\t\t%s\t%d \n", Text(token), int(value));
    // A team without a keyword of its own (only a caller can set one) is saved as no team,
    // which is what reading a block without a team gives.
    const char* team = Text(Team);
    Format_File(file, "\t\t%s\t%s \n", Text(FOUNTAIN_TOKEN_TEAM_ID),
                team ? team : Text(FOUNTAIN_TOKEN_NO_TEAM));
    // An empty name or script name would make the reader take the next keyword as the name.
    if (Name && !Name->empty())
        Format_File(file, "\t\t%s\t%s \n", Text(FOUNTAIN_TOKEN_NAME), Name->c_str());
    if (Program && Program->Name && *Program->Name)
        Format_File(file, "\t\t%s\t%s \n", Text(FOUNTAIN_TOKEN_SCRIPT_FILE), Program->Name);
    // Saved as one signed decimal number, 257 for the default 0x101. A word with its top bit set
    // prints as negative, and the reader's cast back to unsigned restores the same bits.
    Format_File(file, "\t\t%s\t%d \n", Text(FOUNTAIN_TOKEN_FLAGS), int(Flags));
    // Position and angles are rounded to hundredths, so an angle of 1.5708 is saved as 1.57. The
    // angles come from Rotation and are not worked out from the matrix, which is why the two must
    // be kept in step through Set_Rotation.
    Format_File(file, "\t\t%s\t%5.2f,%5.2f,%5.2f\n", Text(FOUNTAIN_TOKEN_POSITION),
                Orientation.m[3][0], Orientation.m[3][1], Orientation.m[3][2]);
    Format_File(file, "\t\t%s\t%5.2f,%5.2f,%5.2f\n", Text(FOUNTAIN_TOKEN_ROTATION), Rotation[0],
                Rotation[1], Rotation[2]);
    const std::pair<Keyword_Token, float> ranges[] = {
        {FOUNTAIN_TOKEN_MIN_MAGIC, Min_Magic},
        {FOUNTAIN_TOKEN_MAX_MAGIC, Max_Magic},
        {FOUNTAIN_TOKEN_KILL_DISTANCE, Kill_Distance}};
    for (const auto& [token, value] : ranges)
        Format_File(file, "\t\t%s\t%5.2f\n", Text(token), double(value));
    // One line for each index in held order, which the reader's appends reproduce.
    for (int i = 0; i < Load_Index_Count; ++i)
        Format_File(file, "\t\t%s\t%d \n", Text(FOUNTAIN_TOKEN_LOAD_INDEX), int(Load_Indices[i]));
    Format_File(file, "\t%s\n\n", Text(FOUNTAIN_TOKEN_CLOSE_BRACE));
}

// Replaces the fountains and loadable types, but a setting the section does not mention keeps its
// value from before the read, because Clear leaves the settings alone.
void FountainSystem::Read(Text_File* file) {
    if (!file) return;
    Clear();
    // The section's first keyword, normally its "{".
    if (System_Keywords().Next_Token(*file) == 0) return;
    // Each nested block reader consumes its own closing brace, so the brace that ends this loop is
    // the section's. A keyword with no case here is skipped.
    for (Keyword_Token token; (token = System_Keywords().Next_Token(*file)) != 0 &&
                              token != FOUNTAIN_SYSTEM_TOKEN_CLOSE_BRACE;) {
        switch (token) {
        case FOUNTAIN_SYSTEM_TOKEN_MAX_LIVING:
            Read_Integer(*file, [&](int v) { Max_Living = v; });
            break;
        case FOUNTAIN_SYSTEM_TOKEN_POP_LIMIT:
            Read_Integer(*file, [&](int v) { Pop_Limit = v; });
            break;
        case FOUNTAIN_SYSTEM_TOKEN_LOADABLE: Read_Loadable(file); break;
        case FOUNTAIN_SYSTEM_TOKEN_FOUNTAIN: {
            // These are the values a block without a position, rotation or team ends up with.
            auto* fountain = new Fountain(Identity_Matrix, FOUNTAIN_TOKEN_NO_TEAM);
            fountain->Read(file);
            Add_Fountain(fountain);
            // Gives up the reference held since the construction. The one Add_Fountain took keeps
            // the fountain alive in the list.
            fountain->Release();
            break;
        }
        case FOUNTAIN_SYSTEM_TOKEN_ACTIVE:
            Active = System_Keywords().Next_Token(*file) == FOUNTAIN_SYSTEM_TOKEN_TRUE;
            break;
        default: break;
        }
    }
}

// Gathers the block into locals and adds the type only after the closing brace, so a half-read
// block never enters the list. A repeated keyword replaces the earlier value.
void FountainSystem::Read_Loadable(Text_File* file) {
    if (!file) return;
    if (System_Keywords().Next_Token(*file) == 0) return;
    std::optional<std::string> definition, script;
    Keyword_Token object_type = FOUNTAIN_SYSTEM_TOKEN_REGULAR_OBJECT;
    // Declared outside the loop because the test after it must tell a closing brace from the end
    // of the input.
    Keyword_Token token;
    while ((token = System_Keywords().Next_Token(*file)) != 0 &&
           token != FOUNTAIN_SYSTEM_TOKEN_CLOSE_BRACE) {
        switch (token) {
        case FOUNTAIN_SYSTEM_TOKEN_DEFINITION_FILE:
            if (auto word = Read_Word(*file)) definition = std::move(word);
            break;
        case FOUNTAIN_SYSTEM_TOKEN_OBJECT_TYPE:
            object_type = System_Keywords().Next_Token(*file);
            break;
        case FOUNTAIN_SYSTEM_TOKEN_SCRIPT_FILE:
            if (auto word = Read_Word(*file)) script = std::move(word);
            break;
        default: break;
        }
    }
    if (token != FOUNTAIN_SYSTEM_TOKEN_CLOSE_BRACE) return;  // cut short
    // The texts belong to local strings that die on return, so keeps_text must be false to have
    // the definition copied. A block without a definition passes null, which Add_Loadable refuses.
    Add_Loadable(false, definition ? definition->c_str() : nullptr,
                 script ? script->c_str() : nullptr, object_type);
}

void FountainSystem::Write(FILE* file) const {
    if (!file) return;
    // Compares with the constructor's values, so an empty system whose population limit was set to
    // 20, say, is still written.
    const bool as_made =
        !Active && Pop_Limit == 0 && Max_Living == FOUNTAIN_SYSTEM_DEFAULT_MAX_LIVING;
    if (Loadable_Count == 0 && Fountains.Is_Empty() && as_made) return;
    Format_File(file, "%s\n%s     \n", System_Text(FOUNTAIN_SYSTEM_TOKEN_FOUNTAIN_SYSTEM),
                System_Text(FOUNTAIN_SYSTEM_TOKEN_OPEN_BRACE));
    Format_File(file, "\t%s\t%s     \n", System_Text(FOUNTAIN_SYSTEM_TOKEN_ACTIVE),
                Truth_Text(Active));
    Format_File(file, "\t%s\t%d     \n", System_Text(FOUNTAIN_SYSTEM_TOKEN_MAX_LIVING), Max_Living);
    Format_File(file, "\t%s\t%d     \n", System_Text(FOUNTAIN_SYSTEM_TOKEN_POP_LIMIT), Pop_Limit);
    // List order matters: a fountain's load indices are positions in this list, and the reader
    // appends the types in the order they are written.
    for (int32_t i = 0; i < Loadable_Count; ++i) Write_Loadable(file, i);
    Format_File(file, "# Fountains\n");
    for (List_Node* node = Fountains.Head; node; node = node->Next)
        static_cast<const Fountain*>(node->Item)->Write(file);
    Format_File(file, "%s\n\n", System_Text(FOUNTAIN_SYSTEM_TOKEN_CLOSE_BRACE));
}

void FountainSystem::Write_Loadable(FILE* file, int32_t index) const {
    const Loadable_Type* loadable = Get_Loadable(index);
    if (!file || !loadable) return;
    Format_File(file, "\t%s\n\t%s     \n", System_Text(FOUNTAIN_SYSTEM_TOKEN_LOADABLE),
                System_Text(FOUNTAIN_SYSTEM_TOKEN_OPEN_BRACE));
    // Needs no test, unlike the script name below, because Add_Loadable refuses a null or empty
    // definition.
    Format_File(file, "\t\t%s\t%s     \n", System_Text(FOUNTAIN_SYSTEM_TOKEN_DEFINITION_FILE),
                loadable->Definition_File);
    // The editor offers only the types that have a fountain keyword; a type set by any other
    // caller is saved as the type a block without one reads as.
    const char* type = Fountain_Object_Type_Text(loadable->Object_Type);
    Format_File(file, "\t\t%s\t%s     \n", System_Text(FOUNTAIN_SYSTEM_TOKEN_OBJECT_TYPE),
                type ? type : System_Text(FOUNTAIN_SYSTEM_TOKEN_REGULAR_OBJECT));
    if (loadable->Script_File)
        Format_File(file, "\t\t%s\t%s     \n", System_Text(FOUNTAIN_SYSTEM_TOKEN_SCRIPT_FILE),
                    loadable->Script_File->c_str());
    Format_File(file, "\t%s\n\n", System_Text(FOUNTAIN_SYSTEM_TOKEN_CLOSE_BRACE));
}
