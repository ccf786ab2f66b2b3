// Message boxes: the openers of every box type, the box's input and timers, its content and frame
// painters, and the nine-slice border that other panels use too.
#include "game/board/board.h"
#include "game/framework/cgame.h"
#include "game/screens/screen_support.h"
#include "game/screens/screens.h"
#include "game/sprites/actors.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/effect_groups.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/pixel_effects.h"
#include "platform/graphics.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/string.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"
#include "runtime/string_buffer.h"

namespace {

constexpr jint kBoxFrameSprite = 12;
constexpr jint kButtonSprite = 20;
constexpr jint kPopupFont = 4;
constexpr jint kTwoTextIconSprite = 30;
constexpr jint kWorldIconSprite = 60;
constexpr jint kCharacterIconSprite = 61;
constexpr jint kNeutralIconSprite = 32;
constexpr jint kPanelColour = 0xDD000000;
constexpr jint kButtonWidth = 300;
constexpr jint kButtonHeight = 48;
// Distance between the centres of the two buttons. With 48-pixel buttons it leaves 10 pixels
// between them, so their touch areas cannot overlap.
constexpr jint kButtonGap = 58;
constexpr jint kAwardTimeMs = 2000;
constexpr jint kTimedMessageMs = 4000;
constexpr jint kSparkleBursts = 5;
constexpr jint kBackCorner = 80;

StaticClass* st() { return getStatics(); }
javax_microedition_lcdui_Graphics* gfx() { return st()->s_drawGraphics; }

// The band of the screen the box shows in: centred, as wide as the transition has opened it.
void clipToBand() {
  StaticClass* s = st();
  javax_microedition_lcdui_Graphics* g = gfx();
  if (!g) return;
  // The cast makes the product 64-bit, so a large time cannot overflow before the division. At
  // half of kBoxBandFullMs a 480-wide screen gives a band 240 wide, starting at x 120.
  jlong width = (jlong)s->s_screenWidth * s->s_transitionTime / kBoxBandFullMs;
  if (width < 0) width = 0;
  if (width > s->s_screenWidth) width = s->s_screenWidth;
  g->setClip(jshr(s->s_screenWidth - (jint)width, 1), 0, (jint)width, s->s_screenHeight);
}

// Height of rectangle 0 of the icon player's animation frame 0 (0 without).
jint iconRectHeight() {
  StaticClass* s = st();
  QXLibPlayer* p = s->s_msgIconPlayer;
  IntArray* r = s->s_rectScratch;
  if (!p || !p->hasPlayableAnim() || !r || r->m_length < 4) return 0;
  // The scratch array outlives this call, so it is cleared first; otherwise a height from an
  // earlier call could be returned when nothing is written.
  for (jint i = 0; i < 4; ++i) (*r)[i] = 0;
  p->m_sprite->getAFrameRect(p->m_anim, 0, 0, r, 0, false);
  return (*r)[3];
}

// Where the panel lies on the screen. The award and timed popups have no panel and keep all fields
// at zero.
struct Panel {
  jint top = 0;
  jint height = 0;
  jint textY = 0;   // centre of the (first) text
  jint textY2 = 0;  // centre of the second text of the two-text box
};

// Works the geometry out anew from type, text height and centre and stores nothing. The content
// and frame painters both call it, so the filled panel and its border match.
Panel panelOf() {
  StaticClass* s = st();
  const jint h = s->s_msgTextHeight;
  const jint cy = s->s_msgCentreY;
  Panel p;
  switch (s->s_msgType) {
    case MSGBOX_PLAIN:
    case MSGBOX_NOTE:
      // The 64 is 32 pixels of padding above and below the text. Text height 40 and centre 320
      // give a panel 104 high, from 268 to 372.
      p.top = cy - jshr(h + 64, 1);
      p.height = h + 64;
      p.textY = cy;
      break;
    case MSGBOX_QUESTION:
      // 228 is the padding of 64 plus 164 for the two buttons. With text height 40 and centre 400
      // the panel runs from 266 to 534 and the text centre is 318.
      p.top = cy - jshr(h + 228, 1);
      p.height = h + 228;
      p.textY = p.top + 32 + jshr(h, 1);
      break;
    case MSGBOX_ICON_HIGH:
      // Here s_msgCentreY is the bottom edge of the panel, not its centre: 560 with a text height
      // of 40 puts the panel at 456 to 560.
      p.top = cy - (h + 64);
      p.height = h + 64;
      p.textY = cy - jshr(h + 64, 1);
      break;
    case MSGBOX_ICON_LOW:
      // Ignores s_msgCentreY: the bottom edge is fixed at 540.
      p.top = 540 - (h + 64);
      p.height = h + 64;
      p.textY = 540 - jshr(h + 64, 1);
      break;
    case MSGBOX_TWO_TEXTS: {
      // s_msgTextHeight holds the sum of both texts here. The texts are centred on the quarter
      // points, leaving the middle to the icon: icon 60 and texts 84 give 240, so around 320 the
      // panel starts at 200 and the texts sit at 260 and 380.
      const jint big = iconRectHeight() + h + 96;
      p.top = cy - jshr(big, 1);
      p.height = big;
      p.textY = cy - jshr(big, 2);
      p.textY2 = cy + jshr(big, 2);
      break;
    }
    default:
      break;
  }
  return p;
}

void selectPalette(ASprite* font, jint palette) {
  // A font with too few palettes keeps its current one. The choice stays on the sprite after the
  // call, so later text in that font uses it until another is selected.
  if (font && palette < font->m_paletteCount) font->m_currentPalette = palette;
}

void drawMultiline(ASprite* font, String* text, jint x, jint y) {
  if (!font || !text || !gfx()) return;
  font->drawMultilineString(gfx(), text, x, y, ANCHOR_HCENTER | ANCHOR_VCENTER, 0,
                            text->length());
}

void paintButton(jint centreY, bool selected, jint label) {
  StaticClass* s = st();
  javax_microedition_lcdui_Graphics* g = gfx();
  ASprite* buttons = cGameSprites::spriteAt(kButtonSprite);
  const jint cx = jshr(s->s_screenWidth, 1);
  // Three looks: frame 4 when not selected, frame 6 when selected, and an animation in place of
  // frame 6 when the selected button was tapped.
  if (!selected) {
    if (buttons) buttons->paintFrame(g, 4, cx, centreY, 0);
  } else if (!s->s_msgButtonTouched) {
    if (buttons) buttons->paintFrame(g, 6, cx, centreY, 0);
  } else {
    if (!s->s_carouselFlashPlayer) {
      QXLibPlayer* p = newObject<QXLibPlayer>();
      if (p) QXLibPlayer::init(p, buttons, 0, 0);
      s->s_carouselFlashPlayer = p;
    }
    if (QXLibPlayer* p = s->s_carouselFlashPlayer) {
      p->setAnim(3, 2);
      p->m_x = cx;
      p->m_y = centreY;
      p->updateByFrameTime();
      p->render();
    }
  }
  ASprite* font = cGameSprites::spriteAt(s->s_msgFont);
  if (!font) return;
  selectPalette(font, selected ? 0 : 1);
  font->drawString(g, cGame::getString(label), cx, centreY, ANCHOR_HCENTER | ANCHOR_VCENTER,
                   true);
}

// The sparkle groups of the award and timed popups.
void stopSparkles() {
  StaticClass* s = st();
  IntArray* groups = s->s_msgSparkleGroups;
  if (!groups) return;
  for (jint i = 0; i < groups->m_length; ++i) {
    // A slot of -1 holds no group. Each slot is emptied once its group is stopped, so a second
    // call, as when the time runs out in the frame of a key press, stops nothing twice.
    if ((*groups)[i] >= 0) cGameEffects::stopEffectGroup((*groups)[i]);
    (*groups)[i] = -1;
  }
}

void closeBox() {
  StaticClass* s = st();
  // Only requests the closing. The box stays until the transition run at the end of
  // updateMessageBox has narrowed the band, so a caller may still set the answer afterwards.
  s->s_pendingTransition = kTransitionCloseBox;
  s->s_msgResultPending = 1;
}

bool isPopup(jint type) { return type == MSGBOX_AWARD || type == MSGBOX_TIMED; }
bool isIconBox(jint type) { return type == MSGBOX_ICON_HIGH || type == MSGBOX_ICON_LOW; }

// This frame's action: the injected one (marked taken), else the lowest game key released.
jint frameAction() {
  StaticClass* s = st();
  // An injected action wins over the keys, so a tap noted earlier in the same updateMessageBox
  // call hides a key released in that frame.
  if (s->s_currentAction != ACTION_NONE) {
    s->s_actionTaken = 1;
    return s->s_currentAction;
  }
  ByteArray* keys = s->s_keyState;
  if (!keys) return -1;
  for (jint k = 0; k < keys->m_length && k < 20; ++k) {
    if ((*keys)[k] < 0) return k;
  }
  return -1;
}

void setIconPlayer(jint sprite, jint anim) {
  StaticClass* s = st();
  if (!s->s_msgIconPlayer) cGameScreens::createMessageBoxPlayers();
  QXLibPlayer* p = s->s_msgIconPlayer;
  if (!p) return;
  p->setSprite(cGameSprites::spriteAt(sprite));
  p->setAnim(anim, -1);
}

}  // namespace

