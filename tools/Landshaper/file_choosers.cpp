/*
 * Opens file dialogs and answers the name the user picked. Except for the project chooser, each
 * chooser function passes a constant Chooser_Spec, a default name and its own static buffer to
 * Run_Chooser, which builds the request, shows the dialog, puts the working directory back and
 * keeps the bare file name. World and terrain specs also copy that name to a shared global, from
 * which the save and export choosers build their next default. The project chooser builds its own
 * request because it keeps the whole path.
 */
#include "Landshaper/file_choosers.h"

#include <filesystem>
#include <vector>

#include "Landshaper/editor_input.h"
#include "platform/data_files.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/file_chooser.h"

std::string Last_World_Name;
std::string Last_Terrain_Name;

namespace {

constexpr UINT FILE_AND_PATH = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
constexpr UINT PATH_ONLY = OFN_PATHMUSTEXIST;

// Selects the global that receives a copy of the answer; Nothing leaves both as they are.
enum class Remembered { Nothing, World, Terrain };

// The vector member means that the constants of this type are built at program start, so a chooser
// must not run from another unit's static initialiser.
struct Chooser_Spec {
    const char* title;
    bool save;
    const char* extension;  // put on the default name
    std::vector<File_Filter> filters;
    UINT flags;
    const char* default_extension;
    Remembered remembers;
};

// Where the default name's folder exists under another letter case, the dialog opens there.
std::string Shown_Default(const std::string& name) {
    // The search below looks for '/', so the backslashes must be converted first. If the folder is
    // found as Mission, "MISSION\TEST.wld" becomes "Mission/TEST.wld"; a name without a folder, or
    // with one that is not found, is only converted.
    std::string path = Portable_Path(name.c_str());
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return path;
    std::string folder = Find_User_Directory(path.substr(0, slash).c_str());
    if (folder.empty()) return path;
    return folder + path.substr(slash);
}

// The remembered name after the folder, or the fixed default when nothing is remembered yet.
std::string Default_After(const char* folder, const std::string& remembered,
                          const char* otherwise) {
    // No separator is inserted, so folder must end in one: "MISSION\" and "A.wld" give
    // "MISSION\A.wld".
    return remembered.empty() ? std::string(otherwise) : std::string(folder) + remembered;
}

// Runs one chooser and keeps its answer in buffer: null when cancelled.
const char* Run_Chooser(HWND owner, const Chooser_Spec& spec, const std::string& default_name,
                        std::string& buffer) {
    Ignore_Next_Mouse_Move = 1;
    // A file dialog can move the process's current directory to the folder the user browsed to,
    // which would break relative paths used afterwards.
    std::string working = Get_Current_Directory();

    File_Chooser_Request request;
    request.owner = owner;
    request.save = spec.save;
    request.title = spec.title;
    // The extension is swapped before the dialog sees the name, so the MSN in a fixed default such
    // as OBJECTS\TEST.MSN is not shown; the grx chooser offers TEST.grx.
    request.initial = Shown_Default(Chooser_Default_Name(default_name, spec.extension));
    request.filters = spec.filters;
    request.filter_index = 1;
    request.default_extension = spec.default_extension;
    request.flags = spec.flags;
    std::optional<std::string> chosen = Choose_File(request);

    // Comes before the test for a cancel, so both ways out restore the directory.
    if (!working.empty()) Set_Current_Directory(working);
    if (!chosen) return nullptr;
    // Reached only with an answer: a cancel leaves the buffer and the remembered names unchanged.
    buffer = std::filesystem::path(*chosen).filename().string();
    // An export stores a name such as A.ann here; the next save still offers A.wld, because
    // Chooser_Default_Name replaces the extension.
    if (spec.remembers == Remembered::World) Last_World_Name = buffer;
    if (spec.remembers == Remembered::Terrain) Last_Terrain_Name = buffer;
    return buffer.c_str();
}

// The save choosers answer a name that need not exist yet: only its folder must.
const Chooser_Spec X_Chooser{"Choose X files to load",  false,         "x",
                             {{"x file (*.x)", "*.x"}}, FILE_AND_PATH, "MSN",
                             Remembered::Nothing};
const Chooser_Spec Grx_Chooser{
    "Choose GRX file",  false, "grx", {{"grx file (*.grx)", "*.grx"}}, PATH_ONLY, "MSN",
    Remembered::Nothing};
const Chooser_Spec Texture_Chooser{
    "Choose textures to load",
    false,
    "tga",
    {{"tga file(*.tga)", "*.tga"}, {" bmp file (*.bmp)", "*.bmp"}},
    FILE_AND_PATH | OFN_NONETWORKBUTTON | OFN_NOCHANGEDIR | OFN_HIDEREADONLY,
    "MSN",
    Remembered::Nothing};
const Chooser_Spec Object_Chooser{
    "Choose Object to load", false, "stf", {{"do2 file (*.stf)", "*.stf"}}, FILE_AND_PATH, "STF",
    Remembered::Nothing};
const Chooser_Spec Load_World_Chooser{
    "Choose World",   false, "wld", {{"do2 file (*.wld)", "*.wld"}}, FILE_AND_PATH, "MSN",
    Remembered::World};
const Chooser_Spec Save_World_Chooser{
    "Choose World",   true, "wld", {{"qmt file (*.wld)", "*.wld"}}, PATH_ONLY, "WLD",
    Remembered::World};
const Chooser_Spec Export_World_Chooser{
    "Choose World",   true, "ann", {{"qmt file (*.ann)", "*.ann"}}, PATH_ONLY, "ANN",
    Remembered::World};
const Chooser_Spec Load_Terrain_Chooser{
    "Choose terrain",   false, "mrm", {{"qmt file (*.mrm)", "*.mrm"}}, FILE_AND_PATH, "MSN",
    Remembered::Terrain};
// Runs the open dialog, as save is false; PATH_ONLY is what lets it answer a file that does not
// exist yet.
const Chooser_Spec Save_Terrain_Chooser{
    "Choose Terrain",   false, "mrm", {{"qmt file (*.mrm)", "*.mrm"}}, PATH_ONLY, "MRM",
    Remembered::Terrain};
const Chooser_Spec Adt_Chooser{
    "Choose ADT files to load", false, "ADT", {{"ADT file (*.ADT)", "*.ADT"}}, PATH_ONLY, "ADT",
    Remembered::Nothing};

}  // namespace

