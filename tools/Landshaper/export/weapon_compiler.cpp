/*
 * Compiles a weapon definition in one forward pass and then prints warnings about what it lacked.
 * The main loop reads a keyword and calls the method for its section, which writes the tokens and
 * values; the header and bullet geometry also note in Facts what they met. Sections may come in
 * any order, so the warnings wait until the text has ended.
 */
#include "Landshaper/export/weapon_compiler.h"

#include <cstdio>

#include "Landshaper/export/blobs.h"
#include "Landshaper/export/export_directories.h"
#include "Landshaper/export/export_keywords.h"
#include "Landshaper/export/value_readers.h"
#include "platform/format.h"
#include "util/text_file.h"
#include "util/token_stream.h"
#include "util/weapon_definition_tokens.h"

namespace {

// How a Header entry's value is compiled after its token. The exporter writes no
// Remote_Grenade_Weapon token: that entry is skipped (None) like any keyword the game ignores.
Weapon_Header_Value Compiled_Header_Value(Keyword_Token token) {
    if (token == WEAPON_TOKEN_REMOTE_GRENADE_WEAPON) return Weapon_Header_Value::None;
    return Weapon_Header_Value_Of(token);
}

// What the warnings after the compile need to know of the definition.
struct Weapon_Facts {
    bool POF = false;
    bool Firing_Sound = false;
    bool Bullet_Sound = false;
    bool Bullet_Geometry = false;
    // Set by either of two header entries; it silences the warning about missing bullet geometry.
    bool Two_Handed_Or_Melee = false;
};

struct Weapon_Compile {
    Text_File& File;
    Token_Stream& Out;
    const Keyword_Table& Keywords = Export_Weapon_Keywords();
    Weapon_Facts Facts;

    Keyword_Token Next() { return Keywords.Next_Token(File); }

    void Header() {
        Out.Write_Int(WEAPON_TOKEN_HEADER);
        size_t block = Out.Begin_Checked_Block();
        // The first token is written unchecked, whatever it is.
        Out.Write_Int(Next());
        for (Keyword_Token token; (token = Next()) != 0 && token != WEAPON_TOKEN_CLOSE_BRACE;) {
            Weapon_Header_Value value = Compiled_Header_Value(token);
            // Neither the token nor a value is written, and the entry sets no fact.
            if (value == Weapon_Header_Value::None) continue;
            Out.Write_Int(token);
            switch (value) {
            case Weapon_Header_Value::Word: Read_Word_Value(File, Out); break;
            case Weapon_Header_Value::Float: Read_Float(File, Out); break;
            case Weapon_Header_Value::Int: Read_Int(File, Out); break;
            // Any other kind has no value to read here, so its token stands alone.
            default: break;
            }
            // Or-ing keeps a fact once it is set. The token's presence counts, not its value: an
            // empty sound name still silences the warning.
            Facts.POF |= token == WEAPON_TOKEN_POF;
            Facts.Firing_Sound |= token == WEAPON_TOKEN_FIRING_SOUND;
            Facts.Bullet_Sound |= token == WEAPON_TOKEN_BULLET_SOUND;
            Facts.Two_Handed_Or_Melee |=
                token == WEAPON_TOKEN_TWO_HANDED_WEAPON || token == WEAPON_TOKEN_MELEE_WEAPON;
        }
        // Written even when the text ended without a brace, so the block keeps its closing token.
        Out.Write_Int(WEAPON_TOKEN_CLOSE_BRACE);
        Out.End_Checked_Block(block);
    }

    void Geometry_File() {
        Out.Write_Int(WEAPON_TOKEN_GEOMETRY_FILE);
        size_t block = Out.Begin_Checked_Block();
        // Both braces are consumed but not written, so the block holds the mesh name alone.
        Next();  // "{"
        Read_Mesh_Name(File, Out);
        Next();  // "}"
        Out.End_Checked_Block(block);
    }

    void Alternate_Geometry() {
        Out.Write_Int(WEAPON_TOKEN_ALTERNATE_GEOMETRY);
        size_t block = Out.Begin_Checked_Block();
        Out.Write_Int(Next());
        for (Keyword_Token token; (token = Next()) != 0 && token != WEAPON_TOKEN_CLOSE_BRACE;) {
            if (token != WEAPON_TOKEN_ALG) continue;
            Out.Write_Int(WEAPON_TOKEN_ALG);
            Read_Mesh_Name(File, Out);
        }
        Out.Write_Int(WEAPON_TOKEN_CLOSE_BRACE);
        Out.End_Checked_Block(block);
    }

    void Bullet_Geometry_File() {
        Out.Write_Int(WEAPON_TOKEN_BULLET_GEOMETRY_FILE);
        Next();  // "{"
        Read_Mesh_Name(File, Out);
        // The closing brace is left to the main loop, which passes over it. The fact is set even
        // for an empty mesh name.
        Facts.Bullet_Geometry = true;
    }
};

void Print_Warnings(const char* name, const Weapon_Facts& facts) {
    if (!facts.POF) Format_File(stdout, "%s no POF. \n", name);
    if (!facts.Firing_Sound) Format_File(stdout, "%s no firing Sound.\n", name);
    // This warning and the next exclude each other: bullet geometry without a sound prints this
    // one, no geometry on a weapon neither two-handed nor melee prints the other.
    if (facts.Bullet_Geometry && !facts.Bullet_Sound)
        Format_File(stdout, "%s no BulletSound.\n", name);
    if (!facts.Bullet_Geometry && !facts.Two_Handed_Or_Melee)
        Format_File(stdout, "%s no BulletGeometry.\n", name);
}

}  // namespace

size_t Compile_Weapon_Definition(Text_File& file, const char* name, Token_Stream& out) {
    size_t start = out.Size();
    Weapon_Compile compile{file, out, Export_Weapon_Keywords(), {}};
    while (Keyword_Token token = compile.Next()) {
        switch (token) {
        case WEAPON_TOKEN_HEADER: compile.Header(); break;
        case WEAPON_TOKEN_GEOMETRY_FILE: compile.Geometry_File(); break;
        case WEAPON_TOKEN_ALTERNATE_GEOMETRY: compile.Alternate_Geometry(); break;
        case WEAPON_TOKEN_BULLET_GEOMETRY_FILE: compile.Bullet_Geometry_File(); break;
        default: break;
        }
    }
    out.End_Stream();
    Print_Warnings(name, compile.Facts);
    return out.Size() - start;
}

size_t Weapon_Blob::Compile(Export_Run&, const char* name, Token_Stream& out) {
    Text_File file;
    // A missing file answers 0 with no message and leaves the stream untouched.
    if (!file.Open_In(Export_Objects_Dir.c_str(), name)) return 0;
    return Compile_Weapon_Definition(file, name, out);
}
