// Painting the level map: the background pages through two screen-sized buffers, the dotted
// paths, the nodes' base frames, the node players and the figure in depth order, the figure's
// held pose, the culling of the map's animated elements and the play panel with the grade and
// the world's title.
#include "game/framework/cgame.h"
#include "game/framework/progress.h"
#include "game/screens/maps.h"
#include "game/screens/menus.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

constexpr jint kDotStep = 14;
constexpr jint kDotAcross = 55;     // a dot of a path that changes x
constexpr jint kDotDown = 59;       // a dot of a vertical path
constexpr jint kNodeLockedFrame = 47;
constexpr jint kNodeGradeFrame = 48;
constexpr jint kEdgeMargin = 60;
constexpr jint kNodeZeroPanel = 31;
constexpr jint kNodeZeroPressed = 82;
constexpr jint kWorldTitleText = 193;
constexpr jint kRevealSlots = 2;

StaticClass* st() { return getStatics(); }

// Rounds a fixed-point value with 8 fraction bits to the nearest pixel: 383 gives 1, 384 gives 2.
jint px(jint fixed) { return jshr(jadd(fixed, 128), 8); }

ASprite* mapSprite() { return cGameSprites::spriteAt(kMapSprite); }

// Takes map coordinates and subtracts the camera here, so callers must not do it themselves.
void dot(jint frame, jint x, jint y) {
  StaticClass* s = st();
  if (ASprite* sp = mapSprite()) {
    sp->paintFrame(s->s_drawGraphics, frame, x - s->s_mapCameraX, y - s->s_mapCameraY, 0);
  }
}

// The dots from (x0, y0) toward (x1, y1), along x when the x differ, else along y; they stand
// 14 px apart and start half the remainder away from the first point.
void dottedLine(jint x0, jint y0, jint x1, jint y1) {
  // When both coordinates differ only x is walked, at height y0, and y1 is ignored. Equal points
  // fall through to the vertical branch, where the count is 0 and nothing is drawn.
  if (x0 != x1) {
    const jint d = x1 - x0;
    const jint n = d / kDotStep < 0 ? -(d / kDotStep) : d / kDotStep;
    const jint step = d < 0 ? -kDotStep : kDotStep;
    // From x0 = 0 to x1 = 100 the quotient is 7 and the remainder 2, so x starts at 1 and the dots
    // land on 15, 29 and so on up to 99. Walking from 100 to 0 gives 85 down to 1 instead, so
    // swapping the end points moves the dots.
    jint x = x0 + jshr(d - (d / kDotStep) * kDotStep, 1);
    for (jint i = 0; i < n; ++i) {
      x += step;
      dot(kDotAcross, x, y0);
    }
    return;
  }
  const jint d = y1 - y0;
  const jint n = d / kDotStep < 0 ? -(d / kDotStep) : d / kDotStep;
  const jint step = d < 0 ? -kDotStep : kDotStep;
  jint y = y0 + jshr(d - (d / kDotStep) * kDotStep, 1);
  for (jint i = 0; i < n; ++i) {
    y += step;
    dot(kDotDown, x0, y);
  }
}

// Sides 0 to 3 are top, bottom, left and right. The path runs 60 px past the map's border, so the
// dots carry on over the edge instead of stopping short of it.
void edgePath(jint node, jint side) {
  const jint x = cGameMaps::getElementX(node);
  const jint y = cGameMaps::getElementY(node);
  switch (side) {
    case 0: dottedLine(x, y, x, -kEdgeMargin); break;
    case 1: dottedLine(x, y, x, cGameMaps::getMapHeight() + kEdgeMargin); break;
    case 2: dottedLine(x, y, -kEdgeMargin, y); break;
    case 3: dottedLine(x, y, cGameMaps::getMapWidth() + kEdgeMargin, y); break;
    default: break;  // an edge the data does not name: no path
  }
}

// Returns -2 when the world has no row or the node is out of range. Callers test for status >= 0,
// so this reads as a node without a grade.
jint statusOf(jint node) {
  IntArray* row = cGame::levelStatusRow(st()->s_mapWorld);
  if (!row || node < 0 || node >= row->m_length) return -2;
  return (*row)[node];
}

