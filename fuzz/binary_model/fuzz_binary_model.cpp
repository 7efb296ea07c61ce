// Any bytes through the binary model reader, as they stand and with both CRCs made to fit (the
// checksums would turn away nearly every input). A tree that is read must hold together: every
// corner names a vertex of its mesh and every polygon has a material. It is then built into a
// frame tree, updated and released.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/binary_model_reader.h"
#include "render/hierarchy_object.h"
#include "support/binary_model_writer.h"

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

void Read(const std::vector<uint8_t>& bytes) {
    Model_Node* tree = Read_Binary_Model_Bytes(bytes.data(), bytes.size());
    if (!tree) return;
    Check(tree);
    auto* object = new Hierarchy_Object(tree->Name);
    object->Build(tree);
    object->Update(0.04);
    object->Update_World_Spheres();
    object->Release();
    Free_Model_Tree(tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    Read(bytes);
    test_support::Seal_Frames_Section(bytes);
    test_support::Seal_File(bytes);
    Read(bytes);
    return 0;
}
