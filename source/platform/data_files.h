// The one way data files are found and opened. Data files name each other as Windows tools
// wrote them ('\' separators, any letter case): a name is mapped onto this file system, joined
// to its data directory, and matched without regard to case when the exact name is missing.
// Names taken from data files or dialogs can never reach outside their data directory; the
// caller reports a refused or missing name as "%s not found.".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The text with every '\' turned into '/'.
std::string Portable_Path(const char* path);

// False for a name that is empty, absolute (also "C:..." and "\\..."), or that climbs out of
// its directory with "..".
bool Is_Safe_Data_Name(const char* name);

// The path of the existing file name inside directory (the directory text is joined by
// concatenation, so it carries its own trailing separator; null means the working directory).
// When the exact path is missing, each missing part takes the single entry of its folder that
// matches ignoring case. Empty when the name is refused, missing or ambiguous.
std::string Find_Data_File(const char* directory, const char* name);

// The path at which to write name inside directory: the existing file found as above, else
// the name in its (case-matched) folder. Empty when the name is refused or the folder missing.
std::string Data_File_Target(const char* directory, const char* name);

// Opens name inside directory; null when refused or missing.
FILE* Open_Data_File(const char* directory, const char* name, const char* mode = "rb");

// Reads the whole file into bytes; false (bytes emptied) when refused, missing or unreadable.
bool Read_Data_File(const char* directory, const char* name, std::vector<uint8_t>& bytes);

// A path chosen by the user (a project file, a command-line argument) may be absolute; it is
// mapped and case-matched like a data file name but not confined. Empty when missing.
std::string Find_User_File(const char* path);
// The same for a folder (one a project file names, say). Empty when missing.
std::string Find_User_Directory(const char* path);

// Reads the whole file the user named, found as Find_User_File finds it; false (bytes emptied)
// when it is missing or unreadable.
bool Read_User_File(const std::string& path, std::vector<uint8_t>& bytes);

// Writes a file without ever losing the old one: the bytes go to a temporary file in the
// target's folder, which replaces the target only after a checked flush, sync and close.
// Without Commit (or when it fails) the temporary is removed and the target is untouched.
class Safe_File_Writer {
public:
    explicit Safe_File_Writer(std::string target_path);
    ~Safe_File_Writer();
    Safe_File_Writer(const Safe_File_Writer&) = delete;
    Safe_File_Writer& operator=(const Safe_File_Writer&) = delete;

    // The temporary file to write to, or null when it could not be made.
    FILE* File() const { return Temporary; }
    // Makes the written file the target; false (target untouched) on any failure.
    bool Commit();

private:
    std::string Target;
    std::string Temporary_Path;
    FILE* Temporary = nullptr;
};

// Opens path for writing from its start, creating it when missing, without first cutting an
// existing file to nothing: rewriting a file of about the same size then reuses its storage
// instead of freeing and allocating it again. Close_Rewritten_File cuts the file to what was
// written. Null when the file cannot be opened for writing.
FILE* Open_File_For_Rewrite(const std::string& path);
// Flushes the file, cuts it at the current position and closes it; false on any failure.
bool Close_Rewritten_File(FILE* file);

// Writes size bytes over path through a Safe_File_Writer.
bool Write_File_Safely(const std::string& path, const void* data, size_t size);