QXLibPlayer* nodePlayer(jint node) {
  ObjectArray* players = st()->s_levelNodePlayers;
  if (!players || node < 0 || node >= players->m_length) return nullptr;
  return static_cast<QXLibPlayer*>((*players)[node]);
}

// The element's record names a slot in s_layoutPlayers. The result is null for a missing element
// or a slot outside the array, and callers have to check it.
QXLibPlayer* pagePlayer(jint element) {
  StaticClass* s = st();
  ShortArray* e = cGameMenus::screenElement(s->s_currentScreen, element);
  ObjectArray* players = s->s_layoutPlayers;
  const jint slot = cGameMenus::param(e, kElementSlot);
  if (!e || !players || slot < 0 || slot >= players->m_length) return nullptr;
  return static_cast<QXLibPlayer*>((*players)[slot]);
}

void clearImage(javax_microedition_lcdui_Image* img, javax_microedition_lcdui_Graphics* g) {
  if (!img || !g) return;
  // A Graphics keeps its clip between calls, so it is widened to the whole image first; otherwise
  // part of the old page could survive the fill.
  g->setClip(0, 0, img->getWidth(), img->getHeight());
  g->setColor(0);
  g->fillRect(0, 0, img->getWidth(), img->getHeight());
}

void renderPageInto(jint element, javax_microedition_lcdui_Graphics* g, bool withPalette) {
  StaticClass* s = st();
  QXLibPlayer* p = pagePlayer(element);
  if (!g || !p) return;
  // render() takes no target and the map's painting goes through s_drawGraphics, so the target is
  // switched for this one call and set again at the end.
  s->s_drawGraphics = g;
  g->setClip(0, 0, s->s_screenWidth, s->s_screenHeight);
  if (withPalette) {
    ShortArray* e = cGameMenus::screenElement(s->s_currentScreen, element);
    jint palette = cGameMenus::param(e, 6);
    if (palette < 0) palette = 0;
    ASprite* sp = p->m_sprite;
    // A palette index the sprite does not have is ignored, and the sprite keeps its current one.
    // The change stays on the sprite after the page is drawn.
    if (sp && palette != sp->m_currentPalette && palette < sp->m_paletteCount) {
      sp->m_currentPalette = palette;
    }
  }
  p->m_x = 0;
  p->m_y = 0;
  p->render();
  // The target goes back to the secondary graphics if there is one, else to the frame's, not to
  // whatever was set before the call.
  s->s_drawGraphics = s->s_secondaryGraphics ? s->s_secondaryGraphics : s->s_frameGraphics;
}

}  // namespace

// Page p is the screenful holding the camera's leading edge, and its layout element is p + 1. With
// a 240 px wide screen and the camera at 500, p is 2, so elements 3 and 4 fill the two buffers.
// Nothing is redrawn while p stays the same, so force is needed when the content changes within a
// page.
void cGameMaps::renderMapPages(jboolean force) {
  StaticClass* s = st();
  const jint p = s->s_mapVertical ? jdiv(s->s_mapCameraY, s->s_screenHeight)
                                  : jdiv(s->s_mapCameraX, s->s_screenWidth);
  if (p == s->s_mapBufferedPage && !force) return;
  s->s_mapBufferedPage = p;
  clearImage(s->s_backdropImage, s->s_backdropGraphics);
  renderPageInto(p + 1, s->s_backdropGraphics, true);
  clearImage(s->s_mapLayerImage, s->s_mapLayerGraphics);
  const jint pages = s->s_mapWidthScreens > s->s_mapHeightScreens ? s->s_mapWidthScreens
                                                                  : s->s_mapHeightScreens;
  // The last page has no successor; the second buffer then stays as cleared above. This page is
  // drawn with the palette its sprite already has.
  if (p < pages - 1) renderPageInto(p + 2, s->s_mapLayerGraphics, false);
}

