/*
 * Checks the input mapping with tables of literal expected values, so a changed key constant or
 * table entry shows up as a failing row. The phone keyboard's path and the desktop's path are
 * tested apart, because they share only mapKeyCode and the keypad remap. Most tests call pure
 * functions, where row order does not matter. The press and release test is the exception: one
 * KeyTranslator carries its memory of held keys from step to step. Failure messages print the
 * input, since a loop hides which row failed.
 */
#include "platform/desktop/input_map.h"

#include <SDL_keysym.h>
#include <gtest/gtest.h>

namespace {

TEST(DesktopKeys, PhoneSymbolsMapToMidpCodes) {
  struct Case {
    jint symbol;
    jint code;
  };
  // Letters count from 1 above the base: 'm' is 2000 + 12 + 1 = 2013. 'A' and '{' guard the range
  // test, as '{' is the character right after 'z' and upper case lies outside 'a'..'z'.
  const Case cases[] = {
      {SDLK_KP0, '0'},       {SDLK_KP1, '7'},          {SDLK_KP2, '8'},    {SDLK_KP3, '9'},
      {SDLK_KP4, '4'},       {SDLK_KP5, '5'},          {SDLK_KP6, '6'},    {SDLK_KP7, '1'},
      {SDLK_KP8, '2'},       {SDLK_KP9, '3'},          {SDLK_KP_ENTER, -5}, {SDLK_RETURN, -5},
      {SDLK_KP_DIVIDE, '#'}, {SDLK_KP_MULTIPLY, '*'},  {SDLK_UP, -1},      {SDLK_DOWN, -2},
      {SDLK_LEFT, -3},       {SDLK_RIGHT, -4},         {SDLK_F1, -6},      {SDLK_F2, -7},
      {'a', 2001},           {'m', 2013},              {'z', 2026},        {SDLK_BACKSPACE, 2027},
      // Anything else passes unchanged.
      {'5', '5'},            {SDLK_F3, 284},           {'A', 'A'},         {'{', '{'},
  };
  for (const Case& c : cases) EXPECT_EQ(mapKeyCode(c.symbol), c.code) << "symbol " << c.symbol;
}

// The phone keyboard's steps in front of mapKeyCode, with the phone's numbers: the symbol and
// scancode of an event to the code that reaches the game, or none (dropped).
TEST(PhoneKeys, RemapScancodesAndDropGiveTheSymbolForTheGame) {
  // Marks a dropped key in the code column. It has to differ from every code a row expects, so 0
  // will not do: the unknown key passes through as 0.
  constexpr jint kDropped = INT32_MIN;
  struct Case {
    const char* what;
    jint symbol, scancode;
    jint code;
  };
  // The rows pin the order remap, scancode, drop. With SDLK_DOWN and scancode 18 the remap gives
  // right, which alone would be dropped, but table entry 18 - 16 = 2 replaces it with keypad 2,
  // and mapKeyCode makes that '8'. Scancode 106 gives down; a second remap would turn it into
  // right and lose the key instead of sending -2.
  const Case cases[] = {
      {"keypad 2 is down", SDLK_KP2, 0, -2},
      {"keypad 8 is up", SDLK_KP8, 200, -1},
      {"up reports left: dropped", SDLK_UP, 0, kDropped},
      {"down reports right: dropped", SDLK_DOWN, 0, kDropped},
      {"left and right dropped", SDLK_LEFT, 0, kDropped},
      {"the digit key 5 sends nothing", '5', 0, kDropped},
      {"keypad 5 sends '5'", SDLK_KP5, 0, '5'},
      {"return dropped", SDLK_RETURN, 0, kDropped},
      {"keypad enter fires", SDLK_KP_ENTER, 0, -5},
      {"scancode 18 is keypad 2 after the remap", SDLK_DOWN, 18, '8'},
      {"scancode 33 is keypad 8", 'x', 33, '2'},
      {"scancode 16", 0, 16, 2001},
      {"scancode 17", 0, 17, '#'},
      {"scancode 34", 0, 34, '*'},
      {"scancode 39", 0, 39, '7'},
      {"scancode 41", 0, 41, 2026},
      {"scancode 49", 0, 49, 2027},
      {"scancode 54 is return: dropped", SDLK_KP5, 54, kDropped},
      {"scancode 106 is down, not remapped again", SDLK_KP4, 106, -2},
      {"scancode 108 is up", 0, 108, -1},
      {"scancode 109 is left: dropped", 0, 109, kDropped},
      {"scancode 111 is right: dropped", 0, 111, kDropped},
      {"unlisted scancodes keep the symbol", SDLK_F3, 50, 284},
      {"below the table", SDLK_KP7, 15, '1'},
      {"above the table", SDLK_KP9, 112, '3'},
      {"unknown key passes", 0, 0, 0},
  };
  for (const Case& c : cases) {
    jint symbol = -1;
    // symbol is written only when the key is sent, so the result decides whether it may be read
    // below.
    const bool sent = phoneKeySymbol(c.symbol, c.scancode, &symbol);
    EXPECT_EQ(sent ? mapKeyCode(symbol) : kDropped, c.code) << c.what;
  }
  EXPECT_EQ(remapPhoneSymbol(SDLK_F1), SDLK_F1);
  EXPECT_TRUE(isDroppedPhoneSymbol('0'));
  EXPECT_FALSE(isDroppedPhoneSymbol(SDLK_KP0));
}

TEST(DesktopKeys, DesktopTableGivesGameAndHostKeys) {
  struct Case {
    int sdlKey;
    unsigned mod;
    jint code;
    HostKey host;
  };
  // Keypad 2 differs from its row in the first test: desktopSymbol remaps it to down before
  // mapKeyCode, giving -2 rather than '8'. Shift changes only 3 and 8, hence the row where Shift+5
  // stays '5'.
  const Case cases[] = {
      {SDLK_UP, KMOD_NONE, -1, HostKey::None},
      {SDLK_DOWN, KMOD_NONE, -2, HostKey::None},
      {SDLK_LEFT, KMOD_NONE, -3, HostKey::None},
      {SDLK_RIGHT, KMOD_NONE, -4, HostKey::None},
      {SDLK_RETURN, KMOD_NONE, -5, HostKey::None},
      {SDLK_KP_ENTER, KMOD_NONE, -5, HostKey::None},
      {SDLK_SPACE, KMOD_NONE, -5, HostKey::None},
      {SDLK_F1, KMOD_NONE, -6, HostKey::None},
      {SDLK_F2, KMOD_NONE, -7, HostKey::None},
      {SDLK_ESCAPE, KMOD_NONE, -7, HostKey::None},
      {SDLK_0, KMOD_NONE, '0', HostKey::None},
      {SDLK_5, KMOD_NONE, '5', HostKey::None},
      {SDLK_9, KMOD_NONE, '9', HostKey::None},
      {SDLK_3, KMOD_NONE, '3', HostKey::None},
      {SDLK_3, KMOD_LSHIFT, '#', HostKey::None},
      {SDLK_8, KMOD_RSHIFT, '*', HostKey::None},
      {SDLK_5, KMOD_LSHIFT, '5', HostKey::None},
      {SDLK_HASH, KMOD_NONE, '#', HostKey::None},
      {SDLK_ASTERISK, KMOD_NONE, '*', HostKey::None},
      {SDLK_KP_MULTIPLY, KMOD_NONE, '*', HostKey::None},
      {SDLK_KP_DIVIDE, KMOD_NONE, '#', HostKey::None},
      {SDLK_KP1, KMOD_NONE, '7', HostKey::None},  // the keypad keeps the phone's layout
      {SDLK_KP2, KMOD_NONE, -2, HostKey::None},   // and its down and up keys
      {SDLK_KP8, KMOD_NONE, -1, HostKey::None},
      {SDLK_KP5, KMOD_NONE, '5', HostKey::None},
      {SDLK_KP9, KMOD_NONE, '3', HostKey::None},
      // Host keys reach the game as their own symbols.
      {SDLK_F3, KMOD_NONE, 284, HostKey::Dialer},
      {SDLK_F4, KMOD_NONE, 285, HostKey::Minimise},
      {SDLK_F6, KMOD_NONE, 287, HostKey::VolumeUp},
      {SDLK_F7, KMOD_NONE, 288, HostKey::VolumeDown},
      {SDLK_F11, KMOD_NONE, 292, HostKey::FullScreen},
      // The letters and Backspace with the phone's codes, in either case; 'w', 'y' and '/'
      // are plain keys, not the volume or the taskbar.
      {SDLK_a, KMOD_NONE, 2001, HostKey::None},
      {SDLK_q, KMOD_LSHIFT, 2017, HostKey::None},
      {SDLK_w, KMOD_NONE, 2023, HostKey::None},
      {SDLK_y, KMOD_NONE, 2025, HostKey::None},
      {SDLK_z, KMOD_CAPS, 2026, HostKey::None},
      {SDLK_BACKSPACE, KMOD_NONE, 2027, HostKey::None},
      {SDLK_SLASH, KMOD_NONE, '/', HostKey::None},
      // Dropped: unknown keys, modifiers, other function keys, other marks.
      {SDLK_UNKNOWN, KMOD_NONE, 0, HostKey::None},
      {SDLK_LSHIFT, KMOD_NONE, 0, HostKey::None},
      {SDLK_RSUPER, KMOD_NONE, 0, HostKey::None},
      {SDLK_F5, KMOD_NONE, 0, HostKey::None},
      {SDLK_MINUS, KMOD_NONE, 0, HostKey::None},
      {SDLK_DELETE, KMOD_NONE, 0, HostKey::None},
  };
  for (const Case& c : cases) {
    const DesktopKey key = translateDesktopKey(c.sdlKey, c.mod);
    EXPECT_EQ(key.keyCode, c.code) << "key " << c.sdlKey << " mod " << c.mod;
    EXPECT_EQ(key.hostKey, c.host) << "key " << c.sdlKey << " mod " << c.mod;
  }
}

// The steps depend on each other: a press stores its meaning under the SDL key, and the matching
// release uses that entry and clears it. ASSERT_TRUE stops the test when no event was filled, so
// the checks after it never read the fields of an earlier event.
TEST(DesktopKeys, ReleaseSendsTheCodeOfThePress) {
  KeyTranslator keys;
  DesktopEvent e;
  ASSERT_TRUE(keys.translate(true, SDLK_3, KMOD_LSHIFT, e));
  EXPECT_EQ(e.type, DesktopEventType::KeyDown);
  EXPECT_EQ(e.keyCode, '#');
  // Shift let go first: the release is still '#'.
  ASSERT_TRUE(keys.translate(false, SDLK_3, KMOD_NONE, e));
  EXPECT_EQ(e.type, DesktopEventType::KeyUp);
  EXPECT_EQ(e.keyCode, '#');
  // The next plain press and release are '3'.
  ASSERT_TRUE(keys.translate(true, SDLK_3, KMOD_NONE, e));
  EXPECT_EQ(e.keyCode, '3');
  // The reverse case: Shift pressed while 3 is held must not turn the release into '#'.
  ASSERT_TRUE(keys.translate(false, SDLK_3, KMOD_LSHIFT, e));
  EXPECT_EQ(e.keyCode, '3');
  // A release with no press seen is taken as it stands; unused keys give no event.
  ASSERT_TRUE(keys.translate(false, SDLK_F11, KMOD_NONE, e));
  EXPECT_EQ(e.type, DesktopEventType::KeyUp);
  EXPECT_EQ(e.hostKey, HostKey::FullScreen);
  // With nothing stored for F11, the release is looked up in the desktop table, and mapKeyCode
  // passes the symbol through.
  EXPECT_EQ(e.keyCode, 292);
  EXPECT_FALSE(keys.translate(true, SDLK_MINUS, KMOD_NONE, e));
  EXPECT_FALSE(keys.translate(false, SDLK_MINUS, KMOD_NONE, e));
  // -1 and 100000 lie outside 0..511, the indexes of the pressed-key array, so translate must skip
  // the array and rely on the table, which has no meaning for them.
  EXPECT_FALSE(keys.translate(true, -1, KMOD_NONE, e));
  EXPECT_FALSE(keys.translate(true, 100000, KMOD_NONE, e));
}

TEST(DesktopPen, WindowPositionToScreenPosition) {
  struct Case {
    jint orientation, x, y;
    bool sent;
    jint sx, sy;
  };
  // Landscape at (0, 0) shows why the clamp matters even for a position inside the window: 800 - 0
  // = 800 is one past the last row and becomes 799. In the other landscape (20, 10) gives 480 - 10
  // = 470 and 20.
  const Case cases[] = {
      {0, 0, 0, true, 0, 0},
      {0, 123, 456, true, 123, 456},  // portrait: window coordinates unchanged
      {0, 479, 799, true, 479, 799},
      {0, -5, 900, true, 0, 799},  // outside the screen: onto its edge
      {0, 600, -1, true, 479, 0},
      {1, 20, 10, true, 10, 780},  // landscape: (y, 800 - x)
      {1, 0, 0, true, 0, 799},
      {2, 20, 10, true, 470, 20},  // the other landscape: (480 - y, x)
      {3, 20, 10, false, 0, 0},
      {-1, 20, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    jint sx = -1;
    jint sy = -1;
    EXPECT_EQ(mapPenPosition(c.orientation, c.x, c.y, sx, sy), c.sent)
        << "orientation " << c.orientation << " at " << c.x << "," << c.y;
    // For an unknown orientation mapPenPosition returns before writing its outputs, so the 0, 0 in
    // those rows is filler and is not compared.
    if (c.sent) {
      EXPECT_EQ(sx, c.sx) << "orientation " << c.orientation << " at " << c.x << "," << c.y;
      EXPECT_EQ(sy, c.sy) << "orientation " << c.orientation << " at " << c.x << "," << c.y;
    }
  }
}

}  // namespace
