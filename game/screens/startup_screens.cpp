// The start-up screens (splash, sound prompt, title) with the shared resources the splash loads,
// and the scrolling-text state.
#include "game/framework/cgame.h"
#include "game/framework/game_midlet.h"
#include "game/framework/navigation.h"
#include "game/screens/screen_support.h"
#include "game/screens/cutscene.h"
#include "game/screens/screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/midlet.h"
#include "runtime/array.h"
#include "runtime/string.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Runs the start-up states and the scrolling-text state, each as a handler that switches on enter,
// update, paint and similar messages. The splash reads the number tables on entry and later loads
// the backdrop, texts, fonts and shared sprites, which the prompt and title then draw from through
// the statics. The sound answer sets the music and sound flags and leads through the loading state
// to the title. Sprites live in one table indexed by slot, so a slot has to be filled before a
// player is built on it.
constexpr jint kSpriteTableSize = 63;
constexpr jint kSplashMs = 4000;
constexpr jint kSplashLoadStep = 2;
constexpr jint kLoadingMarkerAnim = 28;
constexpr jint kFont = 3;
// The soft keys stand in the screen's bottom corners, this high: the scrolling credits are shown
// above them, so that no line runs under the back key.
constexpr jint kSoftKeyRowHeight = 78;

StaticClass* st() { return getStatics(); }

// Creates the table on first use; the result can still be null when the allocation fails, so
// callers test it.
ObjectArray* spriteTable() {
  StaticClass* s = st();
  if (!s->s_sprites) s->s_sprites = newObjectArray(0, kSpriteTableSize);
  return s->s_sprites;
}

// Slots outside the table are ignored. Passing null empties a slot, which is how the splash drops
// its logo on leaving.
void putSprite(jint slot, ASprite* sprite) {
  ObjectArray* table = spriteTable();
  if (table && slot >= 0 && slot < table->m_length) (*table)[slot] = sprite;
}

// Entry entry of the open pack as a sprite in slot slot.
void loadSprite(jint slot, jint entry, jint paletteMask, jboolean buildImages, jboolean freeData) {
  putSprite(slot, ASprite::createFromPackEntry(entry, paletteMask, 0, 0, buildImages, freeData,
                                               nullptr));
}

// The player takes the sprite found in the slot at this moment, so loadSprite for that slot has to
// come first.
QXLibPlayer* newPlayer(jint slot) {
  QXLibPlayer* p = newObject<QXLibPlayer>();
  if (p) QXLibPlayer::init(p, cGameSprites::spriteAt(slot), 0, 0);
  return p;
}

// A typed array of the open pack, when it is an int array; null (logged) otherwise.
IntArray* readIntTable(jint entry, const char* what) {
  Object* o = cGame::readPackEntryArrays(entry);
  if (o && instanceOf(o, kClass_IntArray)) return static_cast<IntArray*>(o);
  logMessage("splash: the %s table (entry %d) is missing or not an int array", what, entry);
  return nullptr;
}

// The background picture drawn into the backdrop image.
void drawBackgroundIntoBackdrop() {
  StaticClass* s = st();
  ObjectArray* bg = s->s_backgroundImage;
  // Without a decoded picture the backdrop image is left as it is.
  if (!s->s_backdropGraphics || !bg || bg->m_length < 1 || !(*bg)[0]) return;
  s->s_drawGraphics = s->s_backdropGraphics;
  s->s_drawGraphics->drawImage(static_cast<javax_microedition_lcdui_Image*>((*bg)[0]), 0, 0, 0);
  // The target goes back to the frame's graphics, not to whatever was set before, so a caller
  // drawing elsewhere would lose its target.
  s->s_drawGraphics = s->s_frameGraphics;
}

void drawBackdrop() {
  StaticClass* s = st();
  if (s->s_drawGraphics && s->s_backdropImage) {
    s->s_drawGraphics->drawImage(s->s_backdropImage, 0, 0, 0);
  }
}

void selectFontPalette(jint font, jint palette) {
  ASprite* f = cGameSprites::spriteAt(font);
  if (f && f->m_paletteCount > palette) f->m_currentPalette = palette;
}

}  // namespace

