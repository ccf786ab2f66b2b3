// Desktop input to MIDP input: the keyboard's key table, the phone's key codes and the pen.
//
// A desktop key goes through two tables. The desktop table picks the keys the game is played
// with (arrows, Enter and Space to fire, F1/F2 and Escape for the soft keys, the digits, '*' and
// '#') and the phone keyboard's other keys (the letters a to z, Backspace and '/'), and turns
// each into the key symbol the phone's keyboard would have sent; mapKeyCode then turns that
// symbol into a MIDP key code, exactly as on the phone (so the PC keypad keeps the phone's
// layout, 7-8-9 on the bottom row, keypad 2 and 8 are down and up as on the phone, the letters
// are 2001..2026 and Backspace 2027). A few function keys are the host's: the game sees them
// too (pressed, then released after the host's action). On the desktop the host's actions are
// on the function keys only: 'w', 'y' and '/' are plain keys here, not the volume or the
// taskbar, so typing never changes the volume or minimises the window. Every other key is
// dropped.
#pragma once

#include <cstdint>

#include "platform/desktop/desktop.h"
#include "runtime/jtypes.h"

// MIDP key codes.
inline constexpr jint KEY_CODE_UP = -1;
inline constexpr jint KEY_CODE_DOWN = -2;
inline constexpr jint KEY_CODE_LEFT = -3;
inline constexpr jint KEY_CODE_RIGHT = -4;
inline constexpr jint KEY_CODE_FIRE = -5;
inline constexpr jint KEY_CODE_SOFT_LEFT = -6;
inline constexpr jint KEY_CODE_SOFT_RIGHT = -7;
inline constexpr jint KEY_CODE_LETTER_BASE = 2000;
inline constexpr jint KEY_CODE_BACKSPACE = 2027;

// The phone's key symbol (an SDL 1.2 key value) to its MIDP key code; symbols with no code of
// their own pass unchanged.
jint mapKeyCode(jint symbol);

// The phone keyboard's own steps in front of mapKeyCode. They describe the phone's drivers (its
// scancodes, its up and down keys arriving on the keypad): the desktop's keys go through the
// desktop table instead, which borrows only the keypad's remap.
//
// The symbol remap: keypad 2 and 8 are the phone's down and up keys, and its up and down keys
// report left and right (which the drop then ends). Every other symbol is unchanged.
jint remapPhoneSymbol(jint symbol);
// The symbol of a listed scancode (16..111) in place of symbol; symbol itself for any other.
jint scancodeSymbol(jint scancode, jint symbol);
// Whether a symbol ends there without reaching the game: the digits '0'..'9', Return, left and
// right.
bool isDroppedPhoneSymbol(jint symbol);
// The three steps in their order: false when the key is dropped, else *symbol is the symbol that
// reaches the game (through mapKeyCode) and the host.
bool phoneKeySymbol(jint sdlSymbol, jint scancode, jint* symbol);

// What one desktop key means: a MIDP key code, a host key with the code the game sees for it,
// or nothing.
struct DesktopKey {
  jint keyCode = 0;  // 0: no key for the game
  HostKey hostKey = HostKey::None;
  bool used() const { return keyCode != 0 || hostKey != HostKey::None; }
};

// The desktop key table for one SDL key with its modifier bits.
DesktopKey translateDesktopKey(int sdlKey, unsigned sdlMod);

// Turns a stream of desktop key presses and releases into game keys. A key is released as the
// code it was pressed as, so that letting go of Shift before '3' still releases '#'.
class KeyTranslator {
 public:
  // Fills event (KeyDown or KeyUp) and answers true when the key means something.
  bool translate(bool down, int sdlKey, unsigned sdlMod, DesktopEvent& event);

 private:
  static constexpr int kKeyCount = 512;  // above every SDL 1.2 key value
  DesktopKey m_pressed[kKeyCount] = {};
};

// The pen: a window position (x, y) to the screen position the game sees for the display's
// orientation (0 portrait, 1 landscape, 2 landscape turned the other way). Positions outside the
// screen are pulled onto its edge. False for an unknown orientation (no pen event is sent).
bool mapPenPosition(jint orientation, jint x, jint y, jint& screenX, jint& screenY);