// ---- openers ----

void cGameScreens::openMessageBox(jint textId, jint font, jint centreY) {
  StaticClass* s = st();
  // Returning before any static is written here leaves the state of a box that is already open as
  // it was; every opener starts with this test.
  if (screenSupport::refuseSecondBox("plain", textId)) return;
  s->s_msgType = MSGBOX_PLAIN;
  s->s_msgCentreY = centreY;
  s->s_msgFont = font;
  // prepareBoxText receives only the text id, so whatever it needs of type, centre and font must
  // already stand in the statics. Keep it last.
  screenSupport::prepareBoxText(textId);
}

void cGameScreens::openQuestionBox(jint textId, jint presetAnswer, jboolean withBack) {
  StaticClass* s = st();
  if (screenSupport::refuseSecondBox("question", textId)) return;
  s->s_msgType = MSGBOX_QUESTION;
  s->s_msgCentreY = jshr(s->s_screenHeight, 1);
  s->s_msgFont = 3;
  s->s_msgHasTwoButtons = withBack;
  s->s_msgAnswer = presetAnswer;
  screenSupport::prepareBoxText(textId);
}

void cGameScreens::openIconMessageBox(jint textId, jint font, jint kind, jboolean placement) {
  StaticClass* s = st();
  if (screenSupport::refuseSecondBox("icon", textId)) return;
  // getMessageIconAnim knows kinds 0 to 5. Larger ones are logged and then treated like negative
  // ones: a note around 320 without an icon.
  if (kind > 5) {
    logMessage("message box: icon kind %d has no icon; shown as a note", kind);
    kind = -1;
  }
  s->s_msgFont = font;
  if (kind < 0) {
    s->s_msgType = MSGBOX_NOTE;
    s->s_msgCentreY = 320;
  } else {
    s->s_msgCentreY = 560;
    s->s_msgType = placement ? MSGBOX_ICON_HIGH : MSGBOX_ICON_LOW;
    setIconPlayer(kind == 3 ? kWorldIconSprite : kCharacterIconSprite, getMessageIconAnim(kind));
  }
  // The starting answer. updateMessageBox replaces it with kIconBoxBack when the box is left by
  // the right soft key or the back corner, so the two ways out can be told apart.
  s->s_msgAnswer = kIconBoxOpen;
  screenSupport::prepareBoxText(textId);
}

