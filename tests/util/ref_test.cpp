/*
 * Checks intrusive reference counting, the named objects built on it, and the pools that reuse
 * their storage. Destruction is observed through a counter on the test's stack, which a probe
 * increments from its destructor, so the tests can tell the release that destroys from those
 * before it. The count word holds twice the number of references plus one bit for pooled storage,
 * and many expected values follow from that. The pools are reached through global pointers: they
 * must be created before an allocation and become null when destroyed, while objects still
 * referenced live on as ordinary ones.
 */
#include "util/ref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "support/object_pools.h"

namespace {

// Counts its destructions so that a test sees exactly when the last release destroyed it.
class Probe : public Ref_Object {
public:
    // Keeps only the address of the counter, so the counter must outlive the probe.
    explicit Probe(int* destroyed) : Destroyed(destroyed) {}
    ~Probe() override { ++*Destroyed; }
    int* Destroyed;
};

// The extra 40 bytes make this type too large for a chunk that was made for a Probe, which the
// pool tests use to force a chunk to be skipped.
class Big_Probe : public Probe {
public:
    using Probe::Probe;
    char Padding[40] = {};
};

// The exception leaves the constructor before an object exists, so no destructor of this class
// runs and the allocating code has to give the storage back.
class Throwing_Probe : public Ref_Object {
public:
    Throwing_Probe() { throw std::runtime_error("Probe Error"); }
};

// Answers false whatever the state of the base class, which shows that activity is asked through a
// virtual call.
class Always_Off : public Ref_Object {
public:
    bool Is_Active() const override { return false; }
};

}  // namespace

TEST(Ref_Object, NewObjectHasOneReferenceAndIsActive) {
    int destroyed = 0;
    auto* object = new Probe(&destroyed);
    // One reference counts as 2 in the word because the lowest bit is kept for the pooled mark, so
    // 2 means one reference and not pooled.
    EXPECT_EQ(object->Count_Word(), 2u);
    EXPECT_EQ(object->Get_Ref(), 1u);
    EXPECT_FALSE(object->Is_Pooled());
    EXPECT_TRUE(object->Is_Active());
    object->Release();
}

