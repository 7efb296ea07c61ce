// The binary world export: one text world file and every definition it names, directly or
// through other definitions, compiled and written as the binary world file (.ann) in the
// missions directory and the compiled side files in the objects directory. Making a World_Blob
// runs the whole export; releasing it ends the export and frees what it compiled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/ref.h"

class Export_Run;
class Text_File;
class Token_Stream;

class World_Blob : public Named_Object {
public:
    // Exports the world file world_file_name (a bare name with its extension) from the missions
    // directory. A weapon list name (the editor gives "Allwpns.lst") is read first; null keeps
    // the list of the last export that read one.
    World_Blob(const char* world_file_name, const char* weapon_list_name);
    ~World_Blob() override;

    // The world's compiled token stream; none when the world file could not be read.
    std::vector<uint8_t> Data;
    int32_t Size() const { return static_cast<int32_t>(Data.size()); }

    // The caches and facts of the export, kept until the blob is released.
    const Export_Run& Run() const { return *Export; }

    // Compiles the world file name from the missions directory into out; answers the bytes
    // written, 0 (after the message "World File inexistant") when it cannot be opened.
    static size_t Compile_World(Export_Run& run, const char* name, Token_Stream& out);

    // The bytes of the binary world file: the header, the user script name, the weapon and
    // object definition lists and the world's stream.
    std::vector<uint8_t> Binary_World_Bytes() const;
    // Writes the binary world file at path and then the side files of the compiled animation
    // scripts and .x animations. False (after the message "World File inexistant", with no side
    // file written) when the .ann cannot be written.
    bool Write_Binary_World(const std::string& path) const;

private:
    std::unique_ptr<Export_Run> Export;
};

// The world compiler over an open text world file (Compile_World without the opening).
size_t Compile_World_Text(Export_Run& run, Text_File& file, Token_Stream& out);