void cGameScreens::openTwoTextMessageBox(jint textIdA, jint textIdB, jint font) {
  StaticClass* s = st();
  if (screenSupport::refuseSecondBox("two-text", textIdA)) return;
  s->s_msgType = MSGBOX_TWO_TEXTS;
  s->s_msgCentreY = 320;
  s->s_msgFont = font;
  setIconPlayer(kTwoTextIconSprite, s->s_levelCollectible);
  screenSupport::prepareBoxText(textIdA);
  jint heightB = 0;
  s->s_wrappedText2 = screenSupport::wrapForBox(cGame::getString(textIdB), &heightB);
  // prepareBoxText has to run first: it provides the height of the first text, to which this adds
  // the second, and panelOf reads the sum.
  s->s_msgTextHeight += heightB;
}

void cGameScreens::showAwardPopup(jint award) {
  StaticClass* s = st();
  if (screenSupport::refuseSecondBox("award", 637 + award)) return;
  StringBuffer* sb = newObject<StringBuffer>();
  // The type is written only after the text is built, so a failed allocation leaves no half-open
  // popup.
  if (!sb) return;
  StringBuffer::init(sb, 16);
  sb->appendString(cGame::getString(485));
  sb->appendString(getConstString(47));
  sb->appendString(cGame::getString(637 + award));
  s->s_msgText = sb->toString();
  s->s_msgType = MSGBOX_AWARD;
  s->s_msgTimeLeft = kAwardTimeMs;
  s->s_msgBurstsLeft = kSparkleBursts;
  s->s_repaintNeeded = 1;
  playMenuSound(SOUND_POPUP);
}

