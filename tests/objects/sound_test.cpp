/*
 * Checks the manager that forwards sound calls to an audio layer, the emitter built from a
 * definition, and the keyword table for sound definitions. An emitter copies its definition's
 * data, counts a reference to it, keeps an uncounted pointer to the root of the definition chain,
 * and follows an attached object that it may or may not own. Most emitter tests read reference
 * counts before and after a step, since a reference too many or too few shows there. Owners are
 * released last, because Source does not keep its target alive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/sound_emitter.h"
#include "objects/sound_manager.h"
#include "support/object_pools.h"
#include "support/recording_audio_layer.h"
#include "util/keyword_tables.h"

namespace {

using Strings = std::vector<std::string>;

// A followed object whose references the test reads.
class Followed : public Ref_Object {};

// A definition with recognisable data.
Sound_Emitter* Make_Definition(const char* name, uint8_t owns) {
    // The caller holds the only reference and has to release it.
    auto* definition = new Sound_Emitter(name);
    // Values wrap at 256, as with i = 86, where 258 becomes 2; the pattern shows whether the bytes
    // were really copied.
    for (int i = 0; i < SOUND_DATA_SIZE; ++i) definition->Data[i] = static_cast<uint8_t>(i * 3);
    definition->Owns_Attached = owns;
    definition->Position = Vector_3D(1, 2, 3);
    // None of the flags is 0, so the two an emitter clears can be told from the ones it copies.
    for (int i = 0; i < SOUND_FLAG_COUNT; ++i) definition->Flags[i] = static_cast<uint8_t>(10 + i);
    return definition;
}

TEST(Sound_Manager, CreatesNothingPlaysTrueAndTheLayerHearsEveryCall) {
    // Constructing the layer is enough for the manager to reach it; no other step connects the
    // two.
    test_support::Recording_Audio_Layer layer;
    for (const char* name : {"laserhit.wav", "vrnhand1.wav", "wpnmele1.wav", "vrnsrvp1.wav",
                             "wpnvaxl3.wav", "expdyna2.wav", "envfirea.wav"})
        EXPECT_EQ(Sound_Manager::Create_Sound(name, 1), nullptr) << name;
    Sound_Emitter* definition = Make_Definition("boom", 0);
    EXPECT_TRUE(Sound_Manager::Play(nullptr));
    EXPECT_TRUE(Sound_Manager::Play(definition));
    Sound_Manager::Stop(definition);
    Sound_Manager::Send_Command(4);
    // Seven creations, two plays, one stop and one command make 11; the calls after the creations
    // start at index 7.
    EXPECT_EQ(layer.calls.size(), 11u);
    EXPECT_EQ(layer.calls[0], "create laserhit.wav 1");
    EXPECT_EQ(Strings(layer.calls.begin() + 7, layer.calls.end()),
              (Strings{"play (none)", "play boom", "stop boom", "command 4 0"}));
    definition->Release();
}

TEST(Sound_Manager, WithoutALayerNothingIsHeardAndTheAnswersStay) {
    EXPECT_EQ(Sound_Manager::Create_Sound("laserhit.wav", 0), nullptr);
    // True is the answer even with no layer, so callers can't take it as a sign that a sound was
    // played.
    EXPECT_TRUE(Sound_Manager::Play(nullptr));
    Sound_Manager::Stop(nullptr);
    Sound_Manager::Send_Command(4);
}

TEST(Sound_Emitter, CopiesTheDefinitionAndCountsItsReferences) {
    struct Case {
        const char* what;
        uint8_t owns;
        bool attach;
        uint8_t owns_after;
        uint32_t followed_refs;
    };
    // An owned attachment takes a reference of its own, from 1 to 2, and a plain one takes none.
    // With nothing to follow, the emitter drops the definition's owned mark, so there is no
    // reference to give back later.
    const Case cases[] = {
        {"owned attachment", 1, true, 1, 2},
        {"plain attachment", 0, true, 0, 1},
        {"owned, nothing to follow", 1, false, 0, 1},
    };
    for (const Case& c : cases) {
        Sound_Emitter* definition = Make_Definition("vrnhand1", c.owns);
        auto* followed = new Followed;
        auto* sound = new Sound_Emitter(definition, c.attach ? followed : nullptr);
        EXPECT_STREQ(sound->Name, "vrnhand1") << c.what;
        // Compares addresses, not text: the emitter has its own storage for the name.
        EXPECT_NE(sound->Name, definition->Name) << "a copy";
        EXPECT_EQ(std::memcmp(sound->Data, definition->Data, SOUND_DATA_SIZE), 0) << c.what;
        EXPECT_EQ(sound->Position.z, 3.0) << c.what;
        EXPECT_EQ(sound->Flags[0], 0) << c.what;
        EXPECT_EQ(sound->Flags[1], 0) << c.what;
        EXPECT_EQ(sound->Flags[2], 12) << c.what;
        EXPECT_EQ(sound->Flags[3], 13) << c.what;
        EXPECT_EQ(sound->Attached, c.attach ? followed : nullptr) << c.what;
        EXPECT_EQ(sound->Owns_Attached, c.owns_after) << c.what;
        EXPECT_EQ(followed->Get_Ref(), c.followed_refs) << c.what;
        EXPECT_EQ(sound->Source, definition) << c.what;
        EXPECT_EQ(sound->Definition, definition) << c.what;
        EXPECT_EQ(definition->Get_Ref(), 2u) << c.what;
        // Release returns the references left. 0 means the emitter is gone, so only the followed
        // object and the definition may be read after it.
        EXPECT_EQ(sound->Release(), 0u);
        EXPECT_EQ(followed->Get_Ref(), 1u) << c.what << ": the owned reference goes with it";
        EXPECT_EQ(definition->Get_Ref(), 1u) << c.what;
        followed->Release();
        definition->Release();
    }
}

TEST(Sound_Emitter, SourceIsTheRootOfTheDefinitionChain) {
    Sound_Emitter* root = Make_Definition("root", 0);
    Sound_Emitter* middle = new Sound_Emitter(root, nullptr);  // a definition made from another
    EXPECT_EQ(middle->Source, root);
    auto* sound = new Sound_Emitter(middle, nullptr);
    // Source is taken from the definition's own Source, so it skips middle and lands on root
    // however the emitter was reached.
    EXPECT_EQ(sound->Source, root);
    EXPECT_EQ(sound->Definition, middle);
    // One reference is the test's and one is middle's. The root stays alive for sound only through
    // the chain: sound holds middle, and middle holds root.
    EXPECT_EQ(root->Get_Ref(), 2u) << "Source is not counted";
    sound->Release();
    middle->Release();
    root->Release();
}

TEST(Sound_Emitter, AttachingElsewhereReleasesTheFirstOnlyWhenOwned) {
    for (uint8_t owned : {0, 1}) {
        Sound_Emitter* definition = Make_Definition("s", 0);
        auto* first = new Followed;
        auto* second = new Followed;
        auto* sound = new Sound_Emitter(definition, nullptr);
        // Attach takes over the caller's reference and adds none, unlike the constructor. When
        // owned, the count goes 1, 2 and back to 1 as the second Attach releases it; when not
        // owned, it stays 1 throughout.
        if (owned) first->Add_Ref();  // the reference handed over with an owned attachment
        EXPECT_EQ(sound->Attach(first, owned), first);
        EXPECT_EQ(sound->Attach(second, 0), second);
        EXPECT_EQ(first->Get_Ref(), 1u) << "owned " << int(owned);
        EXPECT_EQ(sound->Attached, second);
        EXPECT_EQ(sound->Owns_Attached, 0);
        sound->Release();
        EXPECT_EQ(second->Get_Ref(), 1u) << "not owned: not released";
        first->Release();
        second->Release();
        definition->Release();
    }
}

TEST(Sound_Emitter, PlacedAtAPointItFollowsNothingAndALaterAttachReleasesNothing) {
    Sound_Emitter* definition = Make_Definition("s", 1);
    auto* followed = new Followed;
    auto* sound = new Sound_Emitter(definition, followed);
    ASSERT_EQ(followed->Get_Ref(), 2u);
    // Placing releases the owned object and clears Attached together. Were the pointer left
    // behind, the Attach below would release the same object a second time.
    sound->Place_At(4, 5, 6);
    EXPECT_EQ(followed->Get_Ref(), 1u) << "the owned attachment is released";
    EXPECT_EQ(sound->Attached, nullptr);
    EXPECT_EQ(sound->Position.x, 4.0);
    EXPECT_EQ(sound->Position.z, 6.0);
    auto* other = new Followed;
    sound->Attach(other, 0);
    // The new object is followed without being owned, so its count stays 1 here and is untouched
    // when the emitter goes.
    EXPECT_EQ(other->Get_Ref(), 1u);
    sound->Release();
    other->Release();
    followed->Release();
    definition->Release();
}

// The fixture supplies the object pools that Pool_New needs; the tests above build their emitters
// with plain new.
class Pooled_Sound : public test_support::Object_Pools_Test {};

TEST_F(Pooled_Sound, BuiltInTheSoundPoolItGivesItsBlockBack) {
    Sound_Emitter* definition = Make_Definition("laserhit", 0);
    auto* projectile = new Followed;
    // As a projectile attaches its sound: the definition's reference is dropped at once and the
    // emitter follows the projectile without owning it.
    auto* sound = Pool_New<Sound_Emitter>(Sound_Pool, definition, nullptr);
    ASSERT_NE(sound, nullptr);
    // The release has to come before the pointer is cleared, and the clearing keeps the emitter
    // from releasing the definition again when it is destroyed. The count goes from 1 to 2 on
    // construction and back to 1 here.
    sound->Definition->Release();
    sound->Definition = nullptr;
    sound->Attach(projectile, 0);
    EXPECT_TRUE(sound->Is_Pooled());
    EXPECT_EQ(Sound_Pool->Live_Objects(), 1);
    EXPECT_EQ(definition->Get_Ref(), 1u);
    // The same Release call serves pooled and plain emitters; for a pooled one the live count
    // falls from 1 to 0.
    EXPECT_EQ(sound->Release(), 0u);
    EXPECT_EQ(Sound_Pool->Live_Objects(), 0);
    EXPECT_EQ(projectile->Get_Ref(), 1u);
    projectile->Release();
    definition->Release();
}

TEST(Sound_Keywords, TableOfSoundDefinitions) {
    const Keyword_Table& table = Sound_Keyword_Table();
    EXPECT_EQ(table.Count(), Sound_Keyword_Count);
    const Keyword* entry = nullptr;
    struct Case {
        const char* text;
        Keyword_Token token;
    };
    // Plain numbers pin the token values, so entries that shift in the table or the enumeration
    // show up here. The colon belongs to the keyword text.
    const Case cases[] = {{"Sound_Object", SOUND_TOKEN_SOUND_OBJECT},
                          {"FILE:", 163},
                          {"azimut:", 273},
                          {"to_after", 275},
                          {"EAR_PERF_DEFAULT", 277},
                          {"EAR_PERF_DIFFUSE", 297},
                          {"diffusion:", 344},
                          {"Ring_0:", 358},
                          {"ring_6:", 364}};
    for (const Case& c : cases) {
        // Stops at a miss, because entry is null before the first match and would still point at
        // the previous keyword after a later one.
        ASSERT_EQ(table.Find_Keyword(c.text, &entry), 1) << c.text;
        EXPECT_EQ(entry->Token, c.token) << c.text;
    }
    // The opposite direction, from token back to text.
    EXPECT_STREQ(table.Keyword_Text(SOUND_TOKEN_EAR_PERF_LOOP), "EAR_PERF_LOOP");
}

}  // namespace
