/*
 * Compiles the path, surface and fountain records of a world file into tokens, reading forward
 * through one Text_File and appending to one Token_Stream. Records with simple values run a table
 * of entry readers through Read_Entries; fountain systems and loadables loop by hand because they
 * pass the Export_Run on. Nested records are compiled in place among their parent's entries.
 * Object definitions go to the run's cache instead, and the stream holds just their place in it.
 */
#include "Landshaper/export/world_sections.h"

#include "Landshaper/export/blobs.h"
#include "Landshaper/export/export_keywords.h"
#include "Landshaper/export/export_run.h"
#include "Landshaper/export/value_readers.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

// The tokens of a record's body up to its "}" or the end of the text (both 0).
Keyword_Token Next_In_Record(const Keyword_Table& keywords, Text_File& file) {
    // Folding "}" into 0 lets one loop condition serve both endings. The callers write the closing
    // token themselves, so a record cut off by the end of the text is still closed in the stream.
    Keyword_Token token = keywords.Next_Token(file);
    return token == TOKEN_CLOSE_BLOCK ? 0 : token;
}

// The keyword after an entry ("true", "false", a team), written as its token.
size_t Read_System_Token(Text_File& file, Token_Stream& out) {
    out.Write_Int(Export_Fountain_System_Keywords().Next_Token(file));
    return 4;
}
// Differs from Read_System_Token in the table alone: an entry reader takes just the file and the
// stream, so the table has to be fixed in the function.
size_t Read_Fountain_Token(Text_File& file, Token_Stream& out) {
    out.Write_Int(Export_Fountain_Keywords().Next_Token(file));
    return 4;
}

// The fields of one surface after its "Name:" (the token form carries no names: the name is
// passed over as no keyword), then 1.
size_t Compile_Surface(Text_File& file, Token_Stream& out) {
    // Runs as the reader of the name entry in Compile_Surfaces. The inner Read_Entries uses up the
    // surface's own "}", so the outer one goes on to the next surface.
    static constexpr Entry_Reader fields[] = {
        {SURFACE_TOKEN_INDEX, &Read_Int},
        {SURFACE_TOKEN_DAMAGE, &Read_Int},
        {SURFACE_TOKEN_FLAGS, &Read_Int},
        {SURFACE_TOKEN_FRICTION, &Read_Float},
        {SURFACE_TOKEN_MOVEMENT_COST, &Read_Float},
        {SURFACE_TOKEN_COLOR, &Read_Colour_Value},
        {SURFACE_TOKEN_DUST_COLOR, &Read_Colour_Value},
        {SURFACE_TOKEN_WAVE_FILE, &Read_Word_Value},
    };
    size_t written = Read_Entries(Export_Surface_Keywords(), file, out, fields);
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    return written + 4;
}

// The object type after a loadable's "ObjectType:". Fountains name one type the world's table
// lacks, "Landing_Pad_Object"; it keeps the fountain table's token. Any other word is read as
// an object type of the world.
Keyword_Token Loadable_Object_Type(Text_File& file) {
    // Kept because Read_Word moves past the type, which the world's table may have to read again.
    const char* at = file.Read_Position();
    std::string word = Read_Word(file);
    const Keyword* entry = nullptr;
    if (Export_Fountain_System_Keywords().Find_Keyword(word.c_str(), &entry) &&
        entry->Token == FOUNTAIN_SYSTEM_TOKEN_LANDING_PAD_OBJECT)
        return entry->Token;
    file.Set_Read_Position(at);
    return Export_World_Keywords().Next_Token(file);
}

}  // namespace

int32_t Object_Definition_Reference(Export_Run& run, const std::string& definition,
                                    Keyword_Token object_type) {
    // Set on each call, so a player object's setting does not carry over to the next definition. A
    // definition already in the cache is not compiled again, so the type given at its first
    // reference counts.
    run.Export_Player_Object =
        object_type == WORLD_TOKEN_BIPEDED_OBJECT || object_type == WORLD_TOKEN_FRAME_OBJECT;
    Object_Blob* blob = run.Object_Blob_Cache.Get_Or_Compile(definition.c_str());
    // Turns the Id, counted from 1, into a place counted from 0: Id 3 gives 2. It is read before
    // Release gives up this hold on the blob.
    int32_t reference = blob->Id - 1;
    blob->Release();
    return reference;
}

size_t Compile_Path(Text_File& file, Token_Stream& out) {
    static constexpr Entry_Reader entries[] = {
        {PATH_TOKEN_NAME, &Read_Word_Value},
        {PATH_TOKEN_REP_FILE, &Read_Word_Value},
        {PATH_TOKEN_ANCHOR, &Read_Float_Triple},
        {PATH_TOKEN_CONTROL_POINT, &Read_Float_Triple},
        {PATH_TOKEN_LINE, nullptr},
        {PATH_TOKEN_BEZIER, &Compile_Bezier},
    };
    const Keyword_Table& keywords = Export_Path_Keywords();
    keywords.Next_Token(file);  // "{"
    size_t written = Read_Entries(keywords, file, out, entries);
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    // A path with one anchor answers 20: 4 for the anchor's token, 12 for its three floats and 4
    // for the closing token.
    return written + 4;
}

