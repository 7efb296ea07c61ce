#include "util/ref.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The pool block of an object that outlived its pool, taken off the list; null for any other.
void* Take_Orphaned_Storage(void* storage);
}  // namespace

Ref_Object::~Ref_Object() = default;

bool Ref_Object::Is_Active() const { return Active != 0; }

void Ref_Object::Deactivate() { Active = 0; }

Ref_Object* Ref_Object::Add_Ref() {
    Count += 2;
    return this;
}

uint32_t Ref_Object::Release() {
    Count -= 2;
    uint32_t left = Count >> 1;
    if (left) return left;
    // The complete object starts at the pool storage it was built in.
    if (Count & 1) {
        void* storage = dynamic_cast<void*>(this);
        this->~Ref_Object();
        Pool_Return_Storage(storage);
    } else if (void* storage = Take_Orphaned_Storage(dynamic_cast<void*>(this))) {
        this->~Ref_Object();
        Pool_Return_Storage(storage);
    } else {
        delete this;
    }
    return 0;
}

Named_Object::~Named_Object() { delete[] Name; }

void Named_Object::Set_Name(const char* text) {
    if (!text) return;
    size_t length = std::strlen(text);
    if (!Name || std::strlen(Name) < length) {
        delete[] Name;
        Name = new char[length + 1];
    }
    std::memcpy(Name, text, length + 1);
}

int Named_Object::Save() { return 1; }
int Named_Object::Load() { return 1; }
int Named_Object::Memory_Size() { return 1; }

// Pool storage is a block from the general allocator: a header naming the chunk that owns
// it, then the object's bytes. The header lets the last release of a pooled object hand the
// storage back in constant time, and lets an object outlive its pool.
namespace {

struct alignas(std::max_align_t) Pool_Header {
    Pool_Chunk* Owner;   // null once the pool is gone: the object's last release frees the block
    Ref_Object* Object;  // the object marked pooled in the storage, or null
};

Pool_Header* Header_Of(void* storage) {
    return reinterpret_cast<Pool_Header*>(static_cast<char*>(storage) - sizeof(Pool_Header));
}

// Pool storage whose pool went while its object lived on. Such objects are ordinary ones now,
// so their last release asks here whether the block it frees is a pool block.
std::vector<void*>& Orphaned_Storage() {
    static std::vector<void*> storages;
    return storages;
}

void* Take_Orphaned_Storage(void* storage) {
    std::vector<void*>& orphans = Orphaned_Storage();
    if (orphans.empty()) return nullptr;
    auto found = std::find(orphans.begin(), orphans.end(), storage);
    if (found == orphans.end()) return nullptr;
    orphans.erase(found);
    return storage;
}

}  // namespace

void Pool_Adopt(void* storage, Ref_Object* object) {
    object->Set_Pooled();
    Header_Of(storage)->Object = object;
}

class Pool_Chunk : public Ref_Object {
public:
    Pool_Chunk(uint32_t size, void* block)
        : Size(size), Storage(static_cast<char*>(block) + sizeof(Pool_Header)) {
        *Header_Of(Storage) = {this, nullptr};
    }

    // A chunk whose object is still referenced holds no reference of it and releases none:
    // the object loses its Pooled bit, keeps the block and frees it at its own last release.
    ~Pool_Chunk() override {
        Pool_Header* header = Header_Of(Storage);
        if (!In_Use) {
            ::operator delete(header);
            return;
        }
        header->Owner = nullptr;
        if (header->Object) {
            header->Object->Count &= ~1u;
            Orphaned_Storage().push_back(Storage);
        }
    }

    uint32_t Size;
    void* Storage;
    bool In_Use = true;  // from Alloc until the object built in it is destroyed
};

void Pool_Return_Storage(void* storage) {
    Pool_Header* header = Header_Of(storage);
    if (header->Owner) header->Owner->In_Use = false;
    else ::operator delete(header);
}

Object_Pool::~Object_Pool() {
    for (void** item = Chunks.First(); item; item = Chunks.Next())
        static_cast<Pool_Chunk*>(*item)->Release();
}

void* Object_Pool::Alloc(uint32_t size) {
    for (void** item = Chunks.First(); item; item = Chunks.Next()) {
        Pool_Chunk* chunk = static_cast<Pool_Chunk*>(*item);
        if (!chunk->In_Use && chunk->Size >= size) {
            chunk->In_Use = true;
            return chunk->Storage;
        }
    }
    void* block = ::operator new(sizeof(Pool_Header) + size_t(size), std::nothrow);
    if (!block) return nullptr;
    Pool_Chunk* chunk = new (std::nothrow) Pool_Chunk(size, block);
    if (!chunk) {
        ::operator delete(block);
        return nullptr;
    }
    Chunks.Append(chunk);
    return chunk->Storage;
}

int Object_Pool::Live_Objects() const {
    int live = 0;
    for (List_Node* node = Chunks.Head; node; node = node->Next)
        live += static_cast<Pool_Chunk*>(node->Item)->In_Use;
    return live;
}

int Object_Pool::Chunk_Count() const {
    int count = 0;
    for (List_Node* node = Chunks.Head; node; node = node->Next) ++count;
    return count;
}

Object_Pool* Projectile_Pool = nullptr;
Object_Pool* Sound_Pool = nullptr;
Object_Pool* Collider_Pool = nullptr;

void* Pool_Alloc(uint32_t size, Object_Pool* pool) { return pool ? pool->Alloc(size) : nullptr; }

void Create_Object_Pools() {
    if (!Projectile_Pool) Projectile_Pool = new Object_Pool;
    if (!Sound_Pool) Sound_Pool = new Object_Pool;
    if (!Collider_Pool) Collider_Pool = new Object_Pool;
}

void Destroy_Object_Pools() {
    for (Object_Pool** pool : {&Projectile_Pool, &Sound_Pool, &Collider_Pool}) {
        delete *pool;
        *pool = nullptr;
    }
}
