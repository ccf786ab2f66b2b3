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
  if (sdlKey >= SDLK_KP0 && sdlKey <= SDLK_KP9) return sdlKey;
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
  if (key.hostKey != HostKey::None) return key;
  const jint symbol = desktopSymbol(sdlKey, sdlMod);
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
