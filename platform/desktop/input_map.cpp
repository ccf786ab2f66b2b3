// Desktop input to MIDP input: the keyboard's key table, the phone's key codes and the pen.
#include "platform/desktop/input_map.h"

#include <SDL_keysym.h>

#include <algorithm>

jint mapKeyCode(jint symbol) {
  switch (symbol) {
    case SDLK_KP0: return '0';
    // The keypad's rows are exchanged so that a PC keypad lays out like a phone's.
    case SDLK_KP1: return '7';
    case SDLK_KP2: return '8';
    case SDLK_KP3: return '9';
    case SDLK_KP4: return '4';
    case SDLK_KP5: return '5';
    case SDLK_KP6: return '6';
    case SDLK_KP7: return '1';
    case SDLK_KP8: return '2';
    case SDLK_KP9: return '3';
    case SDLK_KP_DIVIDE: return '#';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_ENTER:
    case SDLK_RETURN: return KEY_CODE_FIRE;
    case SDLK_UP: return KEY_CODE_UP;
    case SDLK_DOWN: return KEY_CODE_DOWN;
    case SDLK_LEFT: return KEY_CODE_LEFT;
    case SDLK_RIGHT: return KEY_CODE_RIGHT;
    case SDLK_F1: return KEY_CODE_SOFT_LEFT;
    case SDLK_F2: return KEY_CODE_SOFT_RIGHT;
    case SDLK_BACKSPACE: return KEY_CODE_BACKSPACE;
    default: break;
  }
  if (symbol >= 'a' && symbol <= 'z') return KEY_CODE_LETTER_BASE + (symbol - 'a' + 1);
  return symbol;
}

jint remapPhoneSymbol(jint symbol) {
  switch (symbol) {
    case SDLK_KP2: return SDLK_DOWN;
    case SDLK_KP8: return SDLK_UP;
    case SDLK_UP: return SDLK_LEFT;
    case SDLK_DOWN: return SDLK_RIGHT;
    default: return symbol;
  }
}

jint scancodeSymbol(jint scancode, jint symbol) {
  // The phone's scancodes 16..111; 0 marks one that is not listed.
  static constexpr jint kFirst = 16;
  static constexpr jint kTable[] = {
      'a',         SDLK_KP_DIVIDE, SDLK_KP2, SDLK_KP4, SDLK_KP7, SDLK_KP5, SDLK_KP6, 'h',   // 16..23
      'i',         'j',            'k',      'l',      'm',      'n',      'o',      'p',   // 24..31
      'q',         SDLK_KP8,       SDLK_KP_MULTIPLY, SDLK_KP9, 'u', SDLK_KP3, 'w', SDLK_KP1,  // 32..39
      'y',         'z',            0,        0,        0,        0,        0,        0,     // 40..47
      0,           SDLK_BACKSPACE, 0,        0,        0,        0,        SDLK_RETURN, 0,  // 48..55
      0, 0, 0, 0, 0, 0, 0, 0,  // 56..63
      0, 0, 0, 0, 0, 0, 0, 0,  // 64..71
      0, 0, 0, 0, 0, 0, 0, 0,  // 72..79
      0, 0, 0, 0, 0, 0, 0, 0,  // 80..87
      0, 0, 0, 0, 0, 0, 0, 0,  // 88..95
      0, 0, 0, 0, 0, 0, 0, 0,  // 96..103
      0,           0,              SDLK_DOWN, 0,      SDLK_UP,  SDLK_LEFT, 0,      SDLK_RIGHT,  // 104..111
  };
  static_assert(sizeof kTable / sizeof kTable[0] == 111 - kFirst + 1);
  if (scancode < kFirst || scancode > 111) return symbol;
  const jint listed = kTable[scancode - kFirst];
  return listed != 0 ? listed : symbol;
}

bool isDroppedPhoneSymbol(jint symbol) {
  return (symbol >= '0' && symbol <= '9') || symbol == SDLK_RETURN || symbol == SDLK_RIGHT ||
         symbol == SDLK_LEFT;
}