void cGameScreens::showTimedMessage(jint textId) {
  StaticClass* s = st();
  if (screenSupport::refuseSecondBox("timed", textId)) return;
  s->s_msgType = MSGBOX_TIMED;
  s->s_msgText = cGame::getString(textId);
  s->s_msgTimeLeft = kTimedMessageMs;
  s->s_msgBurstsLeft = kSparkleBursts;
  s->s_repaintNeeded = 1;
  playMenuSound(SOUND_POPUP);
}

jint cGameScreens::getMessageIconAnim(jint kind) {
  StaticClass* s = st();
  const jint choice = s->s_characterChoice;
  // Turns choice 0 into 1 and 1 into 0, so kinds 4 and 5 read the entry of the character not
  // chosen.
  const jint other = jrem(choice + 1, 2);
  auto pick = [](IntArray* table, jint i) -> jint {
    return (table && i >= 0 && i < table->m_length) ? (*table)[i] : -1;
  };
  switch (kind) {
    case 0: return pick(s->s_msgIconAnimTable, choice);
    case 1: return pick(s->s_msgIconAnimTable2, choice);
    case 2: return pick(s->s_msgIconAnimTable3, choice);
    case 3: return s->s_worldIndex;
    case 4: return pick(s->s_msgIconAnimTable, other);
    case 5: return pick(s->s_msgIconAnimTable2, other);
    default: return -1;
  }
}

// ---- input and timers ----

