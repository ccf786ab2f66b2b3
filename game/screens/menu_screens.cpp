// The layout screen engine: opening a screen with its menu's option list and its type's set-up,
// the per-frame update by type, and painting single elements by type.
#include "game/framework/cgame.h"
#include "game/framework/navigation.h"
#include "game/screens/hud.h"
#include "game/screens/maps.h"
#include "game/screens/menus.h"
#include "game/screens/screens.h"
#include "game/screens/side_screens.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/draw_helpers.h"
#include "game/sprites/game_sprites.h"
#include "game/sprites/menu_transition.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Runs a layout screen from opening to leaving, with the type in the screen's header choosing the
// branch at each stage. Opening fills the option list first and then does the type's own set-up;
// each frame handles input for that type and then advances the shared table of layout players.
// Painting walks the screen's elements in order and hands each to one painter, which either draws
// it or calls the routine that draws a whole screen. All state lives in the statics object, and
// updating, painting and leaving find their screen through s_currentScreen, so leaving must happen
// before that value changes.
constexpr jint kAnchorTop = 16;
constexpr jint kAnchorLeft = 4;
constexpr jint kPageCharLimit = 300;
// The cast is needed because the top bit is set, which makes the literal unsigned; the backdrop
// colour below fits a signed value as it is.
constexpr jint kDialogFill = (jint)0x800000FF;
constexpr jint kTextBackdropColour = 0x77000000;
// The boxed texts (screen titles over a picture) take the frame with the other bottom pieces.
constexpr jint kTextBackdropFrameStyle = 1;
constexpr jint kCarouselFont = 5;
constexpr jint kRemovedOnCarouselA = 187;
constexpr jint kRemovedOnCarouselB = 188;

// Gives null for a missing table, a slot outside it or an empty entry, so callers test the result
// before they touch the player.
QXLibPlayer* playerOf(ShortArray* e) {
  ObjectArray* players = getStatics()->s_layoutPlayers;
  const jint slot = cGameMenus::param(e, kElementSlot);
  if (!players || slot < 0 || slot >= players->m_length) return nullptr;
  return static_cast<QXLibPlayer*>((*players)[slot]);
}

// The palette of an element's player, when the player's sprite has it.
void applyPalette(QXLibPlayer* p, jint palette) {
  // The palette is stored on the sprite, not on the player, so players sharing a sprite see
  // whichever was applied last. It is therefore applied just before rendering. Negative values are
  // not filtered here; callers turn them into 0 first.
  ASprite* sp = p->m_sprite;
  if (sp && palette != sp->m_currentPalette && palette < sp->m_paletteCount) {
    sp->m_currentPalette = palette;
  }
}

