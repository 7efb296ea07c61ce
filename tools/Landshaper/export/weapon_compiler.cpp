#include "Landshaper/export/weapon_compiler.h"

#include <cstdio>

#include "Landshaper/export/blobs.h"
#include "Landshaper/export/export_directories.h"
#include "Landshaper/export/export_keywords.h"
#include "Landshaper/export/value_readers.h"
#include "platform/format.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

// How a Header entry's value is compiled after its token; Skipped entries leave no trace.
enum class Header_Value { Skipped, Text, Float, Int, Bare };

Header_Value Header_Value_Of(Keyword_Token token) {
    switch (token) {
    case WEAPON_TOKEN_POF:
    case WEAPON_TOKEN_FIRING_SOUND:
    case WEAPON_TOKEN_BULLET_SOUND:
    case WEAPON_TOKEN_EMPTY_SOUND:
    case WEAPON_TOKEN_DAMAGED_SOUND:
    case WEAPON_TOKEN_WEAPON_NAME: return Header_Value::Text;
    case WEAPON_TOKEN_NEXT_ROUND_TIME:
    case WEAPON_TOKEN_BULLET_VELOCITY:
    case WEAPON_TOKEN_MIN_RANGE:
    case WEAPON_TOKEN_MAX_RANGE:
    case WEAPON_TOKEN_NEXT_BURST:
    case WEAPON_TOKEN_DAMAGES:
    case WEAPON_TOKEN_COLLATERAL_RADIUS:
    case WEAPON_TOKEN_MORTAR_ANGLE: return Header_Value::Float;
    case WEAPON_TOKEN_BURST:
    case WEAPON_TOKEN_AMMUNITION:
    case WEAPON_TOKEN_RETICLE:
    case WEAPON_TOKEN_TRAIL_EFFECT:
    case WEAPON_TOKEN_FLASH_EFFECT:
    case WEAPON_TOKEN_AUTO_BURST: return Header_Value::Int;
    case WEAPON_TOKEN_TWO_HANDED_WEAPON:
    case WEAPON_TOKEN_MELEE_WEAPON:
    case WEAPON_TOKEN_GRENADE_WEAPON:
    case WEAPON_TOKEN_HAY_WIRE_GRENADE_WEAPON: return Header_Value::Bare;
    default: return Header_Value::Skipped;
    }
}

// What the warnings after the compile need to know of the definition.
struct Weapon_Facts {
    bool POF = false;
    bool Firing_Sound = false;
    bool Bullet_Sound = false;
    bool Bullet_Geometry = false;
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
        Out.Write_Int(Next());
        for (Keyword_Token token; (token = Next()) != 0 && token != WEAPON_TOKEN_CLOSE_BRACE;) {
            Header_Value value = Header_Value_Of(token);
            if (value == Header_Value::Skipped) continue;
            Out.Write_Int(token);
            switch (value) {
            case Header_Value::Text: Read_Word_Value(File, Out); break;
            case Header_Value::Float: Read_Float(File, Out); break;
            case Header_Value::Int: Read_Int(File, Out); break;
            default: break;
            }
            Facts.POF |= token == WEAPON_TOKEN_POF;
            Facts.Firing_Sound |= token == WEAPON_TOKEN_FIRING_SOUND;
            Facts.Bullet_Sound |= token == WEAPON_TOKEN_BULLET_SOUND;
            Facts.Two_Handed_Or_Melee |=
                token == WEAPON_TOKEN_TWO_HANDED_WEAPON || token == WEAPON_TOKEN_MELEE_WEAPON;
        }
        Out.Write_Int(WEAPON_TOKEN_CLOSE_BRACE);
        Out.End_Checked_Block(block);
    }

    void Geometry_File() {
        Out.Write_Int(WEAPON_TOKEN_GEOMETRY_FILE);
        size_t block = Out.Begin_Checked_Block();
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
        Facts.Bullet_Geometry = true;
    }
};

void Print_Warnings(const char* name, const Weapon_Facts& facts) {
    if (!facts.POF) Format_File(stdout, "%s no POF. \n", name);
    if (!facts.Firing_Sound) Format_File(stdout, "%s no firing Sound.\n", name);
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
    if (!file.Open_In(Export_Objects_Dir.c_str(), name)) return 0;
    return Compile_Weapon_Definition(file, name, out);
}
