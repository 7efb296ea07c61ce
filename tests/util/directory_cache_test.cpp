/*
 * Checks a cache that loads objects by name through a loader function and shares them by reference
 * count. A fake loader records each request and the data directory in force at that moment, and
 * the objects it makes count how many of them are alive. The tests compare these records with what
 * the cache hands out, so they show when a load happened and who still holds an object.
 */
#include "util/directory_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/fileio.h"

namespace {

// Alive goes up and down with construction and destruction, which lets a test see an object's end
// without touching freed memory.
struct Loaded : Named_Object {
    explicit Loaded(const char* name) : Named_Object(name) { ++Alive; }
    ~Loaded() override { --Alive; }
    static inline int Alive = 0;
};

std::vector<std::string> Loads;      // every name the loader was asked for
std::vector<std::string> Load_Dirs;  // the current data directory during each load

Ref_Object* Fake_Loader(const char* name) {
    Loads.push_back(name);
    Load_Dirs.push_back(Path_Name);
    return new Loaded(name);
}

class Directory_Cache_Test : public ::testing::Test {
protected:
    // The records are globals and would otherwise carry over from one test to the next.
    void SetUp() override {
        Loads.clear();
        Load_Dirs.clear();
        Loaded::Alive = 0;
    }
};

TEST_F(Directory_Cache_Test, SecondRequestSharesTheObjectWithAReferenceAdded) {
    Directory_Cache cache("objects/", Fake_Loader);
    Ref_Object* first = cache.Get_Object("tank.x");
    Ref_Object* second = cache.Get_Object("tank.x");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Each caller owns the reference it was given and has to release it; the cache releases its
    // own.
    EXPECT_EQ(first->Get_Ref(), 3u);  // the entry's and the two callers'
    EXPECT_EQ(Loads.size(), 1u);
    EXPECT_EQ(Load_Dirs[0], "objects/");
    EXPECT_STREQ(Path_Name, "objects/");  // the cache's directory stays current
    first->Release();
    second->Release();
}

TEST_F(Directory_Cache_Test, NamesDifferingInCaseAreDifferentEntries) {
    Directory_Cache cache("t/", Fake_Loader);
    Ref_Object* lower = cache.Get_Object("rock.tga");
    Ref_Object* upper = cache.Get_Object("ROCK.tga");
    EXPECT_NE(lower, upper);
    EXPECT_EQ(cache.Entry_Count(), 2);
    lower->Release();
    upper->Release();
}

TEST_F(Directory_Cache_Test, DestroyingReleasesEntriesButHeldObjectsSurvive) {
    Ref_Object* kept;
    {
        Directory_Cache cache(nullptr, Fake_Loader);
        // Giving back the caller's reference does not destroy a.x, since the entry still holds
        // one; both objects are alive until the cache goes.
        cache.Get_Object("a.x")->Release();
        kept = cache.Get_Object("b.x");
        EXPECT_EQ(Loaded::Alive, 2);
    }
    EXPECT_EQ(Loaded::Alive, 1);
    EXPECT_EQ(kept->Get_Ref(), 1u);
    kept->Release();
    EXPECT_EQ(Loaded::Alive, 0);
}

TEST_F(Directory_Cache_Test, ANameLongerThanAnEntryHoldsIsRefusedWithoutLoading) {
    Directory_Cache cache("d/", Fake_Loader);
    std::string longest(DIRECTORY_ENTRY_NAME_MAX, 'a');
    std::string too_long(DIRECTORY_ENTRY_NAME_MAX + 1, 'a');
    Ref_Object* fits = cache.Get_Object(longest.c_str());
    EXPECT_NE(fits, nullptr);
    // One character over the limit is refused outright rather than cut, as cut names could match
    // another entry. The load count below shows that the loader was not asked.
    EXPECT_EQ(cache.Get_Object(too_long.c_str()), nullptr);
    EXPECT_EQ(cache.Get_Object(nullptr), nullptr);
    EXPECT_EQ(Loads.size(), 1u);
    fits->Release();
}

TEST_F(Directory_Cache_Test, AFailedLoadIsCachedAndNotReadAgain) {
    // Static, so that the lambda can reach it without a capture and still convert to a plain
    // function pointer. It is set again on the next line because a static keeps its value when the
    // test is repeated.
    static int calls = 0;
    calls = 0;
    Directory_Cache cache("d/", [](const char*) -> Ref_Object* {
        ++calls;
        return nullptr;
    });
    EXPECT_EQ(cache.Get_Object("missing.x"), nullptr);
    // The null result is kept as an entry, so the second request is answered without calling the
    // loader.
    EXPECT_EQ(cache.Get_Object("missing.x"), nullptr);
    EXPECT_EQ(calls, 1);
}

}  // namespace
