// A playing instance of a sound definition: a pooled object that copies the definition's data
// and either follows an object or stands at a position. A sound definition has the same layout
// and is made with the name-only constructor. No definition is ever made in these programs (the
// sound manager creates none), so no emitter is either; the class is the shape callers hold.
#pragma once

#include <cstdint>

#include "util/keyword_table.h"
#include "util/ref.h"
#include "util/vector_3d.h"

constexpr int SOUND_DATA_SIZE = 128;
constexpr int SOUND_FLAG_COUNT = 4;

class Sound_Emitter : public Named_Object {
public:
    // A sound definition: the name, every other field cleared.
    explicit Sound_Emitter(const char* name);
    // An instance of definition (not null): its name, Data, Position, owned-attachment byte and
    // last two flag bytes; attached to object when one is given, with a reference of its own
    // only when the definition owns its attachment. Holds one reference of the definition.
    Sound_Emitter(Sound_Emitter* definition, Ref_Object* object);
    // Releases an owned attachment and the definition.
    ~Sound_Emitter() override;

    // Releases the current attachment when it is owned, then follows object; owned: the caller
    // hands over one reference of it. Answers object.
    Ref_Object* Attach(Ref_Object* object, uint8_t owned);
    // Stands at the point, attached to nothing.
    void Place_At(double x, double y, double z);

    uint8_t Data[SOUND_DATA_SIZE] = {};
    Ref_Object* Attached = nullptr;  // null: the sound stands at Position
    uint8_t Owns_Attached = 0;       // Attached holds a counted reference
    Vector_3D Position;
    // The first two are 0 after construction, the last two come from the definition; nothing
    // in these programs reads them.
    uint8_t Flags[SOUND_FLAG_COUNT] = {};
    // The definition at the root of the chain (not counted): the definition's own Source when it
    // has one, else the definition itself.
    Sound_Emitter* Source = nullptr;
    Sound_Emitter* Definition = nullptr;  // one reference, or null
};

// The tokenizer of sound definition files, bound to Sound_Keywords.
const Keyword_Table& Sound_Keyword_Table();
