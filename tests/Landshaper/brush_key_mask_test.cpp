// The brushes' key mask from the keyboard snapshot: the plain and Ctrl columns, Alt leaving the
// keys to the camera, and the four keys that count on a space terrain only.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "Landshaper/brush.h"
#include "terrain/terrain.h"
#include "util/key_state.h"

namespace {

// Checks the bits that Brush_Key_Bits returns for sets of held keys. Mask empties the global
// keyboard snapshot Key_State, marks the given keys as down, sets the terrain's Space flag and
// asks for the bits, so no row of the table sees the keys of the row before. As the snapshot
// outlives the fixture, TearDown empties it once more.
class Brush_Key_Mask_Test : public ::testing::Test {
protected:
    void SetUp() override { terrain = new Terrain(); }
    void TearDown() override {
        std::memset(Key_State, 0, sizeof Key_State);
        terrain->Release();
    }
    uint32_t Mask(std::initializer_list<uint8_t> keys, bool space) {
        std::memset(Key_State, 0, sizeof Key_State);
        for (uint8_t key : keys) Key_State[key] = KEY_DOWN_BIT;
        terrain->Space = space;
        return Brush_Key_Bits(terrain);
    }
    Terrain* terrain = nullptr;
};

TEST_F(Brush_Key_Mask_Test, Each_Key_Gives_Its_Bit) {
    struct Case {
        std::initializer_list<uint8_t> keys;
        bool space;
        uint32_t mask;
    };
    for (const Case& c : {
             // Ctrl moves the arrows up four bits: 0x1 to 0x8 become 0x10 to 0x80, together 0xF0.
             // The space keys move up two: 0x33000 becomes 0xCC000. Alt silences plain Left, but
             // Ctrl+Left keeps its 0x20.
             Case{{VK_RIGHT}, false, 0x1},
             Case{{VK_LEFT}, false, 0x2},
             Case{{VK_UP}, false, 0x4},
             Case{{VK_DOWN}, false, 0x8},
             Case{{VK_ADD}, false, 0x400},
             Case{{VK_SUBTRACT}, false, 0x800},
             Case{{VK_CONTROL, VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN}, false, 0xF0},
             Case{{VK_CONTROL, VK_ADD, VK_SUBTRACT}, false, 0},
             Case{{VK_PRIOR, VK_NEXT, VK_END, VK_HOME}, false, 0},
             Case{{VK_PRIOR}, true, 0x1000},
             Case{{VK_NEXT}, true, 0x2000},
             Case{{VK_END}, true, 0x10000},
             Case{{VK_HOME}, true, 0x20000},
             Case{{VK_CONTROL, VK_PRIOR, VK_NEXT, VK_END, VK_HOME}, true, 0xCC000},
             Case{{VK_MENU, VK_LEFT}, false, 0},
             Case{{VK_MENU, VK_CONTROL, VK_LEFT}, false, 0x20},
         }) {
        EXPECT_EQ(Mask(c.keys, c.space), c.mask);
    }
}

}  // namespace
