/*
 * Picks a reader by file name, holds the resulting tree for its lifetime, and serves such holders
 * from a directory cache, with the SIX reader as second attempt.
 */
#include "render/geometry_resource.h"

#include <cstring>

#include "render/binary_model_reader.h"
#include "render/six_reader.h"
#include "render/x_reader.h"

namespace {

Model_Node* Read_Model(const char* name) {
    if (!name || !name[0]) return nullptr;
    // The test is case-sensitive: a name ending in "M" goes to the .x reader.
    if (name[std::strlen(name) - 1] == 'm') return Read_Binary_Model(name);
    return Read_X_File(name);
}

}  // namespace

Geometry_Resource::Geometry_Resource(const char* file_name) : Named_Object(file_name) {
    Tree = Read_Model(file_name);
}

Geometry_Resource::~Geometry_Resource() {
    Free_Model_Tree(Tree);
    Tree = nullptr;
}

Geometry_Resource_Six::Geometry_Resource_Six(const char* file_name) : Geometry_Resource(file_name) {
    if (!Tree && file_name && file_name[0]) Tree = Read_Six_File(file_name);
}

Geometry_Resource_Six::~Geometry_Resource_Six() {
    // Runs before the base destructor; clearing Tree keeps that one from freeing the same tree
    // again.
    Free_Six_Tree(Tree);
    Tree = nullptr;
}

Ref_Object* Load_Geometry_Resource(const char* file_name) {
    return new Geometry_Resource_Six(file_name);
}

Geometry_Resource_Six* Get_Geometry(Directory_Cache* cache, const char* file_name) {
    if (!cache) return nullptr;
    Ref_Object* object = cache->Get_Object(file_name);
    auto* resource = dynamic_cast<Geometry_Resource_Six*>(object);
    // An object of another kind still carries the caller's reference, which must be returned
    // before answering null.
    if (object && !resource) object->Release();
    return resource;
}
