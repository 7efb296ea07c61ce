/*
 * Parses a keyword-driven settings file into the fields of a Configuration and answers directory
 * lookups from them. Load opens the file and passes it to Read_Keywords, which acts on one token
 * at a time; the collision and path keywords hand the same open file to a block reader, which
 * returns after its closing brace. They all share one read position, so a reader has to consume
 * the value that belongs to its keyword and nothing more. Settings the file does not mention keep
 * their value, except the weather.
 */
#include "Landshaper/configuration.h"

#include <cstring>
#include <string>

#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "util/keyword_tables.h"
#include "util/text_file.h"

Configuration* Main_Configuration = nullptr;

namespace {

// Built on the first call and then shared, so the main loop and both block readers recognise the
// same keywords.
const Keyword_Table& Configuration_Table() {
    static const Keyword_Table table(Configuration_Keywords);
    return table;
}

// The size includes the terminating zero. The caller owns the array and frees it with delete[].
char* Copy_Text(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Frees the old text first, so a directory named twice keeps the last one without a leak; a null
// field is fine for delete[].
void Replace_Text(char*& field, const std::string& text) {
    delete[] field;
    field = Copy_Text(text);
}

// An integer value ("%i"); the value stays as it was when none is written.
void Read_Int(Text_File& file, int32_t& value) { file.Scan("%i", &value); }

// Goes through an int because "%i" stores a whole int and the field is one byte. Any non-zero
// number becomes 1, so 5 stores 1; when no number is read the flag keeps its value.
void Read_Flag(Text_File& file, uint8_t& flag) {
    int32_t value = flag;
    if (file.Scan("%i", &value) == 1) flag = value != 0;
}

// A directory: the next word, up to white space. A "}" written directly after it is no part
// of the directory; it stays to close the block.
bool Read_Directory(Text_File& file, std::string& directory) {
    while (Is_Text_Space(file.Peek())) file.Get();
    const char* start = file.Read_Position();
    const char* end = start;
    while (end != file.End_Position() && !Is_Text_Space(static_cast<unsigned char>(*end))) ++end;
    // For "data/}" the result is "data/" and the brace is read next as the end of the block. A
    // lone "}" shrinks to nothing, which is reported as false.
    if (end != start && end[-1] == '}') --end;
    file.Set_Read_Position(end);
    directory.assign(start, end);
    return !directory.empty();
}

}  // namespace

Configuration::Configuration(const char* file_name) {
    File_Name = Copy_Text(file_name ? file_name : "");
}

Configuration::~Configuration() {
    // Directories the file never named are still null here, which delete[] accepts.
    for (char* text : {File_Name, Objects_Directory, Terrains_Directory, Audio_Directory,
                       Textures_Directory, Missions_Directory, Ascii_Directory, Script_Directory})
        delete[] text;
}

int Configuration::Load() {
    Text_File file;
    if (!file.Open_User_File(File_Name)) {
        Message_Box(nullptr, Format_String("%s not found.", File_Name).c_str(), nullptr, MB_OK);
        return 0;
    }
    // Reset before reading, so that a second Load of a file without a weather keyword does not
    // keep the earlier weather. The other settings are not reset.
    Weather = CONFIGURATION_TOKEN_NO_WEATHER;
    Read_Keywords(file);
    Loaded = 1;
    return 1;
}

void Configuration::Read_Keywords(Text_File& file) {
    const Keyword_Table& table = Configuration_Table();
    while (Keyword_Token token = table.Next_Token(file)) {
        switch (token) {
        case CONFIGURATION_TOKEN_FAR_CLIPPING_PLANE: {
            // Read through an int because the field has only 16 bits; it starts from the current
            // setting.
            int32_t value = Far_Clipping;
            if (file.Scan("%i", &value) == 1) Far_Clipping = static_cast<int16_t>(value);
            break;
        }
        case CONFIGURATION_TOKEN_DETAILLED_LIGHTING_EFFECT:
            Read_Flag(file, Detailed_Lighting);
            break;
        case CONFIGURATION_TOKEN_COLLISION: Read_Collision_Block(file); break;
        case CONFIGURATION_TOKEN_FULL_SCREEN_MODE: {
            int32_t value;
            // The file states full screen while the field states windowed, so 1 in the file stores
            // 0 here.
            if (file.Scan("%i", &value) == 1) Windowed = value == 0;
            break;
        }
        case CONFIGURATION_TOKEN_BLIT_FILL: {
            // The number is consumed only to keep it from being met as the next keyword; Blit_Fill
            // is not changed.
            int32_t ignored;
            file.Scan("%i", &ignored);
            break;
        }
        case CONFIGURATION_TOKEN_PATH: Read_Path_Block(file); break;
        case CONFIGURATION_TOKEN_SCREEN_WIDTH: Read_Int(file, Screen_Width); break;
        case CONFIGURATION_TOKEN_SCREEN_HEIGHT: Read_Int(file, Screen_Height); break;
        case CONFIGURATION_TOKEN_SCREEN_BPP: Read_Int(file, Screen_Depth); break;
        case CONFIGURATION_TOKEN_NO_WEATHER:
        case CONFIGURATION_TOKEN_RAIN_WEATHER:
        // The token itself is the stored setting, and the last weather keyword in the file wins.
        case CONFIGURATION_TOKEN_SNOW_WEATHER: Weather = token; break;
        default: break;  // braces and block keywords outside their block
        }
    }
}

// The block's "{" is the next keyword; the block ends at its "}" or at the end of the file.
void Configuration::Read_Collision_Block(Text_File& file) {
    const Keyword_Table& table = Configuration_Table();
    if (!table.Next_Token(file)) return;
    for (Keyword_Token token;
         (token = table.Next_Token(file)) != 0 && token != CONFIGURATION_TOKEN_CLOSE_BRACE;) {
        if (token == CONFIGURATION_TOKEN_VORN_VORN) Read_Flag(file, Unit_Unit_Collision);
        else if (token == CONFIGURATION_TOKEN_BULLET_VORN) Read_Flag(file, Bullet_Unit_Collision);
        else if (token == CONFIGURATION_TOKEN_BULLET_BUILDING)
            Read_Flag(file, Bullet_Building_Collision);
    }
}

void Configuration::Read_Path_Block(Text_File& file) {
    const Keyword_Table& table = Configuration_Table();
    if (!table.Next_Token(file)) return;
    for (Keyword_Token token;
         (token = table.Next_Token(file)) != 0 && token != CONFIGURATION_TOKEN_CLOSE_BRACE;) {
        char** field = nullptr;
        switch (token) {
        case CONFIGURATION_TOKEN_OBJECTS: field = &Objects_Directory; break;
        case CONFIGURATION_TOKEN_TERRAINS: field = &Terrains_Directory; break;
        case CONFIGURATION_TOKEN_MISSIONS: field = &Missions_Directory; break;
        case CONFIGURATION_TOKEN_AUDIO: field = &Audio_Directory; break;
        case CONFIGURATION_TOKEN_TEXTURES: field = &Textures_Directory; break;
        case CONFIGURATION_TOKEN_ASCII: field = &Ascii_Directory; break;
        case CONFIGURATION_TOKEN_SCRIPT: field = &Script_Directory; break;
        default: break;
        }
        std::string directory;
        // The field is tested first, so a word is consumed only after a directory keyword; other
        // tokens are passed over. An empty directory leaves the earlier one in place.
        if (field && Read_Directory(file, directory)) Replace_Text(*field, directory);
    }
}

const char* Configured_Objects_Path() {
    return Main_Configuration ? Main_Configuration->Objects_Path() : "";
}
const char* Configured_Terrains_Path() {
    return Main_Configuration ? Main_Configuration->Terrains_Path() : "";
}
const char* Configured_Missions_Path() {
    return Main_Configuration ? Main_Configuration->Missions_Path() : "";
}
const char* Configured_Ascii_Path() {
    return Main_Configuration ? Main_Configuration->Ascii_Path() : "";
}