std::string Chooser_Default_Name(const std::string& name, const std::string& extension) {
    size_t folder_end = name.find_last_of("\\/");
    size_t base = folder_end == std::string::npos ? 0 : folder_end + 1;
    // A dot counts only inside the base name. For "A.B\TEST" base is 4 and dot is 1, so nothing is
    // cut and the extension "x" gives "A.B\TEST.x".
    size_t dot = name.find_last_of('.');
    std::string stem = dot == std::string::npos || dot < base ? name : name.substr(0, dot);
    return extension.empty() ? stem : stem + "." + extension;
}

const char* Choose_X_File(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, X_Chooser, "OBJECTS\\TEST.MSN", buffer);
}

const char* Choose_Grx_File(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, Grx_Chooser, "OBJECTS\\TEST.MSN", buffer);
}

const char* Choose_Texture_File(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, Texture_Chooser, "TEXTURES\\TEST.MSN", buffer);
}

const char* Choose_Object_File(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, Object_Chooser, "OBJECTS\\TEST.STF", buffer);
}

const char* Choose_Load_World(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, Load_World_Chooser, "MISSION\\TEST.WLD", buffer);
}

const char* Choose_Save_World(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, Save_World_Chooser,
                       Default_After("MISSION\\", Last_World_Name, "MISSION\\TEST.WLD"), buffer);
}

const char* Choose_Export_World(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, Export_World_Chooser,
                       Default_After("MISSION\\", Last_World_Name, "MISSION\\TEST.WLD"), buffer);
}

const char* Choose_Load_Terrain(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, Load_Terrain_Chooser, "TERRAIN\\TEST.MSN", buffer);
}

const char* Choose_Save_Terrain(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, Save_Terrain_Chooser,
                       Default_After("TERRAIN\\", Last_Terrain_Name, "TERRAIN\\TEST.MSN"), buffer);
}

const char* Choose_Adt_File(HWND owner) {
    static std::string buffer;
    return Run_Chooser(owner, Adt_Chooser, "OBJECTS\\TEST.MSN", buffer);
}

const char* Choose_Project_File(HWND owner, const char* start_directory) {
    static std::string buffer;
    std::string working = Get_Current_Directory();
    File_Chooser_Request request;
    request.owner = owner;
    request.title = "Load Project";
    // start_directory must end in a separator, since the pattern is appended directly; null leaves
    // just *.prj, which has no folder for Shown_Default to look up.
    request.initial = Shown_Default(std::string(start_directory ? start_directory : "") + "*.prj");
    request.filters = {{"DO2 Project File (*.prj)", "*.prj"}};
    request.filter_index = 1;
    request.default_extension = "prj";
    request.flags = FILE_AND_PATH;
    std::optional<std::string> chosen = Choose_File(request);
    if (!working.empty()) Set_Current_Directory(working);
    if (!chosen) return nullptr;
    buffer = *chosen;
    return buffer.c_str();
}