// Parameters 4 and 5 are the text area's width and height, 6 the drawing mode, 7 the font, 8 the
// palette, 9 the vertical and 10 the horizontal alignment. A null text or a missing font paints
// nothing.
void paintText(ShortArray* e, jint x, jint y, String* t, jboolean boxed) {
  StaticClass* s = getStatics();
  ASprite* font = cGameSprites::spriteAt(cGameMenus::param(e, 7) + kElementFontBase);
  if (!t || !font) return;
  // The measured size comes back through s_textWidth and s_textHeight, so both are copied straight
  // after the call, before another measurement can replace them.
  font->updateStringSize(t, nullptr);
  const jint tw = s->s_textWidth;
  const jint th = s->s_textHeight;
  const jint w = cGameMenus::param(e, 4);
  const jint h = cGameMenus::param(e, 5);
  jint anchor = 0;
  // Two points are tracked: (tx, ty) is the anchor point given to the font, (bx, by) the top left
  // corner of the measured text for the backdrop. With an area at 40, 100 of 400 by 60, both
  // alignments 1 and a text of 100 by 20, the anchor point is 240, 130 and the backdrop corner
  // 190, 120.
  jint tx = x;
  jint ty = y;
  jint bx = x;
  jint by = y;
  switch (cGameMenus::param(e, 9)) {
    case 0: anchor |= kAnchorTop; break;
    case 1: anchor |= ANCHOR_VCENTER; ty = y + h / 2; by = y + h / 2 - th / 2; break;
    case 2: anchor |= ANCHOR_BOTTOM; ty = y + h; by = y + h - th; break;
    default: break;
  }
  switch (cGameMenus::param(e, 10)) {
    case 0: anchor |= kAnchorLeft; break;
    case 1: anchor |= ANCHOR_HCENTER; tx = x + w / 2; bx = x + w / 2 - tw / 2; break;
    case 2: anchor |= ANCHOR_RIGHT; tx = x + w; bx = x + w - tw; break;
    default: break;
  }
  const jint palette = cGameMenus::param(e, 8);
  // An index the font lacks leaves the palette of the previous text in force.
  if (palette >= 0 && palette < font->m_paletteCount) font->m_currentPalette = palette;
  switch (cGameMenus::param(e, 6)) {
    case 0:
      if (boxed) cGameMenus::paintTextBackdrop(bx, by, tw, th);
      font->drawString(s->s_drawGraphics, t, tx, ty, anchor, 1);
      break;
    // Wrapped text ignores the boxed flag. The line limit is the number of whole lines that fit
    // the height: 60 with a line height plus spacing of 18 gives 3.
    case 1: {
      ShortArray* lines = font->wrapText(t, w);
      const jint maxLines = jdiv(h, font->getLineHeight() + font->getLineSpacing());
      font->drawPage(s->s_drawGraphics, t, lines, tx, ty, 0, maxLines, anchor, kPageCharLimit);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// A bad menu or an unknown screen is refused before anything is changed, so the screen that was
// open stays open.
void cGameMenus::openMenuScreen(jint menu, jint screen) {
  StaticClass* s = getStatics();
  ObjectArray* lists = s->s_menuOptionLists;
  IntArray* row = (lists && menu >= 0 && menu < lists->m_length)
                      ? static_cast<IntArray*>((*lists)[menu])
                      : nullptr;
  ShortArray* header = screenHeader(screen);
  if (!row || !header) {
    logMessage("menu screen: menu %d on screen %d cannot be opened (%s)", menu, screen,
               row ? "the layout has no such screen" : "no such menu");
    return;
  }
  // The header holds -1 when the screen has no main element; the lookup then yields null, which is
  // handled below.
  ShortArray* main = screenElement(screen, (*header)[kHeaderMain]);
  jint visibleRows = 8;
  jboolean wraps = 0;
  if (!main) {
    logMessage("menu screen: screen %d has no main element; it opens as a plain list", screen);
  } else {
    // The length is tested here instead of using param, which would return 0 for a missing value
    // and open a list with no visible rows. A missing value and an explicit -1 both mean 8.
    const jint rows = main->m_length > 12 ? (*main)[12] : -1;
    visibleRows = rows == -1 ? 8 : rows;
    wraps = param(main, 9) > 0;
  }
  // This comes before the type's set-up because it makes the screen current and fills the item
  // list: the level map reads its nodes through s_currentScreen, and the carousel removes options
  // from that list.
  openOptionList(menu, row, visibleRows, wraps, screen);
  if (!main) return;
  switch ((*header)[kHeaderType]) {
    case LAYOUT_LEVEL_MAP:
      // The node players and positions are made before the map is initialised with two values from
      // its main element.
      createLevelMapPlayers();
      cGameMaps::initLevelMap(param(main, 13), param(main, 14));
      break;
    case LAYOUT_WORLD_MAP:
      s->s_worldMapPickedWorld = s->s_mapWorld;
      cGameMaps::initWorldMap();
      break;
    case LAYOUT_CHOICE_GRID:
      cGameMaps::initChoiceGrid();
      break;
    case LAYOUT_CAROUSEL:
      // The second argument takes the options out of the list instead of only disabling them. This
      // must precede initCarouselMenu, so that the carousel is set up from the shortened list.
      disableOption(kRemovedOnCarouselA, 1);
      disableOption(kRemovedOnCarouselB, 1);
      initCarouselMenu(menu, kCarouselFont);
      createCarouselPlayer();
      break;
    case LAYOUT_PAGED_GRID:
      cGame::setPagedGridSize(menu);
      break;
    case LAYOUT_HINT_LIST:
      cGameSideScreens::resetMenuHighlight();
      break;
    case LAYOUT_PAGED_PICTURE:
      cGameSideScreens::openPagedPicture(menu);
      break;
    case LAYOUT_GRID_SELECT:
      cGameSideScreens::initGridSelect();
      break;
    case LAYOUT_STATISTICS:
      cGameResults::openStatisticsScreen();
      break;
    default:
      break;
  }
}

void cGameMenus::updateMenuScreen() {
  StaticClass* s = getStatics();
  ShortArray* header = screenHeader(s->s_currentScreen);
  // Without a header the type counts as 0, which matches no case; the layout players below are
  // still advanced.
  switch (header ? (*header)[kHeaderType] : 0) {
    case LAYOUT_OPTION_LIST:
      navigateOptionList();
      break;
    case LAYOUT_STATISTICS:
      cGame::updateTwoPageArrows();
      break;
    case LAYOUT_CAROUSEL:
      cGameInput::updateListHover();
      // Navigation waits until no transition is running, so an action cannot move the selection
      // while the carousel swings in or out.
      if (s->s_transitionPhase == 0) navigateOptionList();
      cGameTransitions::updateSlowMenuTransition(1);
      cGame::updateCarouselMenu();
      break;
    case LAYOUT_PAGED_GRID:
      cGame::updatePageArrows();
      cGameSideScreens::updatePageArrowElements();
      break;
    case LAYOUT_LEVEL_MAP:
      cGameMaps::updateLevelMap();
      break;
    case LAYOUT_WORLD_MAP:
      cGameMaps::updateWorldMap();
      break;
    case LAYOUT_CHOICE_GRID:
      cGameMaps::updateGridMenu2x2();
      break;
    case LAYOUT_HINT_LIST:
      cGameSideScreens::updateHintList();
      break;
    case LAYOUT_PAGED_PICTURE:
      cGameSideScreens::updatePagedPicture();
      break;
    case LAYOUT_GRID_SELECT:
      cGameSideScreens::updateGridSelect();
      break;
    default:
      break;
  }
  // The table is shared by templates and screens, so this advances every player in it, not just
  // those of the open screen. It is fetched again after each update, so the loop's null and length
  // tests apply to the current table if an update replaces it.
  ObjectArray* players = s->s_layoutPlayers;
  for (jint i = 0; players && i < players->m_length; ++i) {
    QXLibPlayer* p = static_cast<QXLibPlayer*>((*players)[i]);
    if (p) p->update(s->s_frameMs);
    players = s->s_layoutPlayers;
  }
}

void cGameMenus::paintMenuScreen(jint minLevel) {
  const jint screen = getStatics()->s_currentScreen;
  // Index 0 is the header, hence the start at 1 and the inclusive end. The text passed is null, so
  // text elements draw nothing in this pass; the main element's painter supplies their strings.
  for (jint i = 1; i <= screenElementCount(screen); ++i) {
    paintLayoutElement(screenElement(screen, i), 0, 0, nullptr, minLevel, 0, 0);
  }
}

namespace {

// The main element types whose painters draw the whole screen.
bool paintsWholeScreen(jint type) {
  // A type listed here is covered by the re-entry guard in paintLayoutElement. A new main type
  // whose painter paints templates or text elements has to be added, or nested painting could
  // recurse.
  static constexpr jint kTypes[] = {LAYOUT_OPTION_LIST, LAYOUT_LEVEL_MAP, LAYOUT_WORLD_MAP,
                                    LAYOUT_CHOICE_GRID, LAYOUT_HINT_LIST, LAYOUT_PAGED_PICTURE,
                                    LAYOUT_STATISTICS, LAYOUT_CAROUSEL, LAYOUT_GRID_SELECT,
                                    LAYOUT_PAGED_GRID};
  for (jint t : kTypes) {
    if (t == type) return true;
  }
  return false;
}

}  // namespace

void cGameMenus::paintLayoutElement(ShortArray* e, jint dx, jint dy, String* text,
                                    jint minLevel, jboolean inTemplate, jboolean boxed) {
  StaticClass* s = getStatics();
  if (!e || e->m_length < 3) return;
  const jint type = (*e)[0];
  jint x = (*e)[1] + dx;
  jint y = (*e)[2] + dy;
  // Parameter 3 is the element's level: with minLevel 1, an element of level 0 is left out.
  // Elements inside a template and the carousel are exempt.
  if (!inTemplate && type != LAYOUT_CAROUSEL && param(e, 3) < minLevel) return;
  // The main elements paint the whole screen, and their painters paint templates and text
  // elements themselves: a main element met while one of them runs (standing in a template, or
  // after a text element) is skipped, or the two would paint each other without end.
  const bool wholeScreen = paintsWholeScreen(type);
  if (wholeScreen && s->s_screenPainterActive) return;
  // The flag is cleared only after the switch, so every case must leave with break. A return from
  // inside a whole-screen case would leave it set and block all later main elements.
  if (wholeScreen) s->s_screenPainterActive = 1;
  switch (type) {
    case LAYOUT_OPTION_LIST:
      cGameDrawing::paintDialogFrame(kDialogFill, -1);
      paintOptionList(s->s_dialogY + s->s_dialogHeight / 2);
      // Restores the full clip, so that elements painted after the list are not cut to an area the
      // list may have set.
      cGameDrawing::setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
      break;
    case LAYOUT_ANIM: {
      if (param(e, kElementVisible) != 1) break;
      QXLibPlayer* p = playerOf(e);
      if (!p) break;
      const jint palette = param(e, 6);
      applyPalette(p, palette < 0 ? 0 : palette);
      // A 0 here makes the element move with the layout scroll, any other value pins it: at x 100
      // and a scroll of 30 it is drawn at 70 or stays at 100.
      if (param(e, 7) == 0) {
        x -= s->s_layoutScrollX;
        y -= s->s_layoutScrollY;
      }
      p->m_x = x;
      p->m_y = y;
      p->render();
      break;
    }
    case LAYOUT_TEXT:
      paintText(e, x, y, text, boxed);
      break;
    case LAYOUT_FIGURE_ANIM: {
      // In a template this type has no run-time shorts, so with five parameters the visible flag
      // reads as 0 and the element is not painted. No palette is applied for this type; it takes
      // the one its sprite currently has.
      if (param(e, kElementVisible) != 1) break;
      QXLibPlayer* p = playerOf(e);
      if (!p) break;
      if (param(e, 7) == 0) {
        x -= s->s_layoutScrollX;
        y -= s->s_layoutScrollY;
      }
      p->m_x = x;
      p->m_y = y;
      p->render();
      break;
    }
    case LAYOUT_CAROUSEL:
      paintCarousel();
      break;
    case LAYOUT_PAGE_ANIM: {
      // Parameter 7 counts pages from 1 while s_page counts from 0, so an element with 1 shows
      // when s_page is 0. It is not a scroll switch for this type, and these elements ignore the
      // scroll.
      if (param(e, kElementVisible) != 1 || param(e, 7) != s->s_page + 1) break;
      QXLibPlayer* p = playerOf(e);
      if (!p) break;
      // Here -1 means keep the sprite's current palette, unlike in LAYOUT_ANIM, where any negative
      // value selects palette 0.
      if (param(e, 6) != -1) applyPalette(p, param(e, 6) < 0 ? 0 : param(e, 6));
      p->m_x = x;
      p->m_y = y;
      p->render();
      break;
    }
    case LAYOUT_LEVEL_MAP:
      cGameMaps::paintLevelMap();
      break;
    case LAYOUT_WORLD_MAP:
      cGameMaps::paintWorldMapPlayers();
      break;
    case LAYOUT_CHOICE_GRID:
      cGameMaps::paintChoiceGrid();
      break;
    case LAYOUT_HINT_LIST:
      if (s->s_hintSequenceState == 1) cGameSideScreens::paintHintListHints();
      else cGameSideScreens::paintHintList();
      break;
    case LAYOUT_PAGED_PICTURE:
      cGameSideScreens::paintPagedPicture();
      break;
    case LAYOUT_STATISTICS:
      cGameSideScreens::paintStatisticsScreen();
      break;
    case LAYOUT_GRID_SELECT:
      cGameSideScreens::paintGridSelect();
      break;
    case LAYOUT_PAGED_GRID:
      cGameSideScreens::paintPagedText();
      break;
    default:
      break;
  }
  if (wholeScreen) s->s_screenPainterActive = 0;
}

// The box reaches 20 beyond the text on the left and right and 16 above and below: a text of 100
// by 20 at 190, 120 gets a box of 140 by 52 at 170, 104. The fill goes first so that the frame
// lies on top of it.
void cGameMenus::paintTextBackdrop(jint x, jint y, jint w, jint h) {
  StaticClass* s = getStatics();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!g) return;
  g->setColor(kTextBackdropColour);
  g->fillRect(x - 20, y - 16, w + 40, h + 32);
  cGameScreens::paintNineSliceBox(x - 20, y - 16, w + 40, h + 32, kTextBackdropFrameStyle);
}

void cGameMenus::createCarouselPlayer() {
  QXLibPlayer* p = newObject<QXLibPlayer>();
  if (!p) return;
  QXLibPlayer::init(p, cGameSprites::spriteAt(kCarouselSprite), 0, 0);
  p->setAnim(0, -1);
  getStatics()->s_carouselBackdropPlayer = p;
}

namespace {

// The slot is an index into the sprite table, not an element's player slot. These players are not
// entered in s_layoutPlayers, so the loop in updateMenuScreen does not advance them.
QXLibPlayer* newMapPlayer(jint slot, jint x, jint y) {
  QXLibPlayer* p = newObject<QXLibPlayer>();
  if (p) QXLibPlayer::init(p, cGameSprites::spriteAt(slot), x, y);
  return p;
}

}  // namespace

// Needs the map's screen to be current already, because the nodes are read from the list items of
// s_currentScreen.
void cGameMenus::createLevelMapPlayers() {
  StaticClass* s = getStatics();
  if (javax_microedition_lcdui_Image* b = s->s_backdropImage; b && s->s_backdropGraphics) {
    // The clip is opened to the whole image first, since a narrower one left by earlier drawing
    // would limit the black fill.
    s->s_backdropGraphics->setClip(0, 0, b->getWidth(), b->getHeight());
    s->s_backdropGraphics->setColor(0);
    s->s_backdropGraphics->fillRect(0, 0, b->getWidth(), b->getHeight());
  }
  s->s_mapLayerImage = javax_microedition_lcdui_Image::createImage(s->s_screenWidth, s->s_screenHeight);
  s->s_mapLayerGraphics = s->s_mapLayerImage ? s->s_mapLayerImage->getGraphics() : nullptr;
  s->s_levelNodePlayers = newObjectArray(0, kMapNodes);
  s->s_mapFigureHeldPlayer = newMapPlayer(62, 0, 0);
  s->s_levelInfoPlayerA = newMapPlayer(9, 0, 0);
  s->s_levelInfoPlayerB = newMapPlayer(27, 0, 0);
  s->s_mapFigurePlayer = newMapPlayer(9, 0, 0);
  s->s_pathPlayers = newObjectArray(0, 2);
  for (jint i = 0; i < 2; ++i) {
    QXLibPlayer* p = newMapPlayer(9, 0, 0);
    if (s->s_pathPlayers) (*s->s_pathPlayers)[i] = p;
  }
  // Holds an x, y pair for each node, 28 values in all. An array that is large enough is reused,
  // so pairs beyond this map's node count keep their earlier values.
  if (!s->s_mapNodePositions || s->s_mapNodePositions->m_length < 2 * kMapNodes) {
    s->s_mapNodePositions = newIntArray(2 * kMapNodes);
  }
  const jint screen = s->s_currentScreen;
  ShortArray* header = screenHeader(screen);
  const jint first = header ? (*header)[kHeaderFirstItem] : 0;
  // Index 0 is the header, so it can stand for a screen without list items; the node table then
  // stays unfilled.
  if (first <= 0) return;
  const jint last = lastListElement(screen);
  // Both ends are included: items 3 to 16 are exactly 14 nodes. Anything beyond that is reported
  // and left out, which keeps the writes below inside the tables.
  if (last - first + 1 > kMapNodes) {
    logMessage("level map: screen %d has %d nodes, only the first %d are used", screen,
               last - first + 1, kMapNodes);
  }
  for (jint k = 0; k <= last - first && k < kMapNodes; ++k) {
    ShortArray* e = screenElement(screen, first + k);
    if (!e) break;
    IntArray* pos = s->s_mapNodePositions;
    // The stored pair is the node's top left corner, half a node size back from the element's
    // point: x 100 with a node width of 40 gives 80. The player itself is placed on the element's
    // point.
    if (pos) {
      (*pos)[2 * k] = (*e)[1] - s->s_mapNodeWidth / 2;
      (*pos)[2 * k + 1] = (*e)[2] - s->s_mapNodeHeight / 2;
    }
    QXLibPlayer* p = newMapPlayer(9, (*e)[1], (*e)[2]);
    if (!p) return;
    // The first node has a fixed animation. The others step in sevens by parameter 11: a value of
    // 2 gives 7 * 2 + 34 = 48.
    p->setAnim(k == 0 ? 30 : 7 * param(e, 11) + 34, -1);
    if (s->s_levelNodePlayers) (*s->s_levelNodePlayers)[k] = p;
  }
}

// Drops only what the type's set-up made; players in the shared layout table are left alone. Must
// be called while s_currentScreen still names the screen being left, since its header selects the
// branch.
void cGameMenus::leaveMenuScreen() {
  StaticClass* s = getStatics();
  ShortArray* header = screenHeader(s->s_currentScreen);
  switch (header ? (*header)[kHeaderType] : 0) {
    case LAYOUT_CAROUSEL:
      s->s_carouselItems = nullptr;
      s->s_carouselFlashPlayer = nullptr;
      s->s_carouselBackdropPlayer = nullptr;
      break;
    // s_mapNodePositions is kept on purpose of reuse: createLevelMapPlayers takes it again when it
    // is long enough.
    case LAYOUT_LEVEL_MAP:
      s->s_levelNodePlayers = nullptr;
      s->s_pathPlayers = nullptr;
      s->s_mapFigurePlayer = nullptr;
      s->s_mapFigureHeldPlayer = nullptr;
      s->s_levelInfoPlayerA = nullptr;
      s->s_levelInfoPlayerB = nullptr;
      s->s_mapLayerImage = nullptr;
      s->s_mapLayerGraphics = nullptr;
      break;
    case LAYOUT_WORLD_MAP:
      s->s_worldMapWorldPlayer = nullptr;
      s->s_worldMapOverlayPlayer = nullptr;
      break;
    case LAYOUT_CHOICE_GRID:
      // Only the entries are cleared and the array itself stays allocated, unlike the tables of
      // the other types.
      if (ObjectArray* cells = s->s_gridMenuCells) {
        for (jint i = 0; i < cells->m_length; ++i) (*cells)[i] = nullptr;
      }
      break;
    case LAYOUT_HINT_LIST:
      // Any value other than 1 makes paintLayoutElement draw the list instead of the hints.
      s->s_hintSequenceState = -1;
      break;
    case LAYOUT_PAGED_PICTURE:
      s->s_pagePlayerA = nullptr;
      s->s_pagePlayerB = nullptr;
      break;
    case LAYOUT_STATISTICS:
      s->s_panelTexts = nullptr;
      s->s_panelValueTexts = nullptr;
      s->s_panelLineInfo = nullptr;
      break;
    case LAYOUT_GRID_SELECT:
      s->s_gridCellPlayers = nullptr;
      s->s_menuBackdropPlayer = nullptr;
      s->s_selectionCursorPlayer = nullptr;
      break;
    default:
      break;
  }
}
