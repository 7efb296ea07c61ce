// The compiler's front door: the entry points through which the IDE prepares, runs and tears
// down the script compiler, the per-file driver, and the object image of a compiled module
// with its writer. Compile errors never throw: each becomes a Compiler_Message in the result.
#pragma once

#include "Codewright/compiler/compiler_records.h"
#include "aisystem/object_file.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The object file of one module: the 100-byte header and the image that follows it
// (header.Word[OFW_IMAGE_SIZE] bytes). Valid until the next compiler_reset.
struct Object_Image {
    Object_File_Header header;
    const uint8_t* bytes;       // the image, or null when it could not be laid out
    const Object_File* file;    // the same content record by record
    const uint8_t* file_bytes;  // the object file as written: the header's bytes, then the image
};

struct Compile_Result {
    Object_Image* image;
    Message_List* messages;  // null when the compile produced no message
};

// The open listing of the file being compiled, or null.
extern std::FILE* Listing_File;

// Entry points of the build.
bool compiler_reset();
void compiler_shutdown();
void compiler_set_debug(bool flag);
void compiler_add_include(const char* directory);
void compiler_free_includes();
void compiler_define(const char* symbol);
void compiler_free_defines();
Compile_Result* compile_file(const char* source_path);
// Writes the result's image as an object file, through a temporary file renamed over the
// target; false (the old file left as it was, error saying why) when nothing could be written.
bool write_object_file(const char* path, const Compile_Result* result, std::string* error);

// Steps of compile_file.
std::string listing_path(const std::string& source_path);
Module_Context* parse_file(const char* source_path);
// Resets the compiler and starts the module of a source file: its path is module string 0,
// followed by the eight placeholder strings.
Module_Context* begin_module(const char* source_path);
void reset_compiler();
Object_Image* make_object_image(Module_Context* module);