TEST(Ref_Object, TwoAddsAndThreeReleasesDestroyAtTheThird) {
    int destroyed = 0;
    auto* object = new Probe(&destroyed);
    // Add_Ref answers the object itself, so a caller can take a reference and store the pointer in
    // one expression.
    EXPECT_EQ(object->Add_Ref(), object);
    object->Add_Ref();
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(Ref_Object, CountChangesKeepThePooledBit) {
    // The object is built in an array on the stack so that the pooled bit can be set without a
    // pool. The array needs the alignment of Probe for placement new.
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    int destroyed = 0;
    auto* object = new (storage) Probe(&destroyed);
    object->Set_Pooled();
    EXPECT_EQ(object->Count_Word(), 3u) << "pooled with one reference";
    object->Add_Ref();
    // Two references and the pooled bit give 2 * 2 + 1 = 5. Release takes off 2 and answers the
    // references left, (5 - 2) / 2 = 1, without the bit.
    EXPECT_EQ(object->Count_Word(), 5u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Count_Word(), 3u);
    // The destructor is called by hand and the last reference is never released, because the
    // storage is neither a pool chunk nor a block from new.
    object->~Probe();
}

TEST(Ref_Object, ActivityIsIndependentOfTheCount) {
    int destroyed = 0;
    auto* object = new Probe(&destroyed);
    object->Deactivate();
    EXPECT_FALSE(object->Is_Active());
    EXPECT_EQ(object->Get_Ref(), 1u);
    EXPECT_EQ(destroyed, 0);
    object->Release();

    // The pointer has the base type on purpose: only a virtual Is_Active reaches the override.
    Ref_Object* off = new Always_Off;
    EXPECT_FALSE(off->Is_Active());
    off->Release();
}

TEST(Named_Object, StartsWithoutNameAndDefaultsAnswerOne) {
    auto* object = new Named_Object;
    EXPECT_EQ(object->Name, nullptr);
    EXPECT_EQ(object->Save(), 1);
    EXPECT_EQ(object->Load(), 1);
    EXPECT_EQ(object->Memory_Size(), 1);
    object->Release();
}

// One renaming: the object is built with first, then renamed to second, and must end up with
// expected. A null second stands for a call without a text.
struct Rename_Case {
    const char* name;
    const char* first;
    const char* second;
    const char* expected;
    bool keeps_buffer;  // the text fits the buffer it has
    friend void PrintTo(const Rename_Case& c, std::ostream* os) { *os << c.name; }
};

class Named_Object_Rename : public ::testing::TestWithParam<Rename_Case> {};

// A text that does not fit gets a buffer of its own length, which the address sanitizer checks
// as it is written; where the allocator puts it is no concern of the test.
TEST_P(Named_Object_Rename, KeepsTheBufferWhenTheTextFits) {
    const auto& c = GetParam();
    auto* object = new Named_Object(c.first);
    // Only the address is kept. It is compared later but not read through, since a longer name may
    // have replaced the buffer.
    const char* before = object->Name;
    object->Set_Name(c.second);
    ASSERT_NE(object->Name, nullptr);
    EXPECT_STREQ(object->Name, c.expected);
    if (c.keeps_buffer) {
        EXPECT_EQ(object->Name, before);
    }
    object->Release();
}

// With its NUL "tank.stf" takes 9 bytes, so "jeep.stf" fits exactly and "a.x" needs only 4. In the
// other direction 9 bytes do not fit into 4. A null text leaves the old name standing, while an
// empty one overwrites it with "".
INSTANTIATE_TEST_SUITE_P(
    Cases, Named_Object_Rename,
    ::testing::Values(Rename_Case{"SameLength", "tank.stf", "jeep.stf", "jeep.stf", true},
                      Rename_Case{"Shorter", "tank.stf", "a.x", "a.x", true},
                      Rename_Case{"Longer", "a.x", "tank.stf", "tank.stf", false},
                      Rename_Case{"Null", "tank.stf", nullptr, "tank.stf", true},
                      Rename_Case{"Empty", "tank.stf", "", "", true}),
    [](const auto& info) { return info.param.name; });

TEST(Named_Object, NameIsACopy) {
    std::string text = "sky.x";
    auto* object = new Named_Object(text.c_str());
    // Changing the source after construction would show through if the object had kept the
    // caller's pointer.
    text[0] = 'S';
    EXPECT_STREQ(object->Name, "sky.x");
    EXPECT_NE(object->Name, text.c_str());
    object->Release();
}

TEST(Named_Object, NullNameOnConstructionLeavesNone) {
    auto* object = new Named_Object(nullptr);
    EXPECT_EQ(object->Name, nullptr);
    // With no buffer to reuse, the first real name has to allocate one.
    object->Set_Name("x");
    EXPECT_STREQ(object->Name, "x");
    object->Release();
}

using Object_Pool_Test = test_support::Object_Pools_Test;

TEST_F(Object_Pool_Test, LastReleaseDestroysInPlaceAndStorageIsReused) {
    int destroyed = 0;
    Probe* first = Pool_New<Probe>(Projectile_Pool, &destroyed);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Count_Word(), 3u);
    // The address is noted while the object lives, because after the last release it serves only
    // for comparison with later allocations.
    void* storage = first;
    EXPECT_EQ(Projectile_Pool->Live_Objects(), 1);
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Projectile_Pool->Live_Objects(), 0);

    // Pool_Alloc hands out raw storage with no object in it, so it goes back through
    // Pool_Return_Storage and not through Release.
    EXPECT_EQ(Pool_Alloc(sizeof(Probe), Projectile_Pool), storage) << "same size reuses";
    Pool_Return_Storage(storage);
    EXPECT_EQ(Pool_Alloc(sizeof(Probe) - 8, Projectile_Pool), storage) << "smaller reuses";
    Pool_Return_Storage(storage);
    // The first chunk is free again here but one byte too small, so the pool adds a second one
    // instead of enlarging the first.
    void* larger = Pool_Alloc(sizeof(Probe) + 1, Projectile_Pool);
    EXPECT_NE(larger, storage) << "one byte larger makes a new chunk";
    EXPECT_EQ(Projectile_Pool->Chunk_Count(), 2);
    Pool_Return_Storage(larger);
}

