// The reference-counted root of nearly every engine object, the named object base, and the
// object pools that recycle storage for short-lived objects (projectiles, sounds, colliders).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "util/linked_list.h"

// Whoever keeps a pointer adds a reference and releases it when done; the last release
// destroys the object. Nothing deletes a reference-counted object directly.
class Ref_Object {
public:
    Ref_Object() = default;
    virtual ~Ref_Object();
    Ref_Object(const Ref_Object&) = delete;
    Ref_Object& operator=(const Ref_Object&) = delete;

    virtual bool Is_Active() const;
    virtual void Deactivate();

    // Adds one reference and answers the object itself.
    Ref_Object* Add_Ref();
    // Drops one reference and answers the references left. At zero the object is destroyed:
    // in place when it is pooled (its storage goes back to its pool), else deleted. The caller
    // must not touch the object after a release that answers 0, nor release a null pointer.
    uint32_t Release();

    uint32_t Get_Ref() const { return Count >> 1; }
    bool Is_Pooled() const { return Count & 1; }
    // Bit 0 the pooled flag, bits 1-31 the reference count.
    uint32_t Count_Word() const { return Count; }
    // Marks an object built in pool storage; done at once after its constructor ran.
    void Set_Pooled() { Count |= 1; }

protected:
    uint8_t Active = 1;

private:
    friend class Pool_Chunk;  // a pool that goes first turns its live objects into plain ones

    uint32_t Count = 2;  // one reference, not pooled
};

// A reference-counted object with a heap copy of its name (the file name of file-backed
// objects) and the operations that save, load and size it.
class Named_Object : public Ref_Object {
public:
    Named_Object() = default;
    explicit Named_Object(const char* name) { Set_Name(name); }
    ~Named_Object() override;

    // Replaces the name with a copy of text, reusing the old buffer when the text fits;
    // a null text leaves the name unchanged.
    void Set_Name(const char* text);

    // Save and Load write and read the file given by the name inside the current data
    // directory: 1 on success, 0 on failure. Memory_Size answers the bytes held, children
    // included. The defaults do nothing and answer 1.
    virtual int Save();
    virtual int Load();
    virtual int Memory_Size();

    char* Name = nullptr;  // NUL-terminated, or null when the object has no name
};

// Releases a held reference, if any, and forgets it.
template <class T>
void Release_Reference(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

class Pool_Chunk;

// Storage chunks in the order they were made; each holds one object at a time. A chunk is
// free once its object has been destroyed, and is then handed to the next request of the
// same or a smaller size.
class Object_Pool {
public:
    Object_Pool() = default;
    ~Object_Pool();
    Object_Pool(const Object_Pool&) = delete;
    Object_Pool& operator=(const Object_Pool&) = delete;

    void* Alloc(uint32_t size);
    // Objects of this pool still alive (their storage not handed back).
    int Live_Objects() const;
    int Chunk_Count() const;

private:
    Linked_List Chunks;  // of Pool_Chunk*
};

// Storage of size bytes from the pool: the first free chunk large enough, else a new chunk of
// exactly that size; null when memory runs out or there is no pool. The caller builds one
// object in it and adopts it before handing it to anybody (Pool_New does both).
void* Pool_Alloc(uint32_t size, Object_Pool* pool);
// Marks the object built in the storage pooled and lets the storage know it, so that a pool
// destroyed before the object can turn it into an ordinary one.
void Pool_Adopt(void* storage, Ref_Object* object);

// Makes and destroys the three program-wide pools (first step of start-up, last of shutdown).
// An object still referenced when its pool goes lives on as an ordinary object (its Pooled bit
// cleared) and is freed by its last release.
void Create_Object_Pools();
void Destroy_Object_Pools();

extern Object_Pool* Projectile_Pool;  // projectiles, strikes, missiles and their point lights
extern Object_Pool* Sound_Pool;       // sound emitters
extern Object_Pool* Collider_Pool;    // object colliders

// Hands storage from Pool_Alloc back to its pool; used when a constructor in it fails.
void Pool_Return_Storage(void* storage);

// Builds a T in pool storage and marks it pooled: the object, or null when there is no
// storage. A constructor that throws gives the storage back and the exception passes on.
template <class T, class... Args>
T* Pool_New(Object_Pool* pool, Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "pool storage is max_align_t aligned");
    void* storage = Pool_Alloc(sizeof(T), pool);
    if (!storage) return nullptr;
    T* object;
    try {
        object = new (storage) T(std::forward<Args>(args)...);
    } catch (...) {
        Pool_Return_Storage(storage);
        throw;
    }
    Pool_Adopt(storage, object);
    return object;
}