void cGameScreens::updateMessageBox() {
  StaticClass* s = st();
  const jint type = s->s_msgType;
  const jint w = s->s_screenWidth;
  const jint buttonX = jshr(w - kButtonWidth, 1);
  // s_messageBoxButtonsY is written when the question is painted, so the touch areas follow the
  // picture. It is the centre of the yes button: 420 gives 396 to 444 for yes and 454 to 502 for
  // no.
  const jint yesY = s->s_messageBoxButtonsY - 24;
  const jint noY = s->s_messageBoxButtonsY + 34;

  // 1. Touch.
  if (type != MSGBOX_QUESTION) {
    if (cGameInput::isTapOnScreen()) s->s_currentAction = kKeyTouchSelect;
    // Tested after the tap anywhere, because the corner lies inside the screen and has to override
    // the select action set just above.
    if (isIconBox(type) &&
        cGameInput::isTapInRect(400, s->s_screenHeight - kBackCorner, kBackCorner, kBackCorner)) {
      s->s_currentAction = kKeySoftRight;
    }
  } else {
    s->s_msgButtonTouched = 0;
    if (cGameInput::isTapInRect(buttonX, yesY, kButtonWidth, kButtonHeight) ||
        cGameInput::isTapInRect(buttonX, noY, kButtonWidth, kButtonHeight)) {
      s->s_currentAction = kKeyTouchSelect;
      s->s_msgButtonTouched = 1;
    }
  }

  // 2. The action.
  const jint a = frameAction();

  // 3. By type.
  if (type == MSGBOX_QUESTION) {
    if (cGameInput::isPointerInRect(buttonX, yesY, kButtonWidth, kButtonHeight)) {
      s->s_msgAnswer = 1;
      s->s_repaintNeeded = 1;
    } else if (cGameInput::isPointerInRect(buttonX, noY, kButtonWidth, kButtonHeight)) {
      s->s_msgAnswer = 0;
      s->s_repaintNeeded = 1;
    }
    // With two answers both directions do the same, swapping 0 and 1. Once closing is pending,
    // keys no longer change the answer, although the box is still updated while the band narrows.
    if ((a == 1 || a == 2 || a == 8 || a == 14) && s->s_pendingTransition != kTransitionCloseBox) {
      s->s_msgAnswer = jrem(s->s_msgAnswer + 1, 2);
      s->s_repaintNeeded = 1;
    }
    if (s->s_repaintAll) s->s_msgAnswer = 0;
  } else if (isIconBox(type) || type == MSGBOX_TWO_TEXTS) {
    if (s->s_msgIconPlayer) s->s_msgIconPlayer->update(s->s_frameMs);
  } else if (isPopup(type)) {
    s->s_repaintNeeded = 1;
    s->s_msgTimeLeft -= s->s_frameMs;
    // A burst is due when the time left falls below the bursts left times 400 ms: five left below
    // 2000, four below 1600, the last below 400. At most one starts per frame, so after a long
    // frame the others follow in the next ones. The 4000 ms message therefore sparkles only in its
    // second half.
    if (s->s_msgBurstsLeft > 0 && s->s_msgTimeLeft < jdiv(s->s_msgBurstsLeft * kAwardTimeMs,
                                                          kSparkleBursts)) {
      s->s_msgBurstsLeft -= 1;
      const jint x = cGame::randomInt(jshr(w, 2), jshr(w * 3, 2));
      const jint y = cGame::randomInt(jshr(s->s_screenHeight, 2), jshr(s->s_screenHeight * 3, 2));
      const jint group = cGameEffects::startEffectGroup(x, y, 1, -1, -1);
      // The counter, already lowered, doubles as the slot number, so the five groups fill slots 4
      // down to 0 for painting and stopping.
      if (IntArray* g = s->s_msgSparkleGroups; g && s->s_msgBurstsLeft < g->m_length) {
        (*g)[s->s_msgBurstsLeft] = group;
      }
    }
    cGameEffects::updateEffectGroups();
    if (s->s_msgTimeLeft < 0) {
      closeBox();
      stopSparkles();
    }
    cGamePixelEffects::updatePixelEffects(s->s_frameMs);
  }

  // 4. Closing by action.
  const bool closes = type == MSGBOX_QUESTION ? (a == kKeySelect || a == kKeyTouchSelect)
                                              : (a == kKeySoftLeft || a == kKeySelect ||
                                                 a == kKeyTouchSelect);
  if (closes) {
    closeBox();
    cActor::releaseList(7);
    if (isPopup(type)) stopSparkles();
    playMenuSound(type == MSGBOX_QUESTION && s->s_msgAnswer == 0 ? SOUND_MENU_BACK
                                                                 : SOUND_MENU_SELECT);
  } else if (isIconBox(type) && a == kKeySoftRight) {
    closeBox();
    s->s_msgAnswer = kIconBoxBack;
    playMenuSound(SOUND_MENU_BACK);
  }

  // 5. The transition opens the band, or narrows it and closes the box.
  screenSupport::updateMenuTransition(1);
}

// ---- painting ----

