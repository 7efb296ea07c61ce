// Any bytes through the SIX model reader: a tree or null, never a read outside the input. A tree
// that is read must hold together (every corner names a vertex of its mesh, every polygon has a
// material); it is built into a frame tree, updated and released with nothing left allocated.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/headless/headless_ui.h"
#include "render/hierarchy_object.h"
#include "render/six_reader.h"

namespace {

void Check(const Model_Node* node) {
    for (; node; node = node->Next) {
        if (const Mesh* mesh = node->Geometry)
            for (const Polygon* p = mesh->Polygons; p; p = p->Next) {
                if (!p->Surface) __builtin_trap();
                for (int k = 0; k < p->Corner_Count; ++k)
                    if (p->Corners[k].Vertex >= mesh->Vertices.size()) __builtin_trap();
            }
        Check(node->Child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh recorder per input, so the transcript of message boxes does not grow.
    Install_Ui_Backend(std::make_unique<Headless_Ui>());
    Model_Node* tree = Read_Six_Text(reinterpret_cast<const char*>(data), size, "fuzz.six");
    if (tree) {
        Check(tree);
        auto* object = new Hierarchy_Object(tree->Name);
        object->Build(tree);
        object->Update(0.04);
        object->Release();
    }
    Free_Six_Tree(tree);
    return 0;
}
