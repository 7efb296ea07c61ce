#include "Landshaper/export/blobs.h"

#include "Landshaper/export/export_directories.h"
#include "Landshaper/export/value_readers.h"
#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "util/token_stream.h"

namespace {

// A side file is never written over the file it was compiled from: a script or animation that
// is named in its compiled form already ("mech.ecy", "walk.xb") keeps its bytes, which the game
// then reads.
bool Save_Side_File(const char* source_name, const std::string& side_name,
                    const std::vector<uint8_t>& data) {
    const char* directory = Export_Objects_Dir.c_str();
    std::string path = Data_File_Target(directory, side_name.c_str());
    if (path.empty() || path == Find_Data_File(directory, source_name)) return false;
    return Write_File_Safely(path, data.data(), data.size());
}

}  // namespace

Numbered_Blob::Numbered_Blob(Export_Run& run, const char* name, Compiler compile, size_t capacity)
    : Named_Object(name) {
    Token_Stream compiled;
    compile(run, Name ? Name : "", compiled);
    if (compiled.Size() <= capacity) {
        Data = compiled.Take_Bytes();
        return;
    }
    std::string text = Format_String(
        "%s is too large to export: its compiled form takes %zu bytes, at most %zu fit.",
        Name ? Name : "", compiled.Size(), capacity);
    Message_Box(nullptr, text.c_str(), nullptr, MB_OK);
}

bool Animation_Script_Blob::Save_Side_File() const {
    const char* name = Name ? Name : "";
    return ::Save_Side_File(name, Replace_Ending(name, 3, "ECY"), Data);
}

bool X_Animation_Blob::Save_Side_File() const {
    const char* name = Name ? Name : "";
    return ::Save_Side_File(name, Replace_Ending(name, 1, "B"), Data);
}
