/*
 * Chooses the reader for an animation script by the end of its file name. A compiled file is
 * loaded whole and can be refused for its content, while a text file fails only if it cannot be
 * opened.
 */
#include "util/animation_script_file.h"

#include <cstring>
#include <strings.h>
#include <vector>

#include "util/fileio.h"

int Animation_Script_Definition::Transition_Count() const {
    int count = 0;
    for (const Animation_Script_Source_Block& block : Blocks)
        count += static_cast<int>(block.Transitions.size());
    return count;
}

bool Is_Compiled_Animation_Script_Name(const char* file_name) {
    size_t length = file_name ? std::strlen(file_name) : 0;
    // The length test keeps the pointer inside the name. No dot is required, so "ecy" alone also
    // counts.
    return length >= 3 && strncasecmp(file_name + length - 3, "ecy", 3) == 0;
}

bool Read_Animation_Script_File(const char* file_name, Animation_Script_Definition& out) {
    if (!file_name) return false;
    if (Is_Compiled_Animation_Script_Name(file_name)) {
        std::vector<uint8_t> bytes;
        if (!Read_Path_File(file_name, bytes)) return false;
        return Read_Animation_Script_Compiled(bytes.data(), bytes.size(), out);
    }
    Text_File file;
    if (!file.Open(file_name)) return false;
    Read_Animation_Script_Text(file, out);
    return true;
}