// Shares the path's keyword table, so a name or control point belongs to the curve until its "}"
// hands reading back to Compile_Path.
size_t Compile_Bezier(Text_File& file, Token_Stream& out) {
    static constexpr Entry_Reader entries[] = {
        {PATH_TOKEN_NAME, &Read_Word_Value},
        {PATH_TOKEN_CONTROL_POINT, &Read_Float_Triple},
    };
    size_t written = Read_Entries(Export_Path_Keywords(), file, out, entries);
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    return written + 4;
}

size_t Compile_Surfaces(Text_File& file, Token_Stream& out) {
    static constexpr Entry_Reader entries[] = {
        {SURFACE_TOKEN_NUM_ENTRIES, &Read_Int},
        {SURFACE_TOKEN_NAME, &Compile_Surface},
    };
    size_t start = out.Size();
    size_t block = out.Begin_Checked_Block();
    out.Write_Int(Export_World_Keywords().Next_Token(file));
    Read_Entries(Export_Surface_Keywords(), file, out, entries);
    // Goes in before the checked block ends, so that the length and CRC take in the closing token.
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    out.End_Checked_Block(block);
    return out.Size() - start;
}

size_t Compile_Fountain_System(Export_Run& run, Text_File& file, Token_Stream& out) {
    size_t start = out.Size();
    const Keyword_Table& keywords = Export_Fountain_System_Keywords();
    out.Write_Int(keywords.Next_Token(file));
    while (Keyword_Token token = Next_In_Record(keywords, file)) {
        switch (token) {
        case FOUNTAIN_SYSTEM_TOKEN_MAX_LIVING:
        case FOUNTAIN_SYSTEM_TOKEN_POP_LIMIT:
            out.Write_Int(token);
            Read_Int(file, out);
            break;
        case FOUNTAIN_SYSTEM_TOKEN_ACTIVE:
            out.Write_Int(token);
            Read_System_Token(file, out);
            break;
        case FOUNTAIN_SYSTEM_TOKEN_LOADABLE:
            out.Write_Int(token);
            // Reads up to the loadable's own "}", so that brace does not end the system's loop.
            Compile_Loadable(run, file, out);
            break;
        case FOUNTAIN_SYSTEM_TOKEN_FOUNTAIN:
            out.Write_Int(token);
            Compile_Fountain(file, out);
            break;
        default: break;
        }
    }
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    return out.Size() - start;
}

size_t Compile_Loadable(Export_Run& run, Text_File& file, Token_Stream& out) {
    size_t start = out.Size();
    const Keyword_Table& keywords = Export_Fountain_System_Keywords();
    out.Write_Int(keywords.Next_Token(file));
    while (Keyword_Token token = Next_In_Record(keywords, file)) {
        if (token == FOUNTAIN_SYSTEM_TOKEN_DEFINITION_FILE) {
            std::string definition = Read_Word(file);
            Keyword_Token type_keyword = keywords.Next_Token(file);  // "ObjectType:"
            // Read ahead of the writes because Object_Definition_Reference needs the type before
            // it compiles. The stream still follows the text, with the reference in place of the
            // file name: Id 3 gives 60, 2, 63 and the type.
            Keyword_Token type = Loadable_Object_Type(file);
            out.Write_Int(token);
            out.Write_Int(Object_Definition_Reference(run, definition, type));
            out.Write_Int(type_keyword);
            out.Write_Int(type);
        } else if (token == FOUNTAIN_SYSTEM_TOKEN_SCRIPT_FILE) {
            out.Write_Int(token);
            Read_Word_Value(file, out);
        }
    }
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    return out.Size() - start;
}

// Values are written as read: the limits a fountain applies are not.
size_t Compile_Fountain(Text_File& file, Token_Stream& out) {
    static constexpr Entry_Reader entries[] = {
        {FOUNTAIN_TOKEN_NAME, &Read_Word_Value},
        {FOUNTAIN_TOKEN_SCRIPT_FILE, &Read_Word_Value},
        {FOUNTAIN_TOKEN_POSITION, &Read_Float_Triple},
        {FOUNTAIN_TOKEN_ROTATION, &Read_Float_Triple},
        {FOUNTAIN_TOKEN_TEAM_ID, &Read_Fountain_Token},
        {FOUNTAIN_TOKEN_ACTIVE, &Read_Fountain_Token},
        {FOUNTAIN_TOKEN_HOMOGENEOUS, &Read_Fountain_Token},
        {FOUNTAIN_TOKEN_MAX_LIVING, &Read_Int},
        {FOUNTAIN_TOKEN_SPAWN_MODE, &Read_Int},
        {FOUNTAIN_TOKEN_MAX_OUTPUT, &Read_Int},
        {FOUNTAIN_TOKEN_BATCH_SIZE, &Read_Int},
        {FOUNTAIN_TOKEN_FLAGS, &Read_Int},
        {FOUNTAIN_TOKEN_LOAD_INDEX, &Read_Int},
        {FOUNTAIN_TOKEN_MIN_MAGIC, &Read_Float},
        {FOUNTAIN_TOKEN_MAX_MAGIC, &Read_Float},
        {FOUNTAIN_TOKEN_KILL_DISTANCE, &Read_Float},
    };
    size_t start = out.Size();
    // The opening token is read with the system's table, the entries after it with the fountain's
    // own.
    out.Write_Int(Export_Fountain_System_Keywords().Next_Token(file));
    Read_Entries(Export_Fountain_Keywords(), file, out, entries);
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    return out.Size() - start;
}