TEST_F(Object_Pool_Test, ChunkInUseIsNotHandedOut) {
    int destroyed = 0;
    Probe* a = Pool_New<Probe>(Sound_Pool, &destroyed);
    Probe* b = Pool_New<Probe>(Sound_Pool, &destroyed);
    EXPECT_NE(static_cast<void*>(a), static_cast<void*>(b));
    EXPECT_EQ(Sound_Pool->Live_Objects(), 2);
    // Freshly allocated storage counts as taken before anything is built in it.
    void* raw = Pool_Alloc(sizeof(Probe), Sound_Pool);
    EXPECT_NE(raw, static_cast<void*>(a));
    EXPECT_NE(raw, static_cast<void*>(b));
    Pool_Return_Storage(raw);
    a->Release();
    b->Release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(Object_Pool_Test, FirstFreeChunkLargeEnoughIsTakenOldestFirst) {
    int destroyed = 0;
    // The larger object is allocated first so that its chunk is the oldest. A search for the best
    // fit would later pick the other chunk, and the test tells the two apart.
    Big_Probe* big = Pool_New<Big_Probe>(Collider_Pool, &destroyed);
    Probe* small = Pool_New<Probe>(Collider_Pool, &destroyed);
    void* big_storage = big;
    void* small_storage = small;
    big->Release();
    small->Release();
    // Both are free; the oldest chunk that fits wins, even when it is the larger one.
    Probe* again = Pool_New<Probe>(Collider_Pool, &destroyed);
    EXPECT_EQ(static_cast<void*>(again), big_storage);
    Big_Probe* big_again = Pool_New<Big_Probe>(Collider_Pool, &destroyed);
    EXPECT_NE(static_cast<void*>(big_again), small_storage) << "too small a chunk is skipped";
    // The big chunk is taken again and the small one cannot hold a Big_Probe, so the second big
    // object brings a third chunk.
    EXPECT_EQ(Collider_Pool->Chunk_Count(), 3);
    again->Release();
    big_again->Release();
}

TEST_F(Object_Pool_Test, ThrowingConstructorGivesTheStorageBack) {
    // The exception must still reach the caller after Pool_New has returned the chunk; a chunk
    // left as taken would show up in the live count.
    EXPECT_THROW(Pool_New<Throwing_Probe>(Projectile_Pool), std::runtime_error);
    EXPECT_EQ(Projectile_Pool->Live_Objects(), 0);
}

TEST(Object_Pool, ObjectStillReferencedOutlivesItsPool) {
    Create_Object_Pools();
    int destroyed = 0;
    Probe* survivor = Pool_New<Probe>(Projectile_Pool, &destroyed);
    survivor->Add_Ref();
    // The word was 5, two references and the pooled bit. Destroying the pools clears the bit and
    // leaves the references, hence 4 below.
    Destroy_Object_Pools();
    EXPECT_EQ(Projectile_Pool, nullptr);
    EXPECT_EQ(destroyed, 0) << "the pool holds no reference and must not release one";
    EXPECT_FALSE(survivor->Is_Pooled()) << "an ordinary object from now on";
    EXPECT_EQ(survivor->Count_Word(), 4u);
    EXPECT_EQ(survivor->Release(), 1u);
    EXPECT_EQ(survivor->Count_Word(), 2u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(survivor->Release(), 0u) << "its own last release frees it (leak-checked)";
    EXPECT_EQ(destroyed, 1);
}

TEST(Object_Pool, ObjectsOutlivingTheirPoolsAreFreedInAnyOrderAndOthersAsBefore) {
    Create_Object_Pools();
    int destroyed = 0;
    Probe* first = Pool_New<Probe>(Sound_Pool, &destroyed);
    Probe* freed = Pool_New<Probe>(Sound_Pool, &destroyed);
    freed->Release();  // its chunk is free, its block goes with the pool
    Probe* reused = Pool_New<Probe>(Sound_Pool, &destroyed);  // in the freed chunk
    Probe* plain = new Probe(&destroyed);
    Destroy_Object_Pools();
    for (Probe* survivor : {first, reused}) EXPECT_EQ(survivor->Count_Word(), 2u);
    // The survivors are released in the reverse of their allocation order, with an object from
    // plain new in between, so freeing one must not depend on another.
    EXPECT_EQ(reused->Release(), 0u);
    EXPECT_EQ(plain->Release(), 0u);
    EXPECT_EQ(first->Release(), 0u);
    // One destruction came from the early release of freed and three from the releases after the
    // pools were gone.
    EXPECT_EQ(destroyed, 4);
}

TEST(Object_Pool, NoPoolGivesNoStorage) {
    EXPECT_EQ(Pool_Alloc(16, nullptr), nullptr);
    int destroyed = 0;
    // Pool_New has to pass the null on without running the constructor, as there is no storage to
    // build in.
    EXPECT_EQ(Pool_New<Probe>(nullptr, &destroyed), nullptr);
}

TEST(Object_Pool, DestroyingPoolsTwiceIsHarmless) {
    Create_Object_Pools();
    Create_Object_Pools();  // keeps the existing pools
    Destroy_Object_Pools();
    Destroy_Object_Pools();
    EXPECT_EQ(Sound_Pool, nullptr);
}
