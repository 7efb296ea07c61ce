/*
 * Turns the text of an object definition into a binary token stream in a single forward pass. The
 * main loop reads a keyword and either handles its value itself or hands the section to a method
 * of the compile state. Keyword lookups and value readers share one read position, so the order of
 * the reads must match the layout of the section. Hard points and animation scripts go through the
 * run's caches and may set off further compiles.
 */
#include "Landshaper/export/object_compiler.h"

#include <cstdint>
#include <string>

#include "Landshaper/export/blobs.h"
#include "Landshaper/export/export_directories.h"
#include "Landshaper/export/export_keywords.h"
#include "Landshaper/export/export_run.h"
#include "Landshaper/export/value_readers.h"
#include "Landshaper/export/weapon_list.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "util/object_definition_tokens.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

struct Object_Compile {
    Export_Run& Run;
    Text_File& File;
    const char* Name;
    Token_Stream& Out;
    const Keyword_Table& Keywords = Export_Object_Keywords();

    Keyword_Token Next() { return Keywords.Next_Token(File); }
    // The tokens of a section's body up to its "}" or the end of the text.
    Keyword_Token Next_In_Section() {
        // Folding the closing brace into 0 lets a section loop end on one test. A section cut off
        // by the end of the text still gets its closing token, because the methods write it
        // themselves.
        Keyword_Token token = Next();
        return token == OBJECT_TOKEN_CLOSE_BRACE ? 0 : token;
    }

    // The section's token and the framing of its checked block, then its first token.
    size_t Open_Section(Keyword_Token section) {
        // The section token stays ahead of the framing, and the first token goes inside it. The
        // answer is the block handle that Close_Section needs.
        Out.Write_Int(section);
        size_t block = Out.Begin_Checked_Block();
        Out.Write_Int(Next());
        return block;
    }
    void Close_Section(size_t block) {
        Out.Write_Int(OBJECT_TOKEN_CLOSE_BRACE);
        Out.End_Checked_Block(block);
    }

    void Damage_Hierarchy() {
        size_t block = Open_Section(OBJECT_TOKEN_DAMAGE_HIERARCHY);
        while (Keyword_Token token = Next_In_Section()) {
            // Written for whatever token comes, even one with no branch below; Part and DamageMap
            // then write theirs a second time, as the layout demands.
            Out.Write_Int(token);
            if (token == OBJECT_TOKEN_PART) {
                Out.Write_Int(token);
                Read_Word_Value(File, Out);
                Read_Int(File, Out);
                Read_Int(File, Out);
            } else if (token == OBJECT_TOKEN_DAMAGE_MAP) {
                Out.Write_Int(token);
                Read_Word_Value(File, Out);
            }
        }
        // One of two closing tokens: Close_Section adds the other, and both fall inside the
        // checked block.
        Out.Write_Int(OBJECT_TOKEN_CLOSE_BRACE);
        Close_Section(block);
    }

    void Detection() {
        size_t block = Open_Section(OBJECT_TOKEN_DETECTION);
        while (Keyword_Token token = Next_In_Section()) {
            // An unlisted token is dropped before anything is written, so the stream holds
            // complete pairs of token and float.
            if (Object_Detection_Index(token) < 0) continue;
            Out.Write_Int(token);
            Read_Float_After_Equals(File, Out);
        }
        Close_Section(block);
    }

    void Stats() {
        size_t block = Open_Section(OBJECT_TOKEN_STATS);
        while (Keyword_Token token = Next_In_Section()) {
            switch (token) {
            case OBJECT_TOKEN_SENSORS:
            case OBJECT_TOKEN_FIRE_CONTROL:
            case OBJECT_TOKEN_ARMOR:
            case OBJECT_TOKEN_SIZE:
            case OBJECT_TOKEN_MANEUVERABILTY:
            case OBJECT_TOKEN_MOVEMENT1:
            case OBJECT_TOKEN_MOVEMENT2:
                Out.Write_Int(token);
                Read_Int_After_Equals(File, Out);
                break;
            case OBJECT_TOKEN_MAX_WALK_SPEED:
            case OBJECT_TOKEN_MAX_RUN_SPEED:
            case OBJECT_TOKEN_LEFT_FOOT_SOUND:
            case OBJECT_TOKEN_RIGHT_FOOT_SOUND:
                Out.Write_Int(token);
                Read_Float_After_Equals(File, Out);
                break;
            case OBJECT_TOKEN_PERKS_FLAWS:
                Out.Write_Int(token);
                // Two hex words, with the equals sign before the first alone: "= 10 2" is written
                // as 16 and 2.
                Read_Hex_After_Equals(File, Out);
                Read_Hex(File, Out);
                break;
            default: break;
            }
        }
        Close_Section(block);
    }

