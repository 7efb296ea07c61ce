// A named, reference-counted holder of the model tree read from one model file, so that many
// objects can be built from one read of the file. The object geometry cache keeps the
// Geometry_Resource_Six kind, which also tries the SIX reader.
#pragma once

#include "render/model_node.h"
#include "util/directory_cache.h"
#include "util/ref.h"

class Geometry_Resource : public Named_Object {
public:
    // Reads the tree from the file of that name in the current data directory: a name whose
    // last character is "m" is a binary model, any other a .x file. A null or empty name, or a
    // file no reader accepts, leaves the tree empty (the readers report their failures).
    explicit Geometry_Resource(const char* file_name);
    ~Geometry_Resource() override;

    Model_Node* Tree = nullptr;  // owned; null when no reader gave a model
};

class Geometry_Resource_Six : public Geometry_Resource {
public:
    // As Geometry_Resource, then the SIX reader when that gave no tree.
    explicit Geometry_Resource_Six(const char* file_name);
    ~Geometry_Resource_Six() override;
};

// The loader of the object geometry cache: a Geometry_Resource_Six of the file.
Ref_Object* Load_Geometry_Resource(const char* file_name);

// The geometry resource of file_name from a cache made with Load_Geometry_Resource, with one
// reference for the caller; null for another kind of cache or a name it refuses.
Geometry_Resource_Six* Get_Geometry(Directory_Cache* cache, const char* file_name);