void cGameMaps::paintMapPages() {
  StaticClass* s = st();
  javax_microedition_lcdui_Graphics* g = s->s_drawGraphics;
  if (!g) return;
  // A negative page means nothing is buffered yet and is treated as page 0. Otherwise the offset
  // comes from the buffered page, not the camera, so renderMapPages has to run first after the
  // camera moves. With page 2, width 240 and camera 500 the images land at x = -20 and 220 and
  // cover the screen between them.
  const jint p = s->s_mapBufferedPage < 0 ? 0 : s->s_mapBufferedPage;
  if (s->s_mapVertical) {
    const jint o = p * s->s_screenHeight;
    if (s->s_backdropImage) g->drawImage(s->s_backdropImage, -s->s_mapCameraX, o - s->s_mapCameraY, 0);
    if (s->s_mapLayerImage) {
      g->drawImage(s->s_mapLayerImage, -s->s_mapCameraX, o + s->s_screenHeight - s->s_mapCameraY, 0);
    }
  } else {
    const jint o = p * s->s_screenWidth;
    if (s->s_backdropImage) g->drawImage(s->s_backdropImage, o - s->s_mapCameraX, -s->s_mapCameraY, 0);
    if (s->s_mapLayerImage) {
      g->drawImage(s->s_mapLayerImage, o + s->s_screenWidth - s->s_mapCameraX, -s->s_mapCameraY, 0);
    }
  }
}

// The dots run from b toward a, so the last one falls within 7 px of a, while the first is at
// least a full step away from b.
void cGameMaps::paintPathBetween(jint a, jint b) {
  dottedLine(getElementX(b), getElementY(b), getElementX(a), getElementY(a));
}

void cGameMaps::paintEntryPath() { edgePath(0, getNodeBackDirection(0)); }

void cGameMaps::paintExitPath() {
  edgePath(LEVEL_NODE_COUNT - 1, getNodeForwardDirection(LEVEL_NODE_COUNT - 1));
}

// The player is the head of the growing path and the dots trail behind it. With the head at x =
// 100, a step of 14 and an index of 3, they stand at 86, 72 and 58. They are placed relative to
// the player, so no camera offset is subtracted as in dot().
void cGameMaps::paintRevealingPath(jint j) {
  StaticClass* s = st();
  ObjectArray* players = s->s_pathPlayers;
  QXLibPlayer* p = players && j >= 0 && j < players->m_length
                       ? static_cast<QXLibPlayer*>((*players)[j]) : nullptr;
  if (!p) return;
  auto value = [](IntArray* a, jint i) { return a && i >= 0 && i < a->m_length ? (*a)[i] : 0; };
  const jint stepX = value(s->s_pathStepX, j);
  const jint stepY = value(s->s_pathStepY, j);
  const jint index = value(s->s_pathDotIndex, j);
  ASprite* sp = mapSprite();
  for (jint k = 1; k <= index && sp; ++k) {
    sp->paintFrame(s->s_drawGraphics, stepX != 0 ? kDotAcross : kDotDown, p->m_x - k * stepX,
                   p->m_y - k * stepY, 0);
  }
  p->render();
}