void cGameScreens::paintMessageBoxContent() {
  StaticClass* s = st();
  javax_microedition_lcdui_Graphics* g = gfx();
  if (!g) return;
  clipToBand();
  const jint type = s->s_msgType;
  const jint cx = jshr(s->s_screenWidth, 1);
  const Panel p = panelOf();
  ASprite* font = cGameSprites::spriteAt(s->s_msgFont);

  // Relies on the order of the type values: the popups must be numbered above MSGBOX_TWO_TEXTS,
  // because panelOf gives them no panel to fill.
  if (type <= MSGBOX_TWO_TEXTS) {
    g->setColor(kPanelColour);
    g->fillRect(s->s_msgBoxX, p.top, s->s_msgBoxWidth, p.height);
    if (type == MSGBOX_PLAIN || type == MSGBOX_QUESTION) selectPalette(font, 1);
    drawMultiline(font, s->s_wrappedText, cx, p.textY);
    if (type == MSGBOX_TWO_TEXTS) drawMultiline(font, s->s_wrappedText2, cx, p.textY2);
  }
  if (type == MSGBOX_PLAIN || type == MSGBOX_NOTE) {
    // Bit 0x200 of the clock flips every 512 ms, so the hint is shown for 512 ms and hidden for
    // 512 ms.
    if (java_lang_System::currentTimeMillis() & 0x200) {
      cGameSprites::drawFontString(3, 1, cGame::getString(TEXT_PRESS_TO_GO_ON), cx, 475,
                                   ANCHOR_HCENTER | ANCHOR_VCENTER);
    }
  } else if (type == MSGBOX_TWO_TEXTS) {
    cGameSprites::drawFontString(3, 1, cGame::getString(TEXT_PRESS_TO_GO_ON), cx,
                                 s->s_screenHeight - 60, ANCHOR_HCENTER | ANCHOR_VCENTER);
  } else if (type == MSGBOX_QUESTION) {
    // Kept in the statics for the touch areas in updateMessageBox. Text centre 318 and height 40
    // give 318 + 20 + 82 = 420; the no button follows at 478 and ends at 502, 32 pixels above the
    // panel's end at 534.
    s->s_messageBoxButtonsY = p.textY + jshr(s->s_msgTextHeight, 1) + 82;
    paintButton(s->s_messageBoxButtonsY, s->s_msgAnswer == 1, TEXT_YES);
    paintButton(s->s_messageBoxButtonsY + kButtonGap, s->s_msgAnswer == 0, TEXT_NO);
    g->setColor(0xFFFFFFFF);
  } else if (type == MSGBOX_AWARD) {
    if (ASprite* popup = cGameSprites::spriteAt(kPopupFont)) {
      drawMultiline(popup, s->s_msgText, cx, jshr(s->s_screenHeight, 1));
    }
  } else if (type == MSGBOX_TIMED) {
    ASprite* popup = cGameSprites::spriteAt(kPopupFont);
    if (popup && s->s_msgText) {
      // Takes the line spacing from frame 0: the y of its third module minus that of its second,
      // such as 30 - 4 = 26. With fewer modules or missing tables the font keeps its spacing.
      if (popup->hasFrame(0) && popup->m_frameFirstModule && popup->m_fmY) {
        const jint first = (*popup->m_frameFirstModule)[0];
        if (first >= 0 && first + 2 < popup->m_fmY->m_length && popup->frameModuleCount(0) > 2) {
          popup->m_lineSpacing = (*popup->m_fmY)[first + 2] - (*popup->m_fmY)[first + 1];
        }
      }
      // The scale is fetched anew at each painting, so the text changes size only as long as
      // updateMessageBox asks for a repaint every frame.
      popup->drawMultilineStringScaled(g, s->s_msgText, cx, jshr(s->s_screenHeight, 1),
                                       ANCHOR_HCENTER | ANCHOR_VCENTER,
                                       cGame::sineBetween(100, 70, 150));
      s->s_pixelEffects &= ~0xDE0;
    }
  }
}

