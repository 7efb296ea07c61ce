// What the model reader fuzz targets ask of every tree a reader hands out: it holds together
// (every corner names a vertex of its mesh, every polygon has a material), it builds into a frame
// tree that updates, and everything is released again. The tree is freed here.
#pragma once

#include "render/hierarchy_object.h"
#include "render/model_node.h"

inline void Check_Model_Tree(const Model_Node* node) {
    for (; node; node = node->Next) {
        if (const Mesh* mesh = node->Geometry)
            for (const Polygon* p = mesh->Polygons; p; p = p->Next) {
                if (!p->Surface) __builtin_trap();
                for (int k = 0; k < p->Corner_Count; ++k)
                    if (p->Corners[k].Vertex >= mesh->Vertices.size()) __builtin_trap();
            }
        Check_Model_Tree(node->Child);
    }
}

inline void Exercise_Model_Tree(Model_Node* tree) {
    if (!tree) return;
    Check_Model_Tree(tree);
    auto* object = new Hierarchy_Object(tree->Name);
    object->Build(tree);
    object->Update(0.04);
    object->Update_World_Spheres();
    object->Release();
    Free_Model_Tree(tree);
}