void cGameMaps::paintLevelMap() {
  StaticClass* s = st();
  // The cursor's height in whole pixels divides the node players into those painted before the
  // figure and those painted after it.
  const jint fy = px(s->s_mapCursorY);
  const bool revealing = s->s_mapCursorMove == MAP_REVEAL;
  if (revealing) {
    // A count of -1 means one revealing path in slot 0 that has no node pair in s_mapPaths.
    if (s->s_mapPathCount == -1) {
      paintRevealingPath(0);
    } else {
      for (jint j = 0; j < s->s_mapPathCount && j < kRevealSlots; ++j) {
        IntArray* paths = s->s_mapPaths;
        IntArray* dots = s->s_pathDotIndex;
        // A dot index of -1 marks a path that has finished growing. It is then drawn whole between
        // its two nodes, stored at 2j and 2j + 1.
        const bool complete = dots && j < dots->m_length && (*dots)[j] == -1;
        if (complete && paths && 2 * j + 1 < paths->m_length) {
          paintPathBetween((*paths)[2 * j], (*paths)[2 * j + 1]);
        } else {
          paintRevealingPath(j);
        }
      }
    }
  }
  if (s->s_mapEntryPathState == 2) paintEntryPath();
  if (s->s_mapExitPathState == 2) paintExitPath();
  ASprite* sp = mapSprite();
  for (jint i = 0; i < LEVEL_NODE_COUNT; ++i) {
    if (!nodeElement(i)) continue;
    // During a reveal the selected node's links are left to the block above; drawing them here
    // would show the growing paths at full length at once.
    if (!(revealing && i == s->s_mapSelectedLevel)) {
      if (!s->s_rectScratch || s->s_rectScratch->m_length < 4) s->s_rectScratch = newIntArray(4);
      const jint n = cGame::getOpenLinkedLevels(i, s->s_rectScratch);
      // The links are copied out of the shared scratch array before any path is painted, so reuse
      // of that array cannot change them midway.
      jint linked[4] = {-1, -1, -1, -1};
      for (jint k = 0; k < n && k < 4 && s->s_rectScratch; ++k) linked[k] = (*s->s_rectScratch)[k];
      for (jint k = 0; k < n && k < 4; ++k) paintPathBetween(i, linked[k]);
    }
    const jint status = statusOf(i);
    // Node 0 always shows frame 48. For the others status 0 to 2 gives 48 to 50, and any other
    // value, including the -2 of statusOf, gives 47.
    const jint frame = i == 0 ? kNodeGradeFrame
                              : (status >= 0 && status <= 2 ? kNodeGradeFrame + status : kNodeLockedFrame);
    if (sp) {
      sp->paintFrame(s->s_drawGraphics, frame, getElementX(i) - s->s_mapCameraX,
                     getElementY(i) - s->s_mapCameraY, 0);
    }
  }
  for (jint i = 0; i < LEVEL_NODE_COUNT; ++i) {
    QXLibPlayer* p = nodePlayer(i);
    // Nodes level with the figure count as behind it. The later loop uses the strict opposite
    // test, so no node player is painted twice or dropped.
    if (p && nodeElement(i) && getElementY(i) <= fy) p->render();
  }
  if (QXLibPlayer* f = s->s_mapFigurePlayer) f->render();
  if (s->s_mapSelectedNodeHeld) paintFigureHeld();
  for (jint i = 0; i < LEVEL_NODE_COUNT; ++i) {
    QXLibPlayer* p = nodePlayer(i);
    if (p && nodeElement(i) && getElementY(i) > fy) p->render();
  }
}

void cGameMaps::paintFigureHeld() {
  StaticClass* s = st();
  QXLibPlayer* held = s->s_mapFigureHeldPlayer;
  QXLibPlayer* f = s->s_mapFigurePlayer;
  if (s->s_mapCursorMove != MAP_AT_REST || !held || !f) return;
  // The figure's animations 1 to 4 map to held poses 0 to 3, so 3 gives 2. Anything else, such as
  // 0 or 7, falls back to pose 1.
  const jint d = f->m_anim - 1;
  held->setAnim(d < 0 || d > 3 ? 1 : d, -1);
  held->m_x = f->m_x;
  held->m_y = f->m_y;
  held->render();
}

// Sets the visible flag of animated elements by testing their bounds against the scrolled screen.
// Elements are numbered from 1, hence the inclusive upper bound. Other types, and elements whose
// field 7 is not 0, keep their flag.
void cGameMaps::cullMapElements(jint from) {
  StaticClass* s = st();
  const jint screen = s->s_currentScreen;
  IntArray* rect = s->s_rectScratch;
  if (!rect || rect->m_length < 4) rect = s->s_rectScratch = newIntArray(4);
  if (!rect) return;
  const jint left = s->s_layoutScrollX;
  const jint right = left + s->s_screenWidth;
  const jint top = s->s_layoutScrollY;
  const jint bottom = top + s->s_screenHeight;
  for (jint i = from; i <= cGameMenus::screenElementCount(screen); ++i) {
    ShortArray* e = cGameMenus::screenElement(screen, i);
    if (!e || e->m_length <= kElementVisible) continue;
    const jint type = (*e)[0];
    if ((type != LAYOUT_ANIM && type != LAYOUT_FIGURE_ANIM) || (*e)[7] != 0) continue;
    (*e)[kElementVisible] = 0;
    QXLibPlayer* p = pagePlayer(i);
    // The flag was cleared just before, so an element without a playable animation stays hidden.
    if (!p || !p->m_sprite || !p->hasPlayableAnim()) continue;
    for (jint k = 0; k < 4; ++k) (*rect)[k] = 0;
    // Frame 0 is measured whatever frame is playing, so the result does not flicker as the
    // animation advances.
    p->m_sprite->getAFrameRect(p->m_anim, 0, 0, rect, 0, 0);
    const jint x1 = (*rect)[0] + (*e)[1];
    const jint y1 = (*rect)[1] + (*e)[2];
    const jint x2 = x1 + (*rect)[2];
    const jint y2 = y1 + (*rect)[3];
    // Touching an edge counts as visible: with no scroll and a 240 px screen, an element starting
    // at 240 is kept and one at 241 is hidden.
    if (x1 <= right && x2 >= left && y1 <= bottom && y2 >= top) (*e)[kElementVisible] = 1;
  }
}