void cGameScreens::paintMessageBoxFrame() {
  StaticClass* s = st();
  if (!gfx()) return;
  clipToBand();
  const jint type = s->s_msgType;
  const Panel p = panelOf();
  QXLibPlayer* icon = s->s_msgIconPlayer;
  auto renderIcon = [&](jint x, jint y) {
    if (!icon) return;
    icon->m_x = x;
    icon->m_y = y;
    icon->render();
  };
  switch (type) {
    case MSGBOX_ICON_HIGH:
    case MSGBOX_ICON_LOW:
      renderIcon(s->s_screenWidth, p.top);
      break;
    case MSGBOX_TWO_TEXTS:
      renderIcon(jshr(s->s_screenWidth, 1), jshr(s->s_screenHeight, 1));
      break;
    case MSGBOX_AWARD:
    case MSGBOX_TIMED:
      if (IntArray* groups = s->s_msgSparkleGroups) {
        for (jint i = 0; i < groups->m_length; ++i) {
          if ((*groups)[i] >= 0) cGameEffects::paintEffectGroup((*groups)[i], 0);
        }
      }
      // Popups leave here, since panelOf gives them an empty panel and a border would be drawn at
      // the top of the screen.
      return;
    default:
      break;
  }
  paintNineSliceBox(s->s_msgBoxX, p.top, s->s_msgBoxWidth, p.height, 0);
}

void cGameScreens::paintNineSliceBox(jint x, jint y, jint w, jint h, jint style) {
  // Draws the border only: four edge strips cut to the box, then four corners over their ends. The
  // inside is left to the caller. Style 1 swaps in frames 8, 9 and 10 for the bottom corners and
  // the bottom edge.
  StaticClass* s = st();
  javax_microedition_lcdui_Graphics* g = gfx();
  ASprite* box = cGameSprites::spriteAt(kBoxFrameSprite);
  IntArray* r = s->s_boxScratch;
  if (!g || !box || !r || r->m_length < 4) return;
  const jint cx = g->getClipX(), cy = g->getClipY(), cw = g->getClipWidth(),
             ch = g->getClipHeight();
  auto edge = [&](jint frame, jint px, jint py, auto clip) {
    for (jint i = 0; i < 4; ++i) (*r)[i] = 0;
    box->getFrameRect(frame, 0, r, 0);
    const jint rx = (*r)[0], ry = (*r)[1], rw = (*r)[2], rh = (*r)[3];
    // Without this, each edge would be cut by the clip of the one before. clipRect then narrows
    // the caller's clip, so no edge is painted outside the opened band.
    g->setClip(cx, cy, cw, ch);
    jint c[4];
    clip(rx, ry, rw, rh, c);
    g->clipRect(c[0], c[1], c[2], c[3]);
    box->paintFrame(g, frame, px, py, 0);
  };
  // The top strip starts at its own offset and is cut at the right side of the box: x 20, offset
  // 10 and width 200 give a clip from 30 to 220.
  edge(4, x, y, [&](jint rx, jint ry, jint, jint rh, jint* c) {
    c[0] = x + rx; c[1] = y + ry; c[2] = w - rx; c[3] = rh;
  });
  edge(5, x + w, y, [&](jint rx, jint ry, jint rw, jint, jint* c) {
    c[0] = x + w + rx; c[1] = y + ry; c[2] = rw; c[3] = h - ry;
  });
  edge(6, x, y + h, [&](jint rx, jint, jint rw, jint, jint* c) {
    c[0] = x + rx; c[1] = y; c[2] = rw; c[3] = h;
  });
  edge(style == 1 ? 10 : 7, x + w, y + h, [&](jint, jint ry, jint, jint rh, jint* c) {
    c[0] = x; c[1] = y + h + ry; c[2] = w; c[3] = rh;
  });
  // The corners need the caller's full clip again, and the caller gets its clip back unchanged.
  g->setClip(cx, cy, cw, ch);
  box->paintFrame(g, 0, x, y, 0);
  box->paintFrame(g, 1, x + w, y, 0);
  box->paintFrame(g, style == 1 ? 8 : 2, x, y + h, 0);
  box->paintFrame(g, style == 1 ? 9 : 3, x + w, y + h, 0);
}