// Runs once per splash, from the update that finds the step counter at 2. A pending exception ends
// it early and leaves the later resources unloaded.
void cGameScreens::loadSharedResources() {
  StaticClass* s = st();
  // The background picture and the screen-sized backdrop it is drawn into.
  cGame::openPack(getConstString(267));
  // Entry 0 holds the encoded picture. If it is missing, the backdrop image is still created
  // below, only without the picture in it.
  ByteArray* png = cGame::readPackEntry(0);
  if (!s->s_backgroundImage) s->s_backgroundImage = newObjectArray(0, 1);
  if (png && s->s_backgroundImage) {
    (*s->s_backgroundImage)[0] = javax_microedition_lcdui_Image::createImage(png, 0, png->m_length);
    ZT_RETURN_IF_PENDING(1, );
  }
  s->s_backdropImage = javax_microedition_lcdui_Image::createImage(s->s_screenWidth,
                                                                   s->s_screenHeight);
  ZT_RETURN_IF_PENDING(2, );
  s->s_backdropGraphics = s->s_backdropImage ? s->s_backdropImage->getGraphics() : nullptr;
  drawBackgroundIntoBackdrop();
  cGame::closeResourceStream();

  cGame::loadTextPack(getConstString(268), 0);
  ZT_RETURN_IF_PENDING(3, );

  // The fonts: none of the three gets Images, they paint from their data.
  cGame::openPack(getConstString(269));
  loadSprite(4, 1, 3, 0, 0);
  loadSprite(5, 2, 3, 0, 1);
  loadSprite(3, 3, 3, 0, 1);
  Object* map = cGame::readPackEntryArrays(0);
  // The same map is handed to all three fonts; a font whose slot stayed empty is skipped.
  if (map && instanceOf(map, kClass_ShortArray)) {
    for (jint font : {3, 4, 5}) {
      if (ASprite* f = cGameSprites::spriteAt(font)) f->setCharMap(static_cast<ShortArray*>(map));
    }
  } else {
    logMessage("splash: the fonts' character map is missing");
  }
  cGame::closeResourceStream();

  // The shared sprites with the loading marker and the soft keys' player.
  cGame::openPack(getConstString(65));
  loadSprite(9, 0, 1, 1, 1);
  // Slot 9 was filled just above, so the player finds its sprite. The null test keeps an existing
  // player when the resources are loaded again.
  if (!s->s_loadingMarkerPlayer) {
    s->s_loadingMarkerPlayer = newPlayer(9);
    if (s->s_loadingMarkerPlayer) s->s_loadingMarkerPlayer->setAnim(kLoadingMarkerAnim, -1);
  }
  loadSprite(12, 4, 1, 1, 1);
  loadSprite(20, 6, 1, 1, 1);
  loadSprite(27, 9, 1, 1, 1);
  loadSprite(32, 10, 1, 1, 1);
  if (!s->s_softKeyPlayer) s->s_softKeyPlayer = newPlayer(32);
  cGame::closeResourceStream();
  // Comes last because the message box icon player is built on the sprite in slot 32.
  createMessageBoxPlayers();
}

// The icon player is made anew on each call, while the sparkle array is kept and only reset to -1.
void cGameScreens::createMessageBoxPlayers() {
  StaticClass* s = st();
  s->s_msgIconPlayer = newPlayer(32);
  if (!s->s_msgSparkleGroups) s->s_msgSparkleGroups = newIntArray(5);
  if (IntArray* g = s->s_msgSparkleGroups) {
    for (jint i = 0; i < g->m_length; ++i) (*g)[i] = -1;
  }
}

