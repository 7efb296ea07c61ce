/*
 * Runs a compile from source path to object image, listing and messages, and later writes the
 * finished bytes to disk. compile_file opens the listing, has parse_file build a module, then has
 * make_object_image prelink it, copy it into object file records and serialize them. Images stay
 * owned by built_images, and the returned result only points into them, so it must be used before
 * compiler_reset or compiler_shutdown. Those two also drop defines and include directories, so
 * these are set up after a reset and then serve the compiles that follow.
 */
#include "Codewright/compiler/FILECTL.h"

#include "Codewright/compiler/EVAL.h"
#include "Codewright/compiler/IDENTIFIER.h"
#include "Codewright/compiler/METACODE.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/compiler_heap.h"
#include "Codewright/compiler/compiler_position.h"
#include "Codewright/compiler/front_end.h"
#include "platform/data_files.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

// Set only while compile_file runs; null when the compile has no listing.
std::FILE* Listing_File = nullptr;
int32_t compiler_line = 1;
// Index of the source path among the module's strings, set by begin_module.
int32_t compiler_module = 0;

namespace {

constexpr int PLACEHOLDER_STRINGS = 8;

// The images of the modules compiled since the heap was created; they share its lifetime.
struct Built_Image {
    Object_File file;
    std::vector<uint8_t> bytes;  // header and image
};

// Held through pointers so that growth of the vector never moves an Object_File that an
// Object_Image points to.
std::vector<std::unique_ptr<Built_Image>> built_images;

struct File_Closer {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
using File_Handle = std::unique_ptr<std::FILE, File_Closer>;

// The listing is rewritten in place and cut to its new length when it closes: a listing is
// about as long as the one it replaces, and reusing the old file's storage spares the system
// freeing it all on open and allocating it again while writing. A source named "*.txt" would be
// its own listing: writing one would destroy the source, so such a compile runs without one.
struct Listing_Closer {
    void operator()(std::FILE* file) const { Close_Rewritten_File(file); }
};
using Listing_Handle = std::unique_ptr<std::FILE, Listing_Closer>;

std::FILE* open_listing(const char* source_path) {
    const std::string path = listing_path(source_path);
    std::error_code unknown;
    // The text comparison catches an identical path even if the file does not exist; equivalent
    // catches one file reached by two spellings. The error_code overload answers false instead of
    // throwing when there is no listing yet.
    if (path == source_path || std::filesystem::equivalent(path, source_path, unknown))
        return nullptr;
    return Open_File_For_Rewrite(path);
}

// Called before the heap is destroyed, so that nothing here or in the reset components goes on
// referring to memory that is about to vanish.
void forget_build_state() {
    free_defines();
    free_include_dirs();
    built_images.clear();
    reset_compiler();
}

uint32_t name_index(const Module_Context* module, const char* name) {
    // Cuts the index to 16 bits; an index of -1 would become 0xFFFF.
    return uint32_t(find_string(module, name)) & 0xFFFF;
}

void count_variables(Module_Context* module, Object_File_Header& header) {
    for (const Identifier_Record* variable = module->variables.first; variable;
         variable = variable->next) {
        // Added before the records are built, because out_variables only looks names up and
        // out_strings writes the list as it then stands.
        add_module_string(module, variable->name);
        if (variable->storage_class == STORAGE_FILE) header.Word[OFW_GLOBAL_COUNT]++;
        if (variable->storage_class == STORAGE_STATIC) header.Word[OFW_INSTANCE_COUNT]++;
        if (variable->storage_class == STORAGE_EXTERN) header.Word[OFW_IMPORT_COUNT]++;
    }
}

void count_types(Module_Context* module, Object_File_Header& header) {
    for (const Struct_Type* type = struct_types(); type; type = type->next) {
        // Type names must enter the string list before out_types looks for them.
        add_module_string(module, type->name);
        header.Word[OFW_TYPE_COUNT]++;
    }
}

void out_states(const Module_Context* module, Object_File& file) {
    for (int number = 0; number < MODULE_STATE_SLOTS; ++number)
        if (const Module_State* state = module->states[number]) {
            // Unpacks the key: the low 8 bits go to Key and the bits from 16 up to Number, so
            // 0x00050041 gives Key 0x41 and Number 5. Empty slots produce no record.
            State_Record record;
            record.Key = uint8_t(state->key & 0xFF);
            record.Number = uint16_t(state->key >> 16);
            record.Entry = uint32_t(state->entry);
            record.Next = uint32_t(state->value);
            file.States.push_back(record);
        }
}

void out_functions(const Module_Context* module, Object_File& file) {
    // Sized first and filled by id, so that a function's position equals its id whatever the list
    // order; an id without an entry keeps a default record.
    file.Functions.resize(std::size_t(module->function_count));
    for (const Function_Entry* entry = module->functions; entry; entry = entry->next) {
        // An id outside the table would write past its end, so the entry is passed over.
        if (entry->id < 0 || entry->id >= module->function_count) continue;
        Function_Record& record = file.Functions[std::size_t(entry->id)];
        record.Name = name_index(module, entry->name);
        record.Address = uint32_t(entry->address);
        record.Defined = entry->defined;
        record.Referenced = entry->referenced;
        record.C_Function = 0;
        record.Overload = entry->overload;
        record.No_Prelink = entry->no_prelink;
    }
}

void out_variables(const Module_Context* module, Object_File& file) {
    for (const Identifier_Record* variable = module->variables.first; variable;
         variable = variable->next) {
        uint32_t name = name_index(module, variable->name);
        // The storage class picks one of three lists; variables of other classes get no record.
        if (variable->storage_class == STORAGE_FILE)
            file.Globals.push_back({name, uint32_t(variable->offset), uint16_t(variable->type)});
        else if (variable->storage_class == STORAGE_STATIC)
            file.Instance_Variables.push_back(
                {name, uint32_t(variable->offset), uint16_t(variable->type)});
        else if (variable->storage_class == STORAGE_EXTERN)
            file.Imports.push_back({name, uint16_t(variable->type), uint16_t(variable->offset), 0});
    }
}

void out_types(const Module_Context* module, Object_File& file) {
    for (const Struct_Type* type = struct_types(); type; type = type->next)
        file.Types.push_back({name_index(module, type->name), uint16_t(type->id), type->size});
}

void out_strings(const Module_Context* module, Object_File& file) {
    // The list is walked once to put each text at its own index, since the list order need not be
    // the index order.
    std::vector<const char*> texts(std::size_t(module->string_count), nullptr);
    for (const Module_String* entry = module->strings; entry; entry = entry->next)
        if (entry->index >= 0 && entry->index < module->string_count)
            texts[std::size_t(entry->index)] = entry->text;
    for (const char* text : texts) {
        // A gap is reported but still takes an empty string; leaving it out would shift each later
        // string and break the indices stored in the records.
        if (!text) compiler_message(compiler_line, 17, "FILECTL: out_strings");
        file.Strings.emplace_back(text ? text : "");
    }
}

}  // namespace

// References into the old heap are dropped before it is destroyed and a new one is created.
// Returns whether that creation succeeded.
bool compiler_reset() {
    forget_build_state();
    compiler_heap_destroy();
    return compiler_heap_create();
}

void compiler_shutdown() {
    forget_build_state();
    compiler_heap_destroy();
    compiler_heap_trim();
}

void compiler_add_include(const char* directory) { add_include_dir(directory); }

void compiler_free_includes() { free_include_dirs(); }

void compiler_define(const char* symbol) { define_symbol(symbol); }

void compiler_free_defines() { free_defines(); }

// Swaps the extension or adds one: "dir/prog.c" gives "dir/prog.txt", and "prog" gives "prog.txt".
std::string listing_path(const std::string& source_path) {
    return std::filesystem::path(source_path).replace_extension("txt").string();
}

// Clears what belongs to one compile. Defines, include directories and earlier images are left
// alone, so several files can be compiled in a row with the same settings.
void reset_compiler() {
    compiler_line = 1;
    compiler_module = 0;
    reset_scanner();
    reset_accumulators();
    reset_identifiers();
    reset_struct_types();
    reset_messages();
    reset_codegen();
}

Module_Context* begin_module(const char* source_path) {
    // The reset must come before new_module and the first strings, or leftovers of the previous
    // compile would mix with the new module.
    reset_compiler();
    new_module();
    compiler_module = add_module_string(source_path);
    for (int n = 0; n < PLACEHOLDER_STRINGS; ++n) {
        char placeholder[32];
        // The suffix runs from 0 to 7, so each name takes 15 characters and a terminator, well
        // within the buffer.
        std::snprintf(placeholder, sizeof placeholder, "_-_-_-_-_-_-_-%d", n);
        add_module_string(placeholder);
    }
    set_message_file_name(module_string(compiler_module));
    return current_module();
}

Module_Context* parse_file(const char* source_path) {
    File_Handle source(std::fopen(source_path, "r"));
    // Begun even if the source did not open: begin_module resets the messages, so error 28 has to
    // be raised after it, and the caller still receives a module.
    begin_module(source_path);
    if (!source) {
        compiler_message(0, 28, source_path);
        return take_module();
    }
    parse_source(source.get());
    return take_module();
}

namespace {

// Copies the prelinked code into the records of the module's object file and lays the file
// out.
void lay_out_image(Module_Context* module, Object_Image* image) {
    Object_File_Header header;
    count_variables(module, header);
    count_types(module, header);

    auto built = std::make_unique<Built_Image>();
    Object_File& file = built->file;
    file.Data_Size = module->data_size;
    file.Instance_Data_Size = module->sdata_size;
    // Prelink writes into this buffer, so it must have its full size beforehand; bytes it does not
    // write remain 0.
    file.Code.assign(std::size_t(module->code_size), 0);
    Prelink(module, file.Code.data(), file.Code.size());
    out_states(module, file);
    out_functions(module, file);
    out_variables(module, file);
    out_types(module, file);
    out_strings(module, file);

    std::string error;
    if (Write_Object_File_Bytes(file, built->bytes, error)) {
        // The image is filled in only after serialization succeeds; write_object_file recognizes a
        // failed layout by the missing file_bytes.
        image->header = Make_Object_File_Header(file);
        image->file_bytes = built->bytes.data();
        image->bytes = built->bytes.data() + OBJECT_FILE_HEADER_SIZE;
        image->file = &built->file;
        // Moving the unique_ptr transfers ownership without moving the Built_Image, so the
        // pointers just stored stay valid.
        built_images.push_back(std::move(built));
    } else {
        compiler_message(compiler_line, 17, error.c_str());
    }
}

}  // namespace

Object_Image* make_object_image(Module_Context* module) {
    if (!module) return nullptr;
    auto* image = compiler_new<Object_Image>();
    lay_out_image(module, image);
    module->messages = compiler_messages();  // the listing shows what the layout raised too
    // Comes after the layout, which also prelinks the module.
    list_module(module);
    return image;
}

// Compiles one file and returns a result even when the compiler heap runs out. In that case the
// result may have no image, but its messages say why.
Compile_Result* compile_file(const char* source_path) {
    Listing_Handle listing(open_listing(source_path));
    Listing_File = listing.get();
    Compile_Result* result = nullptr;
    Module_Context* module = nullptr;
    try {
        // If this throws, module is still null, which is how the handler knows that it must fetch
        // the unfinished module itself.
        module = parse_file(source_path);
        result = compiler_new<Compile_Result>();
        result->image = make_object_image(module);
    } catch (const Compiler_Heap_Exhausted&) {
        // The ceiling was reached: record why the compile ended, in the reserve kept for it.
        compiler_heap_open_reserve();
        compiler_message(compiler_line, 16);
        if (!module) module = take_module();
        if (!result) result = compiler_new<Compile_Result>();
        if (module) {
            try {
                // A second exhaustion only cuts the listing short; it is swallowed so that the
                // result and messages are still returned.
                list_module(module);
            } catch (const Compiler_Heap_Exhausted&) {}
        }
    }
    // Fetched again here because the handler may have added a message since make_object_image
    // stored them.
    if (module) module->messages = compiler_messages();
    result->messages = compiler_messages();
    // Cleared before the return closes the handle, so the global never points to a closed file.
    Listing_File = nullptr;
    return result;
}

// Accepts a null result and a null error. On success *error is set to an empty string, so text
// from an earlier failure does not linger.
bool write_object_file(const char* path, const Compile_Result* result, std::string* error) {
    std::string reason;
    bool written = false;
    const Object_Image* image = result ? result->image : nullptr;
    if (!image || !image->file_bytes) {
        reason = "no object image";
    } else {
        // The bytes laid out when the image was made are the file: no second layout.
        const size_t size = OBJECT_FILE_HEADER_SIZE + size_t(image->header.Word[OFW_IMAGE_SIZE]);
        // The size is the header plus the image size word, because file_bytes starts at the header
        // while that word counts what follows it.
        written = Write_File_Safely(path, image->file_bytes, size);
        if (!written) reason = std::string("cannot write ") + path;
    }
    if (error) *error = reason;
    return written;
}