void cGameMaps::paintLevelInfo(jboolean withTitle) {
  StaticClass* s = st();
  const jint selected = s->s_mapSelectedLevel;
  QXLibPlayer* panel = s->s_levelInfoPlayerA;
  if (s->s_mapCursorMove == MAP_AT_REST && panel && selected >= 0 && selected < LEVEL_NODE_COUNT) {
    // Each node kind has a block of seven animations: kind 2 gives 52 for the panel and 54 for its
    // pressed look. Node 0 has its own pair, 31 and 82.
    const jint kindBase = 7 * nodeKind(selected);
    panel->setAnim(selected == 0 ? kNodeZeroPanel : kindBase + 38, -1);
    IntArray* r = s->s_rectScratch;
    if (!r || r->m_length < 4) r = s->s_rectScratch = newIntArray(4);
    if (r) {
      for (jint k = 0; k < 4; ++k) (*r)[k] = 0;
      if (panel->m_sprite && panel->hasPlayableAnim()) {
        panel->m_sprite->getAFrameRect(panel->m_anim, panel->m_frame, 0, r, 0, 1);
      }
      // Subtracting the frame's own offset centres its rectangle across the screen, with its
      // middle 54 px above the bottom. On a 320 px high screen a frame with y = -20 and height 40
      // gets m_y = 266 and spans 246 to 286.
      panel->m_x = s->s_screenWidth / 2 - (*r)[0] - (*r)[2] / 2;
      panel->m_y = s->s_screenHeight - (*r)[3] / 2 - (*r)[1] - 54;
    }
    panel->render();
    if (s->s_playButtonHeld) {
      QXLibPlayer* pressed = s->s_selectionCursorPlayer;
      // The counter makes the pressed look blink while the button is held: shown for three paints
      // at 0, 1 and 2, hidden at 3 and 4, then it restarts at 1, giving two shown and two hidden.
      // Releasing the button resets it to 0.
      if (s->s_playPanelBlink < 3 && pressed) {
        pressed->setAnim(selected == 0 ? kNodeZeroPressed : kindBase + 40, -1);
        pressed->m_x = panel->m_x;
        pressed->m_y = panel->m_y;
        pressed->update(s->s_frameMs);
        pressed->render();
      }
      if (s->s_playPanelBlink == 4) s->s_playPanelBlink = 0;
      s->s_playPanelBlink += 1;
    } else {
      s->s_playPanelBlink = 0;
    }
    const jint status = statusOf(selected);
    QXLibPlayer* grade = s->s_levelInfoPlayerB;
    // Node 0 and nodes with a negative status get no grade.
    if (selected > 0 && status >= 0 && grade) {
      grade->setAnim(status, -1);
      grade->m_x = s->s_levelInfoX;
      grade->m_y = s->s_levelInfoY;
      grade->render();
    }
  }
  // The title does not depend on the selection or on the cursor being at rest. The worlds' titles
  // are consecutive strings, so world 2 uses text 195.
  if (withTitle) {
    cGameMenus::paintNextTextElement(-1, -1, cGame::getString(kWorldTitleText + s->s_mapWorld), 1);
  }
}
