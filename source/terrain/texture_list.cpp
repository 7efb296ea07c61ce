#include "terrain/texture_list.h"

Texture_List::~Texture_List() {
    for (void** item = Materials.First(); item; item = Materials.Next())
        static_cast<Material*>(*item)->Release();
}

bool Texture_List::Append(Material* material) {
    if (!material || Is_Full()) return false;
    material->Add_Ref();
    Materials.Append(material);
    ++Count;
    return true;
}

Material* Texture_List::At(int position) {
    if (position < 0 || position >= Count) return nullptr;
    int i = 0;
    for (List_Node* node = Materials.Head; node; node = node->Next, ++i)
        if (i == position) return static_cast<Material*>(node->Item);
    return nullptr;
}
