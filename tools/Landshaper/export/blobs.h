// The compiled forms of the definition files that a world names, one blob per file and export:
// weapon definitions, object definitions, animation scripts and .x animations. A blob compiles
// its file when it is made; its Id is its 1-based number within its kind, which is also its
// position (Id - 1) in the lists of the binary world file, by which compiled data refer to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/ref.h"

class Export_Run;
class Text_File;
class Token_Stream;

class Numbered_Blob : public Named_Object {
public:
    // The bytes of the compiled form; none when the file could not be compiled.
    std::vector<uint8_t> Data;
    // The blob's number within its kind, given by its cache (Blob_Cache) after the compile.
    int32_t Id = 0;

    int32_t Size() const { return static_cast<int32_t>(Data.size()); }

protected:
    using Compiler = size_t (*)(Export_Run& run, const char* name, Token_Stream& out);
    // Compiles the file at once and keeps what the compiler wrote when it fits the kind's
    // capacity; a larger compiled form is reported and the blob stays empty, as for a file that
    // cannot be read.
    Numbered_Blob(Export_Run& run, const char* name, Compiler compile, size_t capacity);
};

// A Weapon_Definition_File compiled into its token stream (the weapon list of the .ann).
class Weapon_Blob : public Numbered_Blob {
public:
    static constexpr size_t CAPACITY = 2048;
    Weapon_Blob(Export_Run& run, const char* name) : Numbered_Blob(run, name, &Compile, CAPACITY) {}
    ~Weapon_Blob() override = default;

    // Compiles the definition name from the objects directory into out; answers the bytes
    // written, 0 when the file cannot be opened.
    static size_t Compile(Export_Run& run, const char* name, Token_Stream& out);
};

// An Object_definition_file compiled into its token stream (the object list of the .ann).
class Object_Blob : public Numbered_Blob {
public:
    static constexpr size_t CAPACITY = 4096;
    Object_Blob(Export_Run& run, const char* name) : Numbered_Blob(run, name, &Compile, CAPACITY) {}
    ~Object_Blob() override = default;

    // As Weapon_Blob::Compile; a file that cannot be opened is also reported ("%s not found.").
    static size_t Compile(Export_Run& run, const char* name, Token_Stream& out);
};

// An animation script compiled into its ECY side file.
class Animation_Script_Blob : public Numbered_Blob {
public:
    static constexpr size_t CAPACITY = 200000;
    Animation_Script_Blob(Export_Run& run, const char* name)
        : Numbered_Blob(run, name, &Compile, CAPACITY) {}
    ~Animation_Script_Blob() override = default;

    // Compiles the script name from the objects directory into out (animation_script_compiler.h)
    // and, through the run's cache, the .x animation it names, whose side file is written at
    // once. Answers the bytes written, 0 when the script cannot be opened.
    static size_t Compile(Export_Run& run, const char* name, Token_Stream& out);
    // Writes Data to the objects directory as the name with its last three characters "ECY";
    // false when the file cannot be written or would be the script's own file.
    bool Save_Side_File() const;
};

// The animation sets of a text .x file compiled into its B side file. Data holds what was
// compiled; the capacity is the most the game's reader takes.
class X_Animation_Blob : public Numbered_Blob {
public:
    static constexpr size_t CAPACITY = 30000000;
    X_Animation_Blob(Export_Run& run, const char* name)
        : Numbered_Blob(run, name, &Compile, CAPACITY) {}
    ~X_Animation_Blob() override = default;

    // Compiles the .x file name from the objects directory into out (x_animation_compiler.h);
    // answers the bytes written, 0 when it cannot be opened or is no text .x file.
    static size_t Compile(Export_Run& run, const char* name, Token_Stream& out);
    // Writes Data to the objects directory as the name with its last character "B"; false when
    // the file cannot be written or would be the animation's own file.
    bool Save_Side_File() const;
};
