// The two readers of a weapon definition (the text file and the compiled token stream of the
// binary world), which set the weapon's numbers and build its model, and the finishing step
// they share: the muzzle frame and the aim joint above it.
#include <cmath>
#include <limits>
#include <string>

#include "objects/aim_joint.h"
#include "objects/sound_emitter.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "render/geometry_resource.h"
#include "util/directory_cache.h"
#include "util/keyword_tables.h"
#include "util/ref.h"
#include "util/text_file.h"
#include "util/token_stream.h"
#include "util/weapon_definition_tokens.h"

namespace {

// Level-of-detail models an "Alternate_Geometry" section gives at most.
constexpr int WEAPON_LEVELS = 3;
// Model and word buffers: 127 characters and the end.
constexpr size_t VALUE_SIZE = 128;
// The aim joint's turn per Move as each reader makes it.
constexpr float TEXT_TURN_STEP = 10.0f;
constexpr float COMPILED_TURN_STEP = 1.0f;
// Flash codes run from 0 to this value; Apply_Header_Entry turns others into -1.
constexpr int FLASH_CODE_MAX = 9;

// The table is built on the first call and then shared by Load and Read_Header.
const Keyword_Table& Weapon_Table() {
    static const Keyword_Table table(Weapon_Keywords);
    return table;
}

// One Header entry: its token and the value read after it.
struct Header_Entry {
    // Only the member that fits the token's value type is filled; the others keep their zero or
    // empty defaults.
    Keyword_Token Token = 0;
    std::string Word;
    float Float_Value = 0;
    int32_t Int_Value = 0;
};

// The whole word at the file's position ("%s" without a width), white space skipped first;
// empty at the end of the file.
std::string Read_Word(Text_File& file) {
    // Kept as int because Get reports the end as a negative number, which must stay distinct from
    // every character.
    int c;
    while ((c = file.Get()) >= 0 && Is_Text_Space(c)) {}
    std::string word;
    for (; c >= 0 && !Is_Text_Space(c); c = file.Get()) word += char(c);
    // Puts back the white space that ended the word, so the next reader starts right after it; at
    // the end of the file there is nothing to put back.
    if (c >= 0) file.Unget();
    return word;
}

// int(value x 10) toward zero, within the int range (NaN gives 0).
int32_t Damage_Amount(float value) {
    // The range is tested as a double because converting an out-of-range value to int32_t is
    // undefined. 2.55 gives 25.5 and so 25, and -0.15 gives -1.
    double tenfold = double(value * 10.0f);
    if (std::isnan(tenfold)) return 0;
    if (tenfold >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (tenfold <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(tenfold);
}

// Cuts text that does not fit and always ends the field with a zero. size counts that end and must
// be at least 1, or size - 1 would wrap.
void Copy_Text(char* field, size_t size, const std::string& text) {
    size_t length = std::min(text.size(), size - 1);
    text.copy(field, length);
    field[length] = '\0';
}

}  // namespace

// Applies one Header entry to the weapon by the keyword table.
static void Apply_Header_Entry(Weapon& weapon, const Header_Entry& entry, bool compiled) {
    switch (entry.Token) {
    case WEAPON_TOKEN_POF: Copy_Text(weapon.POF_Name, sizeof weapon.POF_Name, entry.Word); break;
    case WEAPON_TOKEN_WEAPON_NAME:
        Copy_Text(weapon.Weapon_Name, sizeof weapon.Weapon_Name, entry.Word);
        break;
    case WEAPON_TOKEN_NEXT_ROUND_TIME:
        weapon.Next_Round_Time = entry.Float_Value;
        // Only the compiled reader does this; a weapon read from text keeps the Reload_Time it
        // had.
        if (compiled) weapon.Reload_Time = entry.Float_Value;  // the first round is ready
        break;
    case WEAPON_TOKEN_BULLET_VELOCITY: weapon.Bullet_Velocity = entry.Float_Value; break;
    case WEAPON_TOKEN_MIN_RANGE: weapon.Min_Range = entry.Float_Value; break;
    case WEAPON_TOKEN_MAX_RANGE: weapon.Max_Range = entry.Float_Value; break;
    case WEAPON_TOKEN_BURST: weapon.Burst = entry.Int_Value; break;
    case WEAPON_TOKEN_NEXT_BURST: weapon.NextBurst = entry.Float_Value; break;
    case WEAPON_TOKEN_AMMUNITION:
        // The weapon starts with a full magazine.
        weapon.Ammunition_Capacity = weapon.Ammunition_Left = entry.Int_Value;
        break;
    case WEAPON_TOKEN_RETICLE: {
        // The cast comes before the limit, so -1 becomes 65535 and ends up as RETICLE_MAX.
        auto reticle = uint16_t(entry.Int_Value);
        weapon.Reticle = reticle > RETICLE_MAX ? RETICLE_MAX : reticle;
        break;
    }
    // The kind keywords carry no value and the last one read wins. Finish_Model later uses the
    // kind to decide whether to look for a muzzle.
    case WEAPON_TOKEN_TWO_HANDED_WEAPON: weapon.Kind = WEAPON_KIND_TWO_HANDED; break;
    case WEAPON_TOKEN_MELEE_WEAPON: weapon.Kind = WEAPON_KIND_MELEE; break;
    case WEAPON_TOKEN_GRENADE_WEAPON: weapon.Kind = WEAPON_KIND_GRENADE; break;
    case WEAPON_TOKEN_HAY_WIRE_GRENADE_WEAPON: weapon.Kind = WEAPON_KIND_HAYWIRE_GRENADE; break;
    case WEAPON_TOKEN_REMOTE_GRENADE_WEAPON: weapon.Kind = WEAPON_KIND_REMOTE_GRENADE; break;
    case WEAPON_TOKEN_DAMAGES:
        // Tenths of damage are stored from bit 14 up, leaving the low 14 bits for flags: 2.5
        // becomes 25, stored as 25 << 14 = 409600.
        weapon.Damage = uint32_t(Damage_Amount(entry.Float_Value)) << 14;
        break;
    case WEAPON_TOKEN_COLLATERAL_RADIUS:
        // A radius of zero or less changes neither the field nor the area flag.
        if (entry.Float_Value > 0) {
            weapon.Collateral_Radius = entry.Float_Value;
            weapon.Damage |= DAMAGE_AREA;
        }
        break;
    case WEAPON_TOKEN_MORTAR_ANGLE: weapon.Mortar_Angle = entry.Float_Value; break;
    case WEAPON_TOKEN_TRAIL_EFFECT: weapon.Trail_Effect = entry.Int_Value; break;
    case WEAPON_TOKEN_FLASH_EFFECT:
        weapon.Flash_Effect =
            entry.Int_Value >= 0 && entry.Int_Value <= FLASH_CODE_MAX ? entry.Int_Value : -1;
        break;
    case WEAPON_TOKEN_AUTO_BURST: weapon.Auto_Burst = entry.Int_Value; break;
    default: break;  // the four sound names are read and dropped
    }
}

// Reads the text definition section by section and finishes the model once the file is used up.
// Answers 0, after a message box, only when the file cannot be opened; absent sections simply
// leave their fields alone.
int Weapon::Load() {
    Text_File file;
    bool opened = Has_Directory
                      ? file.Open_In(Definition_Directory.c_str(), Definition_File.c_str())
                      : file.Open_In(nullptr, Definition_File.c_str());
    if (!opened) {
        std::string text = Format_String("%s Not found", Name ? Name : "");
        Message_Box(nullptr, text.c_str(), nullptr, MB_OK);
        return 0;
    }
    const Keyword_Table& table = Weapon_Table();
    // Token 0 marks the end of the file, and keywords without a case are passed over.
    while (Keyword_Token token = table.Next_Token(file)) {
        switch (token) {
        case WEAPON_TOKEN_HEADER: Read_Header(file); break;
        case WEAPON_TOKEN_GEOMETRY_FILE: {
            // The braces are consumed by position and not compared, so a section must be written
            // as brace, name, brace.
            table.Next_Token(file);  // "{"
            std::string name = Keyword_Table::Read_Value(file);
            table.Next_Token(file);  // "}"
            const char* names[] = {name.c_str()};
            Build_Model(names, 1);
            break;
        }
        case WEAPON_TOKEN_ALTERNATE_GEOMETRY: {
            table.Next_Token(file);  // "{"
            std::string names[WEAPON_LEVELS];
            int count = 0;
            for (Keyword_Token entry;
                 (entry = table.Next_Token(file)) != 0 && entry != WEAPON_TOKEN_CLOSE_BRACE;) {
                if (entry != WEAPON_TOKEN_ALG) continue;
                // The whole word is read before it is cut to 127 characters, so the tail of a long
                // name is not taken for the next keyword.
                std::string word = Read_Word(file).substr(0, VALUE_SIZE - 1);
                // Names beyond the third are read, to keep the position right, but dropped.
                if (count < WEAPON_LEVELS) names[count++] = word;
            }
            const char* texts[WEAPON_LEVELS];
            // These pointers lead into names, which lives until the end of this case and so
            // outlasts the Build_Model call.
            for (int i = 0; i < count; ++i) texts[i] = names[i].c_str();
            Build_Model(texts, count);
            break;
        }
        case WEAPON_TOKEN_BULLET_GEOMETRY_FILE:
            table.Next_Token(file);  // "{"
            Keyword_Table::Read_Value(file, Bullet_Geometry, sizeof Bullet_Geometry);
            table.Next_Token(file);  // "}"
            if (Geometry_Resource_Six* model = ::Get_Geometry(Object_Directory, Bullet_Geometry))
                model->Release();  // the cache keeps the projectile model for the first shot
            break;
        // The ranges may stand outside the header too; whichever entry comes later in the file
        // wins.
        case WEAPON_TOKEN_MIN_RANGE: file.Scan("%f", &Min_Range); break;
        case WEAPON_TOKEN_MAX_RANGE: file.Scan("%f", &Max_Range); break;
        default: break;
        }
    }
    // A weapon without an owner gets the narrow limit, like one whose owner is not user
    // controlled.
    bool wide = Owner && Owner->User_Controlled;
    // Must follow the loop, because it needs the final Kind and the frames of the last geometry
    // section.
    Finish_Model(TEXT_TURN_STEP, wide ? WEAPON_AIM_LIMIT_WIDE : WEAPON_AIM_LIMIT_NARROW);
    return 1;
}

// Reads one braced header, letting the token decide what value follows it. Ends at the closing
// brace or at the end of the file.
void Weapon::Read_Header(Text_File& file) {
    const Keyword_Table& table = Weapon_Table();
    table.Next_Token(file);  // "{"
    for (Keyword_Token token;
         (token = table.Next_Token(file)) != 0 && token != WEAPON_TOKEN_CLOSE_BRACE;) {
        Header_Entry entry;
        entry.Token = token;
        // A value that cannot be read leaves its field as it was.
        bool read = true;
        switch (Weapon_Header_Value_Of(token)) {
        case Weapon_Header_Value::Word:
            entry.Word = Read_Word(file);
            // An empty word means the file ended before the value.
            read = !entry.Word.empty();
            break;
        case Weapon_Header_Value::Float: read = file.Scan("%f", &entry.Float_Value) == 1; break;
        case Weapon_Header_Value::Int: read = file.Scan("%i", &entry.Int_Value) == 1; break;
        // A bare keyword is complete in itself, so read stays true and the entry is applied.
        case Weapon_Header_Value::Bare: break;
        // Not a header keyword: nothing is consumed after it, and the next word is looked up as a
        // keyword of its own.
        case Weapon_Header_Value::None: continue;
        }
        if (read) Apply_Header_Entry(*this, entry, false);
    }
}

// Reads the same sections as Load from the compiled stream. A block that fails its check ends the
// reading at once with false, before Finish_Model has run; values applied up to then stay.
bool Weapon::Load_Tokens(Stream_Cursor& cursor) {
    for (;;) {
        int32_t token = Read_Int(cursor);
        if (token == TOKEN_END_OF_STREAM) break;
        Stream_Cursor block;
        switch (token) {
        case WEAPON_TOKEN_HEADER:
            if (!Read_Checked_Block(cursor, block)) return false;
            Read_Int(block);  // "{"
            // The block.Ok() test ends the loop when the block runs out before its closing token.
            for (int32_t entry_token;
                 (entry_token = Read_Int(block)) != TOKEN_CLOSE_BLOCK && block.Ok();) {
                Header_Entry entry;
                entry.Token = entry_token;
                switch (Weapon_Header_Value_Of(entry_token)) {
                case Weapon_Header_Value::Word: entry.Word = Read_String(block); break;
                case Weapon_Header_Value::Float: entry.Float_Value = Read_Float(block); break;
                case Weapon_Header_Value::Int: entry.Int_Value = Read_Int(block); break;
                case Weapon_Header_Value::Bare: break;
                case Weapon_Header_Value::None: continue;  // skipped as one bare word
                }
                // A value that ran past the end of the block is not applied, so its field keeps
                // what it had.
                if (block.Ok()) Apply_Header_Entry(*this, entry, true);
            }
            break;
        case WEAPON_TOKEN_GEOMETRY_FILE: {
            if (!Read_Checked_Block(cursor, block)) return false;
            const char* names[] = {Read_String(block)};
            Build_Model(names, 1);
            break;
        }
        case WEAPON_TOKEN_ALTERNATE_GEOMETRY: {
            if (!Read_Checked_Block(cursor, block)) return false;
            Read_Int(block);  // "{"
            const char* names[WEAPON_LEVELS];
            int count = 0;
            for (int32_t entry; (entry = Read_Int(block)) != TOKEN_CLOSE_BLOCK && block.Ok();) {
                if (entry != WEAPON_TOKEN_ALG) continue;
                // The pointer is kept while further names are read, so Read_String's result has to
                // stay valid until Build_Model below.
                const char* name = Read_String(block);
                if (block.Ok() && count < WEAPON_LEVELS) names[count++] = name;
            }
            Build_Model(names, count);
            break;
        }
        case WEAPON_TOKEN_BULLET_GEOMETRY_FILE: {
            // Unlike the other sections, this name is read straight from the main cursor, with no
            // block around it.
            std::string name = Read_String(cursor);
            Copy_Text(Bullet_Geometry, sizeof Bullet_Geometry, name);
            // Loaded and released at once to leave the projectile model in the cache, as in Load.
            if (Geometry_Resource_Six* model = ::Get_Geometry(Object_Directory, Bullet_Geometry))
                model->Release();
            break;
        }
        default: break;  // skipped as one bare word
        }
    }
    // Compiled weapons get the wide limit whoever owns them, while Load asks the owner.
    Finish_Model(COMPILED_TURN_STEP, WEAPON_AIM_LIMIT_WIDE);
    return cursor.Ok();
}

// Detaches and releases the frames linked as children and as siblings, then the weapon's own
// geometry, so that Build_Model can start afresh.
void Weapon::Release_Tree() {
    for (Hierarchy_Object** link : {&First_Child, &Next_Sibling}) {
        // The list is taken off the weapon before the first release, so no released frame can be
        // reached through it.
        Hierarchy_Object* frame = *link;
        *link = nullptr;
        while (frame) {
            // Fetched first, because Release may destroy the frame.
            Hierarchy_Object* next = frame->Next_Sibling;
            frame->Next_Sibling = nullptr;
            // A nonzero answer means someone else still holds the frame; it lives on, so its
            // pointer to this weapon's tree is cleared. After 0 the frame must not be touched.
            if (frame->Release() != 0) frame->Parent = nullptr;
            frame = next;
        }
    }
    Release_Geometry();
}

// Builds the frame tree from names[0] as detail level 1 and adds the other names as further
// levels. An empty list leaves the present model as it is.
void Weapon::Build_Model(const char* const* names, int count) {
    if (count <= 0) return;
    // A later geometry section replaces the frames an earlier one built.
    if (First_Child || Next_Sibling || Get_Base_Geometry()) Release_Tree();
    if (Geometry_Resource_Six* model = ::Get_Geometry(Object_Directory, names[0])) {
        Build(model->Tree);
        // Gives back the reference from Get_Geometry once the tree has been used.
        model->Release();
    }
    // Levels count from 1 and names from 0, so level 2 uses names[1] and level 3 names[2]. A model
    // that cannot be found skips only its own level.
    for (int level = 2; level <= count; ++level) {
        if (Geometry_Resource_Six* model = ::Get_Geometry(Object_Directory, names[level - 1])) {
            if (model->Tree) Apply_Model_Tree(model->Tree, level);
            model->Release();
        }
    }
    Select_Level_All(1);
}

// Finds the muzzle frame and puts an aim joint above it that turns by turn_step per Move, up to
// aim_limit either way on both axes.
void Weapon::Finish_Model(float turn_step, float aim_limit) {
    // For these three kinds no muzzle is looked up, so they get no joint unless Muzzle_Part was
    // already set.
    if (Kind != WEAPON_KIND_MELEE && Kind != WEAPON_KIND_GRENADE &&
        Kind != WEAPON_KIND_REMOTE_GRENADE) {
        // Only these two spellings are asked for; a model without either leaves Muzzle_Part null.
        Muzzle_Part = Find_Frame("POF");
        if (!Muzzle_Part) Muzzle_Part = Find_Frame("pof");
    }
    for (Sound_Emitter*& sound : Sounds) Release_Reference(sound);
    // The joint takes the muzzle's place in the tree; a muzzle that is the weapon's own root
    // frame has no place above it, and gets no joint.
    if (Muzzle_Part && Muzzle_Part->Parent) {
        // Drops the joint of an earlier call before its pointer is overwritten.
        Release_Reference(Joint);
        Joint = new Aim_Joint("join", Muzzle_Part, turn_step, turn_step);
        // The joint takes over the muzzle's placement and the muzzle becomes identity, so the
        // combined placement is unchanged while the joint turns about the muzzle's own origin.
        Joint->Matrix = Muzzle_Part->Matrix;
        Muzzle_Part->Matrix = Identity_Matrix;
        Joint->Set_Limits(-aim_limit, aim_limit, -aim_limit, aim_limit);
    }
}