    // Reads by position, not by keyword: the three skipped tokens only move the read position, so
    // the text must give the radius first and the mesh name second.
    void Geometry_Files() {
        Out.Write_Int(OBJECT_TOKEN_GEOMETRY_FILES);
        size_t block = Out.Begin_Checked_Block();
        Next();  // "{"
        Next();  // "MAX_RADIUS"
        Read_Float_After_Equals(File, Out);
        Read_Mesh_Name(File, Out);
        Next();  // "}"
        Out.End_Checked_Block(block);
    }

    void Alternate_Geometry() {
        size_t block = Open_Section(OBJECT_TOKEN_ALTERNATE_GEOMETRY);
        while (Keyword_Token token = Next_In_Section()) {
            if (token == OBJECT_TOKEN_ALG) {
                Out.Write_Int(token);
                Read_Mesh_Name(File, Out);
            } else if (token == OBJECT_TOKEN_MAX_RADIUS) {
                Out.Write_Int(token);
                Read_Float(File, Out);
            }
        }
        Close_Section(block);
    }

    void Animations_Script() {
        Next();  // "{"
        std::string script = Read_Word(File);
        Next();  // "}"
        // The blob is wanted for the compiling alone, so its reference is released at once. An
        // empty name compiles nothing but still writes the token and an empty text.
        if (!script.empty())
            Run.Animation_Script_Blob_Cache.Get_Or_Compile(script.c_str())->Release();
        Out.Write_Int(OBJECT_TOKEN_ANIMATIONS_SCRIPT);
        // "walk.txt" loses its last 3 characters and becomes "walk.ECY".
        Out.Write_String(script.empty() ? "" : Replace_Ending(script, 3, "ECY").c_str());
    }

    // A player object's weapon by its place in the weapon list, any other's by its blob.
    int32_t Weapon_Reference(const std::string& weapon) {
        if (Run.Export_Player_Object) {
            if (auto index = Find_In_Weapon_List(weapon.c_str())) return *index;
            const char* list =
                Weapon_List_File.empty() ? "the weapon list" : Weapon_List_File.c_str();
            std::string text = Format_String("%s of %s is not in %s.", weapon.c_str(), Name, list);
            Message_Box(nullptr, text.c_str(), nullptr, MB_OK);
            return 0;
        }
        Weapon_Blob* blob = Run.Weapon_Blob_Cache.Get_Or_Compile(weapon.c_str());
        // Ids count from 1 and references from 0, so blob 1 is written as 0. The id is read before
        // the release, while the reference is still held.
        int32_t reference = blob->Id - 1;
        blob->Release();
        return reference;
    }

