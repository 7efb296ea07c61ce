/*
 * Builds an emitter from its definition, moves it between attachments and gives back its
 * references at the end, counting the attachment only while the ownership byte is set.
 */
#include "objects/sound_emitter.h"

#include <cstring>

#include "util/keyword_tables.h"

Sound_Emitter::Sound_Emitter(const char* name) : Named_Object(name) {}

Sound_Emitter::Sound_Emitter(Sound_Emitter* definition, Ref_Object* object)
    : Named_Object(definition->Name) {
    Attached = object;
    if (definition->Owns_Attached && Attached) {
        Owns_Attached = definition->Owns_Attached;
        Attached->Add_Ref();
    }
    std::memcpy(Data, definition->Data, sizeof Data);
    Position = definition->Position;
    Flags[2] = definition->Flags[2];
    Flags[3] = definition->Flags[3];
    // An emitter made from another emitter gets the root as Source and that emitter as Definition;
    // each link's reference keeps the next alive, which is why Source needs none.
    Source = definition->Source ? definition->Source : definition;
    definition->Add_Ref();
    Definition = definition;
}

Sound_Emitter::~Sound_Emitter() {
    if (Owns_Attached && Attached) Attached->Release();
    Attached = nullptr;
    if (Definition) Definition->Release();
    Definition = nullptr;
}

Ref_Object* Sound_Emitter::Attach(Ref_Object* object, uint8_t owned) {
    // Runs before the byte is overwritten, since it describes the old attachment.
    if (Owns_Attached && Attached) Attached->Release();
    Attached = object;
    Owns_Attached = owned;
    return object;
}

void Sound_Emitter::Place_At(double x, double y, double z) {
    Position = Vector_3D(x, y, z);
    // Owned, but of nothing: a later Attach has nothing to release.
    Attach(nullptr, 1);
}

const Keyword_Table& Sound_Keyword_Table() {
    static const Keyword_Table table(Sound_Keywords);
    return table;
}