void cGameScreens::handleSplashState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER: {
      cGame::openPack(getConstString(266));
      for (jint i = 0; i < 3; ++i) loadSprite(i, i, 1, 1, 1);
      cGame::closeResourceStream();
      s->s_repaintNeeded = 1;
      cGame::openPack(getConstString(264));
      // A table that cannot be read leaves the earlier pointer in place instead of replacing it
      // with null.
      if (IntArray* cosTable = readIntTable(0, "cosine")) s->s_cosTable = cosTable;
      if (IntArray* sqrtTable = readIntTable(1, "square-root")) s->s_sqrtTable = sqrtTable;
      cGame::closeResourceStream();
      // The step counter restarts only when the loads above left no exception pending.
      if (!getPendingException()) s->s_splashStep = 0;
      break;
    }
    case MSG_UPDATE:
      // Both conditions must hold. Steps 0 and 1 only count, step 2 loads, and from step 3 the
      // elapsed time decides. If 4000 ms pass before the load, the load still runs first and the
      // state changes on the next update.
      if (s->s_stateTimeMs > kSplashMs && s->s_splashStep > kSplashLoadStep) {
        goState(STATE_SOUND_PROMPT);
      } else if (s->s_splashStep == kSplashLoadStep) {
        loadSharedResources();
      }
      s->s_splashStep += 1;
      break;
    case MSG_PAINT: {
      // The picture stands still, so it is painted only on request. A missing graphics object
      // leaves the request set for a later paint.
      if (!s->s_repaintNeeded && !s->s_repaintAll) break;
      javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
      if (!g) break;
      g->setColor(0xFFFFFF);
      g->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
      if (ASprite* logo = cGameSprites::spriteAt(0)) {
        // Half of the free space goes on each side: a logo 200 wide on a screen 480 wide starts at
        // x 140.
        logo->paintFrame(g, 0, jshr(s->s_screenWidth - logo->getFrameWidth(0), 1),
                         jshr(s->s_screenHeight - logo->getFrameHeight(0), 1), 0);
      }
      s->s_repaintNeeded = 0;
      break;
    }
    case MSG_LEAVE:
      // Only the logo's slot is emptied; slots 1 and 2 keep the sprites loaded on entry.
      putSprite(0, nullptr);
      break;
    default:
      break;
  }
}

void cGameScreens::handleSoundPromptState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      screenSupport::setSoftKeys(-1, -1, 0);
      openQuestionBox(TEXT_SOUND_QUESTION, 0, 0);
      startOpeningTransition();
      s->s_popupOpen = 1;
      drawBackgroundIntoBackdrop();
      break;
    case MSG_UPDATE:
      if (s->s_msgResultPending) {
        // Cleared first, so that one answer is acted on once.
        s->s_msgResultPending = 0;
        if (s->s_msgTextId == TEXT_SOUND_QUESTION) {
          // Answer 1 turns both music and sound on; any other answer turns both off.
          const jboolean on = s->s_msgAnswer == 1;
          s->s_musicOn = on;
          s->s_soundOn = on;
          // The destination is stored before the loading state is entered, since the title is
          // reached through it and not directly.
          s->s_targetState = STATE_TITLE;
          s->s_loadTarget = 0;
          goState(STATE_LOADING);
        }
      }
      if (cGameInput::isTapInContentArea()) s->s_currentAction = kKeyTouchSelect;
      // The returned action is not used here; the box's result decides what happens.
      cGameInput::getReleasedAction();
      break;
    case MSG_PAINT:
      drawBackdrop();
      break;
    default:
      break;
  }
}

void cGameScreens::handleTitleState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      screenSupport::setSoftKeys(-1, -1, 0);
      startOpeningTransition();
      playMusic(MUSIC_MENU);
      break;
    case MSG_UPDATE: {
      // A tap is turned into an action before the action is read below, so touch and the select
      // key share one path to the main menu.
      if (cGameInput::isTapInContentArea()) s->s_currentAction = kKeyTouchSelect;
      const jint a = cGameInput::getReleasedAction();
      if (a == kKeySelect || a == kKeyTouchSelect) goState(STATE_MAIN_MENU);
      break;
    }
    case MSG_PAINT: {
      drawBackdrop();
      const jint cx = jshr(s->s_screenWidth, 1);
      // Bit 9 of the clock makes the line blink, 512 ms shown and 512 ms hidden: at 1000 ms the
      // bit is set, at 1100 ms it is clear.
      if (java_lang_System::currentTimeMillis() & 0x200) {
        cGameSprites::drawFontString(kFont, 1, cGame::getString(TEXT_PRESS_TO_GO_ON), cx,
                                     s->s_screenHeight - 245, ANCHOR_HCENTER | ANCHOR_VCENTER);
      }
      // The footer call takes no palette argument, so the palette is selected on the font
      // beforehand.
      selectFontPalette(kFont, 1);
      ASprite* font = cGameSprites::spriteAt(kFont);
      String* footer = cGame::getString(TEXT_TITLE_FOOTER);
      if (font && footer && s->s_drawGraphics) {
        font->drawMultilineString(s->s_drawGraphics, footer, cx, s->s_screenHeight - 20,
                                  ANCHOR_HCENTER | ANCHOR_VCENTER, 0, footer->length());
      }
      break;
    }
    case MSG_RESUME:
      // Whatever still sounds is stopped before the menu music starts again.
      cGameSounds::stopSound();
      playMusic(MUSIC_MENU);
      break;
    default:
      break;
  }
}

