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
    Keyword_Token token = keywords.Next_Token(file);
    return token == TOKEN_CLOSE_BLOCK ? 0 : token;
}

// The object type after a loadable's "ObjectType:". Fountains name one type the world's table
// lacks, "Landing_Pad_Object"; it keeps the fountain table's token. Any other word is read as
// an object type of the world.
Keyword_Token Loadable_Object_Type(Text_File& file) {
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
    run.Export_Player_Object =
        object_type == WORLD_TOKEN_BIPEDED_OBJECT || object_type == WORLD_TOKEN_FRAME_OBJECT;
    Object_Blob* blob = run.Object_Blob_Cache.Get_Or_Compile(definition.c_str());
    int32_t reference = blob->Id - 1;
    blob->Release();
    return reference;
}

size_t Compile_Path(Text_File& file, Token_Stream& out) {
    size_t start = out.Size();
    const Keyword_Table& keywords = Export_Path_Keywords();
    keywords.Next_Token(file);  // "{"
    while (Keyword_Token token = Next_In_Record(keywords, file)) {
        switch (token) {
        case PATH_TOKEN_NAME:
        case PATH_TOKEN_REP_FILE:
            out.Write_Int(token);
            Read_Word_Value(file, out);
            break;
        case PATH_TOKEN_ANCHOR:
        case PATH_TOKEN_CONTROL_POINT:
            out.Write_Int(token);
            Read_Float_Triple(file, out);
            break;
        case PATH_TOKEN_LINE: out.Write_Int(token); break;
        case PATH_TOKEN_BEZIER:
            out.Write_Int(token);
            Compile_Bezier(file, out);
            break;
        default: break;
        }
    }
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    return out.Size() - start;
}

size_t Compile_Bezier(Text_File& file, Token_Stream& out) {
    size_t start = out.Size();
    const Keyword_Table& keywords = Export_Path_Keywords();
    while (Keyword_Token token = Next_In_Record(keywords, file)) {
        if (token == PATH_TOKEN_NAME) {
            out.Write_Int(token);
            Read_Word_Value(file, out);
        } else if (token == PATH_TOKEN_CONTROL_POINT) {
            out.Write_Int(token);
            Read_Float_Triple(file, out);
        }
    }
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    return out.Size() - start;
}

size_t Compile_Surfaces(Text_File& file, Token_Stream& out) {
    size_t start = out.Size();
    const Keyword_Table& keywords = Export_Surface_Keywords();
    size_t block = out.Begin_Checked_Block();
    out.Write_Int(Export_World_Keywords().Next_Token(file));
    while (Keyword_Token token = Next_In_Record(keywords, file)) {
        if (token == SURFACE_TOKEN_NUM_ENTRIES) {
            out.Write_Int(token);
            Read_Int(file, out);
        } else if (token == SURFACE_TOKEN_NAME) {
            // The token form carries no names: the name word is passed over as no keyword.
            out.Write_Int(token);
            while (Keyword_Token field = Next_In_Record(keywords, file)) {
                switch (field) {
                case SURFACE_TOKEN_INDEX:
                case SURFACE_TOKEN_DAMAGE:
                case SURFACE_TOKEN_FLAGS:
                    out.Write_Int(field);
                    Read_Int(file, out);
                    break;
                case SURFACE_TOKEN_FRICTION:
                case SURFACE_TOKEN_MOVEMENT_COST:
                    out.Write_Int(field);
                    Read_Float(file, out);
                    break;
                case SURFACE_TOKEN_COLOR:
                case SURFACE_TOKEN_DUST_COLOR:
                    out.Write_Int(field);
                    Read_Colour_Value(file, out);
                    break;
                case SURFACE_TOKEN_WAVE_FILE:
                    out.Write_Int(field);
                    Read_Word_Value(file, out);
                    break;
                default: break;
                }
            }
            out.Write_Int(TOKEN_CLOSE_BLOCK);
        }
    }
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
            out.Write_Int(keywords.Next_Token(file));
            break;
        case FOUNTAIN_SYSTEM_TOKEN_LOADABLE:
            out.Write_Int(token);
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
        switch (token) {
        case FOUNTAIN_SYSTEM_TOKEN_DEFINITION_FILE: {
            std::string definition = Read_Word(file);
            Keyword_Token type_keyword = keywords.Next_Token(file);  // "ObjectType:"
            Keyword_Token type = Loadable_Object_Type(file);
            out.Write_Int(token);
            out.Write_Int(Object_Definition_Reference(run, definition, type));
            out.Write_Int(type_keyword);
            out.Write_Int(type);
            break;
        }
        case FOUNTAIN_SYSTEM_TOKEN_SCRIPT_FILE:
            out.Write_Int(token);
            Read_Word_Value(file, out);
            break;
        default: break;
        }
    }
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    return out.Size() - start;
}

size_t Compile_Fountain(Text_File& file, Token_Stream& out) {
    size_t start = out.Size();
    const Keyword_Table& keywords = Export_Fountain_Keywords();
    out.Write_Int(Export_Fountain_System_Keywords().Next_Token(file));
    while (Keyword_Token token = Next_In_Record(keywords, file)) {
        switch (token) {
        case FOUNTAIN_TOKEN_NAME:
        case FOUNTAIN_TOKEN_SCRIPT_FILE:
            out.Write_Int(token);
            Read_Word_Value(file, out);
            break;
        case FOUNTAIN_TOKEN_POSITION:
        case FOUNTAIN_TOKEN_ROTATION:
            out.Write_Int(token);
            Read_Float_Triple(file, out);
            break;
        case FOUNTAIN_TOKEN_TEAM_ID:
        case FOUNTAIN_TOKEN_ACTIVE:
        case FOUNTAIN_TOKEN_HOMOGENEOUS:
            out.Write_Int(token);
            out.Write_Int(keywords.Next_Token(file));
            break;
        case FOUNTAIN_TOKEN_MAX_LIVING:
        case FOUNTAIN_TOKEN_SPAWN_MODE:
        case FOUNTAIN_TOKEN_MAX_OUTPUT:
        case FOUNTAIN_TOKEN_BATCH_SIZE:
        case FOUNTAIN_TOKEN_FLAGS:
        case FOUNTAIN_TOKEN_LOAD_INDEX:
            out.Write_Int(token);
            Read_Int(file, out);
            break;
        case FOUNTAIN_TOKEN_MIN_MAGIC:
        case FOUNTAIN_TOKEN_MAX_MAGIC:
        case FOUNTAIN_TOKEN_KILL_DISTANCE:
            out.Write_Int(token);
            Read_Float(file, out);
            break;
        default: break;
        }
    }
    out.Write_Int(TOKEN_CLOSE_BLOCK);
    return out.Size() - start;
}