    void Hard_Point() {
        Out.Write_Int(OBJECT_TOKEN_HARD_POINT);
        size_t block = Out.Begin_Checked_Block();
        Out.Write_Int(Next());
        int count_word = 0;
        File.Scan("%*s = %i", &count_word);
        // The whole word is written although only its low byte counts entries: 0x0102 goes out as
        // 258 with two entries to follow.
        Out.Write_Int(count_word);
        // The low byte of the count word, as a signed byte, is the number of entries.
        int count = static_cast<int8_t>(count_word & 0xFF);
        // No closing token is written here. The rest of the section stays unread, and the main
        // loop passes over its brace.
        if (count == 0) {
            Out.End_Checked_Block(block);
            return;
        }
        int initial_weapon = 0;
        File.Scan("%*s = %i", &initial_weapon);
        Out.Write_Int(initial_weapon);
        bool cut_short = false;
        // A negative count, such as the low byte 0xFF taken as -1, runs no iteration, though the
        // initial weapon has been written.
        for (int entry = 0; entry < count && !cut_short; ++entry) {
            // All three parts are read before any is written, so a text that ends midway leaves no
            // partial entry in the stream.
            Keyword_Token hard_point = Next();
            Keyword_Token weapon_kind = hard_point ? Next() : 0;
            std::string weapon = weapon_kind ? Read_Word(File) : std::string();
            cut_short = weapon.empty();
            if (cut_short) break;
            Out.Write_Int(hard_point);
            Out.Write_Int(weapon_kind);
            Out.Write_Int(Weapon_Reference(weapon));
        }
        // After a cut nothing more is read. Otherwise the token found is written as it stands, and
        // a 0 from the end of the text becomes a closing brace.
        Keyword_Token closing = cut_short ? 0 : Next();
        Out.Write_Int(closing ? closing : OBJECT_TOKEN_CLOSE_BRACE);
        Out.End_Checked_Block(block);
    }

    void Sound_File() {
        size_t block = Open_Section(OBJECT_TOKEN_SOUND_FILE);
        while (Keyword_Token token = Next_In_Section()) {
            if (!Is_Object_Sound_Token(token)) continue;
            Out.Write_Int(token);
            Read_Word_Value(File, Out);
        }
        Close_Section(block);
    }

    // There is no checked block here, and the braces are consumed without being written: "{ X = 40
    // }" leaves the token and 40.
    void Damages() {
        Out.Write_Int(OBJECT_TOKEN_DAMAGES);
        Next();  // "{"
        int hit_points = 0;
        File.Scan("%*s = %i", &hit_points);
        Out.Write_Int(hit_points);
        Next();  // "}"
    }
};

}  // namespace

size_t Compile_Object_Definition(Export_Run& run, Text_File& file, const char* name,
                                 Token_Stream& out) {
    size_t start = out.Size();
    Object_Compile compile{run, file, name, out};
    while (Keyword_Token token = compile.Next()) {
        switch (token) {
        case OBJECT_TOKEN_DAMAGE_HIERARCHY: compile.Damage_Hierarchy(); break;
        case OBJECT_TOKEN_DETECTION: compile.Detection(); break;
        case OBJECT_TOKEN_STATS: compile.Stats(); break;
        case OBJECT_TOKEN_GEOMETRY_FILES: compile.Geometry_Files(); break;
        case OBJECT_TOKEN_ALTERNATE_GEOMETRY: compile.Alternate_Geometry(); break;
        case OBJECT_TOKEN_ANIMATIONS_SCRIPT: compile.Animations_Script(); break;
        case OBJECT_TOKEN_SCRIPT_FILE:
            out.Write_Int(token);
            Read_Keyword_Value(file, out);
            break;
        case OBJECT_TOKEN_HARD_POINT: compile.Hard_Point(); break;
        case OBJECT_TOKEN_SOUND_FILE: compile.Sound_File(); break;
        case OBJECT_TOKEN_DAMAGES: compile.Damages(); break;
        case OBJECT_TOKEN_DETAILLED_MAP:
            out.Write_Int(token);
            Read_Word_Value(file, out);
            break;
        case OBJECT_TOKEN_TARGETING_ID:
            out.Write_Int(token);
            Read_Int(file, out);
            break;
        // Tokens without a case are passed over, stray closing braces among them.
        default: break;
        }
    }
    out.End_Stream();
    return out.Size() - start;
}

size_t Object_Blob::Compile(Export_Run& run, const char* name, Token_Stream& out) {
    Text_File file;
    // A missing file is reported and answers 0 with nothing written, not even the final word 0.
    if (!file.Open_In(Export_Objects_Dir.c_str(), name)) {
        Message_Box(nullptr, Format_String("%s not found.", name).c_str(), nullptr, MB_OK);
        return 0;
    }
    return Compile_Object_Definition(run, file, name, out);
}
