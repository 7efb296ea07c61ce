// The unit-fountain system of a world: every fountain, up to 64 loadable unit types (the
// definitions fountains spawn, named by their position in the list) and the system-wide
// settings. The terrain view owns one; the world file's "FountainSystem" section is read and
// written here, and the terrain view's frame draws the fountains' markers through it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "objects/fountain.h"
#include "util/keyword_table.h"
#include "util/linked_list.h"
#include "util/ref.h"
#include "util/text_file.h"
#include "util/vector_3d.h"

class D3D_View;

constexpr int FOUNTAIN_MAX_LOADABLES = 64;
constexpr int32_t FOUNTAIN_SYSTEM_DEFAULT_MAX_LIVING = 4;

// One loadable unit type.
struct Loadable_Type {
    // When set, Definition_File is the caller's text, kept without a copy and never freed here.
    bool Keeps_Text = false;
    const char* Definition_File = nullptr;
    std::optional<std::string> Script_File;
    Keyword_Token Object_Type = 70;  // "Regular_Object"

    std::string Definition_Copy;  // the owned text when Keeps_Text is clear
};

// The keyword of an object type in the fountain tables, or null for a type a loadable cannot
// be written with (a type the world knows but fountains do not).
const char* Fountain_Object_Type_Text(Keyword_Token object_type);

class FountainSystem : public Ref_Object {
public:
    // Inactive, population limit 0, MaxLiving 4, no fountains, no loadable types.
    FountainSystem();
    ~FountainSystem() override;

    // Releases every fountain and frees every loadable type; the settings stay.
    void Clear();

    void Set_Active(bool active) { Active = active; }
    // 0 becomes 1, above 16 becomes 16.
    void Set_Max_Living(int32_t count);

    // Appends the fountain with a reference of its own; nothing for null or a fountain
    // already held.
    void Add_Fountain(Fountain* fountain);
    // Unlinks the fountain and drops the system's reference; nothing for null or a fountain
    // not held.
    void Remove_Fountain(Fountain* fountain);
    // The first fountain of least Max_Axis_Distance_XZ from the point, among those strictly
    // nearer than limit; null when none is.
    Fountain* Nearest_Fountain(const Vector_3D& point, double limit);

    // False when 64 types are held or there is no definition file (null or empty); else
    // appends the type (the definition copied unless keeps_text is set, the script name always
    // copied; an empty one is none) and answers true.
    bool Add_Loadable(bool keeps_text, const char* definition_file, const char* script_file,
                      Keyword_Token object_type);
    // The type at the low 16 bits of index, or null past the last.
    const Loadable_Type* Get_Loadable(int32_t index) const;
    int32_t Get_Loadable_Count() const { return Loadable_Count; }

    // The world file's "FountainSystem" section after its keyword, up to its "}" or the end of
    // the file; the system is cleared first. Nothing for a null file.
    void Read(Text_File* file);
    // One "Loadable" block after its keyword; a block without "DefinitionFile:" or cut short
    // adds nothing.
    void Read_Loadable(Text_File* file);
    // The whole section, keyword included: nothing only while the system holds nothing that a
    // save would lose (no fountain, no loadable type, the settings as made).
    void Write(FILE* file) const;
    // The "Loadable" block of the type at index (nothing past the last).
    void Write_Loadable(FILE* file, int32_t index) const;

    // Every fountain's marker in list order, while the system is active.
    void Draw(D3D_View* view) const;

    bool Active = false;
    int32_t Pop_Limit = 0;
    int32_t Max_Living = FOUNTAIN_SYSTEM_DEFAULT_MAX_LIVING;
    Linked_List Fountains;  // of Fountain*, one reference each
    int32_t Loadable_Count = 0;
    std::array<std::unique_ptr<Loadable_Type>, FOUNTAIN_MAX_LOADABLES> Loadables;

private:
    bool Holds(const Fountain* fountain) const;
};