bool phoneKeySymbol(jint sdlSymbol, jint scancode, jint* symbol) {
  // The scancode's symbol replaces the remapped one; it is not remapped again.
  const jint s = scancodeSymbol(scancode, remapPhoneSymbol(sdlSymbol));
  if (isDroppedPhoneSymbol(s)) return false;
  *symbol = s;
  return true;
}

// The desktop's key to the phone's key symbol, or 0 for a key the game does not use.
static jint desktopSymbol(int sdlKey, unsigned sdlMod) {
  const bool shift = (sdlMod & KMOD_SHIFT) != 0;
  switch (sdlKey) {
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_F1:
    case SDLK_F2:
    case SDLK_KP_MULTIPLY:
    case SDLK_KP_DIVIDE:
      return sdlKey;
    case SDLK_SPACE: return SDLK_RETURN;
    case SDLK_ESCAPE: return SDLK_F2;
    case SDLK_ASTERISK: return '*';
    case SDLK_HASH: return '#';
    // Where '#' and '*' share a key with a digit (Shift+3, Shift+8), Shift picks them.
    case SDLK_3: return shift ? '#' : '3';
    case SDLK_8: return shift ? '*' : '8';
    default: break;
  }
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return sdlKey;
  // The letters (SDL gives them in lower case whatever the Shift), Backspace and '/' pass on as
  // the phone's keyboard sends them; the game reads none of them.
  if ((sdlKey >= SDLK_a && sdlKey <= SDLK_z) || sdlKey == SDLK_BACKSPACE || sdlKey == SDLK_SLASH) {
    return sdlKey;
  }
  // Keypad 2 and 8 are the phone's down and up keys.
  if (sdlKey >= SDLK_KP0 && sdlKey <= SDLK_KP9) return remapPhoneSymbol(sdlKey);
  return 0;
}

static HostKey desktopHostKey(int sdlKey) {
  switch (sdlKey) {
    case SDLK_F3: return HostKey::Dialer;
    case SDLK_F4: return HostKey::Minimise;
    case SDLK_F6: return HostKey::VolumeUp;
    case SDLK_F7: return HostKey::VolumeDown;
    case SDLK_F11: return HostKey::FullScreen;
    default: return HostKey::None;
  }
}

DesktopKey translateDesktopKey(int sdlKey, unsigned sdlMod) {
  DesktopKey key;
  key.hostKey = desktopHostKey(sdlKey);
  // A host key reaches the game too, as its own symbol (which mapKeyCode passes unchanged).
  const jint symbol = key.hostKey != HostKey::None ? sdlKey : desktopSymbol(sdlKey, sdlMod);
  if (symbol != 0) key.keyCode = mapKeyCode(symbol);
  return key;
}

bool KeyTranslator::translate(bool down, int sdlKey, unsigned sdlMod, DesktopEvent& event) {
  const bool tracked = sdlKey >= 0 && sdlKey < kKeyCount;
  DesktopKey key;
  if (!down && tracked && m_pressed[sdlKey].used()) {
    key = m_pressed[sdlKey];
    m_pressed[sdlKey] = DesktopKey();
  } else {
    key = translateDesktopKey(sdlKey, sdlMod);
    if (down && tracked) m_pressed[sdlKey] = key;
  }
  if (!key.used()) return false;
  event = DesktopEvent();
  event.type = down ? DesktopEventType::KeyDown : DesktopEventType::KeyUp;
  event.keyCode = key.keyCode;
  event.hostKey = key.hostKey;
  return true;
}

bool mapPenPosition(jint orientation, jint x, jint y, jint& screenX, jint& screenY) {
  jint sx;
  jint sy;
  switch (orientation) {
    case 0:
      sx = x;
      sy = y;
      break;
    case 1:  // landscape: the window's y runs along the screen's x
      sx = y;
      sy = kScreenHeight - x;
      break;
    case 2:  // landscape turned the other way
      sx = kScreenWidth - y;
      sy = x;
      break;
    default:
      return false;
  }
  screenX = std::clamp(sx, 0, kScreenWidth - 1);
  screenY = std::clamp(sy, 0, kScreenHeight - 1);
  return true;
}