void cGameScreens::handleTextScrollState(jint msg) {
  StaticClass* s = st();
  switch (msg) {
    case MSG_ENTER:
      screenSupport::setSoftKeys(-1, 2, 1);
      initScrollingText();
      break;
    case MSG_UPDATE:
      if (cGameInput::getPressedAction() == kKeySoftRight) {
        goState(STATE_OPTIONS);
        playMenuSound(SOUND_MENU_BACK);
      }
      // Also runs in the update that asks for the options state, as the key test does not break
      // out.
      cGameCutscenes::scrollTextStep();
      break;
    case MSG_PAINT:
      if (!s->s_drawGraphics) break;
      s->s_drawGraphics->setColor(0);
      s->s_drawGraphics->fillRect(0, 0, s->s_screenWidth, s->s_screenHeight);
      // The fill above covers the whole screen; only the text is clipped. The full clip is
      // restored afterwards so that later drawing reaches the bottom row.
      s->s_drawGraphics->setClip(0, 0, s->s_screenWidth, s->s_screenHeight - kSoftKeyRowHeight);
      paintScrollingText();
      s->s_drawGraphics->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
      break;
    default:
      break;
  }
}

void cGameScreens::initScrollingText() {
  StaticClass* s = st();
  ObjectArray* args = newObjectArray(0, 1);
  if (args) {
    (*args)[0] = javax_microedition_midlet_MIDlet::getAppProperty(s->s_midlet, getConstString(270));
  }
  String* text = cGameNavigation::formatText(cGame::getString(TEXT_SCROLL), args);
  ZT_RETURN_IF_PENDING(2, );
  s->s_wrappedText = text;
  ASprite* font = cGameSprites::spriteAt(kFont);
  // Cleared before wrapping, so that after a failure paintScrollingText finds no lines and draws
  // nothing.
  s->s_scrollTextLines = nullptr;
  s->s_scrollTextHeight = 0;
  if (font && text) {
    s->s_scrollTextLines = font->wrapText(text, s->s_screenWidth - 20);
    ZT_RETURN_IF_PENDING(1, );
    font->updateStringSize(text, nullptr);
    // The measuring call leaves its result in the shared s_textHeight, so it is copied at once,
    // before another measurement can replace it.
    s->s_scrollTextHeight = s->s_textHeight;
  }
  // The position is kept in 1/256 pixel. A screen 800 high gives 204800, which puts the text's
  // start at the bottom edge.
  s->s_textScrollY = s->s_screenHeight * 256;
}

void cGameScreens::paintScrollingText() {
  StaticClass* s = st();
  selectFontPalette(kFont, 1);
  ASprite* font = cGameSprites::spriteAt(kFont);
  if (!font || !s->s_wrappedText || !s->s_scrollTextLines || !s->s_drawGraphics) return;
  // Adding 128 before the shift rounds to the nearest pixel: 204671 gives 799 and 204672 gives
  // 800.
  font->drawPage(s->s_drawGraphics, s->s_wrappedText, s->s_scrollTextLines,
                 jshr(s->s_screenWidth, 1), jshr(s->s_textScrollY + 128, 8), 0, 999,
                 ANCHOR_HCENTER | 16, -1);
}
