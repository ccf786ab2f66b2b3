/*
 * Loads and frees the game's sprites, sounds, tables and screen players in numbered steps, one per
 * call of runLoadingStep. s_loadTarget picks the sequence and s_textScrollY is the number of the
 * step; runStep passes both to the start-up, level, restart, menu or release routine until
 * s_loadStepCount is reached and s_loadingDone is set. Steps hand work on to later ones through
 * the open pack and the statics, so a pack opened in one step is read in the next and closed after
 * that, and the steps must run in ascending order. Screen players are reached through hooks that
 * may be absent.
 */
#include "game/play/loading_chain.h"

#include <initializer_list>

#include "game/framework/cgame.h"
#include "game/play/play_services.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "game/sprites/event_queue.h"
#include "game/sprites/game_sounds.h"
#include "game/sprites/pixel_effects.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/exception.h"
#include "runtime/lang.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

using S = cGamePlayServices;

// String constants naming the packs the chain reads.
constexpr jint kPackBosses = 62;
constexpr jint kPackBanners = 64;
constexpr jint kPackMenus = 65;
constexpr jint kPackCharacters = 66;
constexpr jint kPackHints = 67;
constexpr jint kPackLayouts = 70;
constexpr jint kPackEffects = 75;
constexpr jint kPackBoard = 79;
constexpr jint kPackLevelEffects = 84;
constexpr jint kPackLevel = 87;
constexpr jint kPackSounds = 91;
constexpr jint kPackOptional = 95;
constexpr jint kPackCollectibles = 100;

constexpr jint kLayoutScreens = 19;
constexpr jint kMapScreenFirst = 2;  // the level maps of worlds 0..7 are screens 2..9
constexpr jint kMusicFlagA = 32;
constexpr jint kMusicFlagB = 33;
// Pushed by finishLevel when the level's load is complete, not when a round is won or lost.
constexpr jint kLevelFinishedEvent = 40;
constexpr jint kBunches = 10;
constexpr jint kSpriteSlotCount = 63;

// Slots of the seven optional level sprites, by their index in s_levelOptionalSprites.
constexpr jint kOptionalSlots[7] = {26, 41, 42, 43, 44, 51, 45};

// Steps per target, indexed by target number: target 0 has 18 and the level load, target 2, has
// 21. A count may include steps without a case, which pass without work: target 1 has 4 steps but
// cases for 0 to 2. A new step needs its count raised here, since runLoadingStep runs no step at
// or above it.
constexpr jint kStepCounts[kLoadTargetCount] = {18, 4, 21, 1, 5, 7, 6, 3, 4, 4, 4, 3, 2,
                                                4,  4, 3, 3,  2, 3, 2, 2, 2, 2, 2, 2, 2};

// Positions that bound the guarded call in freeWorldMusic; the catch table below matches a pending
// exception against this range.
enum : jint { kPosFreeMusic = 1, kPosFreeMusicEnd };
// One row, for java.lang.Exception, so a caught exception is reported as index 0. Other throwables
// match no row and stay pending.
constexpr CatchTableRow kFreeMusicCatches[] = {
    {kClass_java_lang_Exception, kPosFreeMusic, kPosFreeMusicEnd}, kCatchTableEnd};

StaticClass* st() { return getStatics(); }

// Sprite loads and readPackEntry take their entries from the pack opened last, so entry numbers
// mean something only between an openPack and its closePack. Some level steps close after a step
// that opened nothing, so closing must stay harmless in that state.
void openPack(jint constant) { cGame::openPack(getConstString(constant)); }
void closePack() { cGame::closeResourceStream(); }

// The sprite table, made when the first sprite is stored.
ObjectArray* spriteTable() {
  StaticClass* s = st();
  if (!s->s_sprites) {
    ObjectArray* table = newObjectArray(0, kSpriteSlotCount);
    getStatics()->s_sprites = table;
  }
  return getStatics()->s_sprites;
}

// Replaces whatever the slot held; a null sprite empties it, which is how clearSprites drops the
// table's references. A bad slot or a missing table is logged and the sprite is not stored.
void setSprite(jint slot, ASprite* sprite) {
  ObjectArray* table = spriteTable();
  if (!table || slot < 0 || slot >= table->m_length) {
    logMessage("loading: no sprite slot %d", slot);
    return;
  }
  (*table)[slot] = sprite;
}
void clearSprites(std::initializer_list<jint> slots) {
  for (jint slot : slots) setSprite(slot, nullptr);
}
// Unlike setSprite this does not make the table: a table not made yet, a bad slot and an empty
// slot all give null, so callers have to test the result.
ASprite* spriteIn(jint slot) {
  ObjectArray* table = st()->s_sprites;
  if (!table || slot < 0 || slot >= table->m_length) return nullptr;
  return static_cast<ASprite*>((*table)[slot]);
}

// Sprite slot := entry of the open pack; module images for the palettes of mask unless
// noImages, in which case the raw data stays.
void loadSprite(jint slot, jint entry, jint mask = 1, bool noImages = false) {
  // The flag is inverted on the way: noImages false passes 1 and asks for images. The result is
  // stored unchecked, so a null sprite empties the slot instead of keeping the previous one.
  setSprite(slot, ASprite::createFromPackEntry(entry, mask, 0, 0, !noImages, 1, nullptr));
}
// Like loadSprite with images, but limited to the listed frames of the entry. If the list cannot
// be allocated, the slot keeps its old sprite.
void loadSpriteFrames(jint slot, jint entry, jint mask, std::initializer_list<jint> frames) {
  IntArray* list = newIntArray((jint)frames.size());
  if (!list) return;
  jint i = 0;
  for (jint f : frames) (*list)[i++] = f;
  setSprite(slot, ASprite::createFromPackEntryFrames(entry, mask, 0, 0, 1, 1, list));
}

// Hooks of the screens: each does nothing when the screens have not installed it.
void createGroupPlayers(std::initializer_list<jint> groups) {
  if (auto f = playScreenHooks().createGroupPlayers)
    for (jint g : groups) f(g);
}
void createScreenPlayers(std::initializer_list<jint> screens) {
  if (auto f = playScreenHooks().createScreenPlayers)
    for (jint sc : screens) f(sc);
}
void releaseTemplatePlayers(std::initializer_list<jint> groups) {
  if (auto f = playScreenHooks().releaseTemplatePlayers)
    for (jint g : groups) f(g);
}
void releaseScreenPlayers(std::initializer_list<jint> screens) {
  if (auto f = playScreenHooks().releaseScreenPlayers)
    for (jint sc : screens) f(sc);
}
void callHook(void (*f)()) {
  if (f) f();
}
// The level map screen of a world; -1 for worlds without one (8 and above).
jint mapScreen(jint world) {
  // World 3 gives screen 5 and world 7 screen 9; world 8 and negative worlds give -1, on which the
  // two callers below skip the hook.
  return world >= 0 && world < kMapWorldCount ? kMapScreenFirst + world : -1;
}
void createMapPlayers(jint world) {
  if (mapScreen(world) >= 0) createScreenPlayers({mapScreen(world)});
}
void releaseMapPlayers(jint world) {
  if (mapScreen(world) >= 0) releaseScreenPlayers({mapScreen(world)});
}

void setScreenSize(jint w, jint h) {
  StaticClass* s = st();
  // With a game object the change goes through sizeChanged; before there is one, the two statics
  // are written directly.
  if (s->s_game) {
    s->s_game->sizeChanged(w, h);
  } else {
    s->s_screenWidth = w;
    s->s_screenHeight = h;
  }
}

// ---- target 0: the start-up load ----

void drawSplashIntoBackdrop() {
  StaticClass* s = st();
  // The image is drawn once and its array element cleared, so a second call draws nothing. The
  // element is cleared even if neither graphics object exists, in which case the image is dropped
  // undrawn.
  ObjectArray* images = s->s_backgroundImage;
  if (!images || images->m_length == 0) return;
  auto* image = static_cast<javax_microedition_lcdui_Image*>((*images)[0]);
  javax_microedition_lcdui_Graphics* g = s->s_backdropGraphics ? s->s_backdropGraphics
                                                                : s->s_frameGraphics;
  if (image && g) g->drawImage(image, 0, 0, 0);
  (*images)[0] = nullptr;
}

void startupStep(jint step) {
  StaticClass* s = st();
  const PlayScreenHooks& h = playScreenHooks();
  switch (step) {
    case 0:
      drawSplashIntoBackdrop();
      openPack(kPackBosses);
      loadSprite(46, 0, 1, true);
      closePack();
      break;
    case 1:
      // Slot 4 must have been filled before this load begins, as no step here loads it. Without it
      // the blended palette is left as it was and the load goes on.
      if (ASprite* font = spriteIn(4)) {
        s->s_blendPalette = font->makeBlendedPalette(0, 1, 0, 0, 0);
      } else {
        logMessage("loading: no sprite 4 for the blended palette");
      }
      openPack(kPackBanners);
      loadSprite(22, 2);
      loadSprite(31, 3);
      closePack();
      openPack(kPackMenus);
      loadSprite(14, 5);
      closePack();
      openPack(kPackCharacters);
      loadSprite(61, 6, 3);
      closePack();
      openPack(kPackHints);
      loadSprite(13, 0);
      closePack();
      break;
    case 2:
      cGamePixelEffects::initPixelEffects();
      break;
    case 3:
      openPack(kPackLayouts);
      break;
    case 4:
      callHook(h.createLayoutTables);
      // Entry 0 holds the templates and entries 1 to 19 the screens, so screen i is entry i. The
      // tables are created first and the templates parsed before the screens; the pack opened in
      // step 3 stays open until step 6.
      if (h.parseLayoutTemplates) h.parseLayoutTemplates(cGame::readPackEntry(0));
      if (h.parseScreenLayouts) {
        for (jint i = 1; i <= kLayoutScreens; ++i) h.parseScreenLayouts(i, cGame::readPackEntry(i));
      }
      break;
    case 5:
      callHook(h.assignLayoutPlayerSlots);
      createGroupPlayers({0, 1});
      createScreenPlayers({1});
      break;
    // These steps close the packs opened in steps 3, 7 and 10. Step 9 also creates the sprite
    // animation players, after step 8 has loaded the effect definitions and sprites.
    case 6:
    case 9:
    case 12:
      closePack();
      if (step == 9) S::createSpriteAnimPlayers();
      break;
    case 7:
      openPack(kPackEffects);
      break;
    case 8:
      S::loadEffectDefinitions(cGame::readPackEntry(0));
      loadSprite(6, 1);
      loadSprite(7, 2, 0x7F, true);
      loadSprite(8, 3);
      break;
    case 10:
      openPack(kPackBoard);
      break;
    case 11: {
      // The index is the pack entry and the value its sprite slot: entry 0 goes to slot 36.
      // Entries 1 and 7, slots 29 and 23, keep their raw data and use the wider palette mask.
      constexpr jint kSlots[10] = {36, 29, 38, 39, 35, 25, 24, 23, 48, 37};
      for (jint e = 0; e < 10; ++e) {
        const bool raw = e == 1 || e == 7;
        loadSprite(kSlots[e], e, raw ? 0xFF : 1, raw);
      }
      break;
    }
    case 13:
      S::loadTutorialTables();
      S::loadBossTable();
      S::loadLevelRamp();
      break;
    case 14:
      S::loadWorldMusicTables();
      cGameSounds::initSounds();
      openPack(kPackSounds);
      S::loadSounds();
      closePack();
      break;
    case 15:
      // The tables have to exist before the saved progress is read into them.
      cGame::createProgressTables();
      cGame::loadProgress();
      createScreenPlayers({17, 18});
      break;
    case 16:
      openPack(kPackLevelEffects);
      loadSprite(21, 2);
      closePack();
      break;
    case 17:
      cGameLoading::loadCharacterSprites();
      break;
    default:
      break;
  }
}

// ---- target 2: the level load ----

void levelStep(jint step) {
  StaticClass* s = st();
  // Taken before the step runs. A retry reuses the sprites still in their slots, because leaving
  // the level with s_retryLevel set does not clear them.
  const bool retrying = s->s_retryLevel;
  if (step == 0) {
    setSprite(21, nullptr);
    if (!retrying) {
      // Seven fresh flags for each full load, made before the level is read; step 8 loads the
      // sprites whose flags are set and step 9 drops the array.
      s->s_levelOptionalSprites = newBoolArray(7);
      S::loadGameTables();
      s->s_randomThemeWorld = S::pickRandomUnlockedWorld();
    }
    cGameLoading::decideLevelScript(false);
    S::loadLevel(s->s_levelIndex, s->s_worldIndex);
    if (retrying) {
      // Jumps over the resource steps. runLoadingStep adds 1 after this step, so the next one run
      // is 14, where the actor pool is created.
      s->s_textScrollY = 13;
    } else {
      S::readLevelMode0Data();
    }
    return;
  }
  // Steps 14 and up rebuild the round's objects and run for fresh loads and retries alike. The
  // pool comes first and finishLevel last; step 20 has no case and does nothing.
  if (step >= 14) {
    switch (step) {
      case 14: cActor::createPool(); break;
      case 15: S::startLevel(); break;
      case 16: S::createWalkerSlots(); break;
      case 17: S::initShooterPosition(); break;
      case 18: S::initSceneActorSprites(); break;
      case 19:
        cGameLoading::finishLevel();
        s->s_levelFailCount = 0;
        break;
      default: break;
    }
    return;
  }
  // Guards the resource steps on a retry even if the step number is not moved past them.
  if (retrying) return;
  switch (step) {
    case 2: {
      openPack(kPackLevel);
      if (s->s_levelType == 7) loadSprite(40, 0);
      loadSprite(49, 1, 0x7F, true);
      if (s->s_levelType == 3) loadSprite(55, 2);
      loadSprite(56, 3);
      loadSprite(57, 4, 3);
      // Takes a single frame, the one numbered like the world: world 3 loads frame 3 of entry 5.
      // Worlds without a level map leave slot 60 alone.
      if (s->s_worldIndex < kMapWorldCount) loadSpriteFrames(60, 5, 1, {s->s_worldIndex});
      ASprite* board = spriteIn(56);
      IntArray* rect = s->s_rectScratch;
      if (board && rect && rect->m_length >= 4) {
        // The top of the field follows from the board sprite just loaded into slot 56: the fourth
        // number of the rectangle becomes s_ceilingY. Without the sprite or a scratch array of
        // four, the old value stays.
        board->getFrameRect(1, 0, rect, 0);
        s->s_ceilingY = (*rect)[3];
      } else {
        logMessage("loading: no board sprite 56 for the field top");
      }
      break;
    }
    // The close runs whether or not the step before opened a pack: step 10 opens none without a
    // boss, and step 12 has already closed its own when there is no collectible.
    case 3:
    case 7:
    case 11:
    case 13:
      closePack();
      break;
    case 4:
      openPack(kPackSounds);
      break;
    case 8: {
      openPack(kPackOptional);
      BoolArray* wanted = s->s_levelOptionalSprites;
      // The flag index is also the pack entry, while kOptionalSlots gives the slot: flag 5 loads
      // entry 5 into slot 51. Entry 2 alone is kept as raw data.
      for (jint k = 0; wanted && k < 7 && k < wanted->m_length; ++k) {
        if (!(*wanted)[k]) continue;
        if (k == 2) {
          loadSprite(kOptionalSlots[k], k, 0xFF, true);
        } else {
          loadSprite(kOptionalSlots[k], k);
        }
      }
      break;
    }
    case 9:
      closePack();
      s->s_levelOptionalSprites = nullptr;
      break;
    case 10:
      // s_bossType is set together with script 3 in decideLevelScript, which ran in step 0. Types
      // 2 and 5 share slot 28, and a type outside 1 to 5 loads no sprite.
      if (s->s_levelScript != 3) break;
      openPack(kPackBosses);
      switch (s->s_bossType) {
        case 1: loadSprite(58, 1, 3, true); break;
        case 2:
        case 5: loadSprite(28, 3, 3, true); break;
        case 3: loadSprite(59, 2, 3, true); break;
        case 4: loadSprite(47, 4, 3); break;
        default: break;
      }
      break;
    case 12:
      openPack(kPackBanners);
      loadSprite(33, 0, 3, true);
      closePack();
      // A negative collectible means the level has none, so the slot is emptied to keep an earlier
      // level's picture from staying. Otherwise just that one frame is loaded, and step 13 closes
      // the pack.
      if (s->s_levelCollectible < 0) {
        setSprite(30, nullptr);
      } else {
        openPack(kPackCollectibles);
        loadSpriteFrames(30, 0, 2, {s->s_levelCollectible});
      }
      break;
    default:
      break;
  }
}

// Does in one step what the level load does in steps 14 to 19, after reading the level again, with
// no pack opened here. s_levelFailCount is not reset, unlike in step 19.
void restartStep() {
  StaticClass* s = st();
  cGameLoading::decideLevelScript(true);
  S::loadLevel(s->s_levelIndex, s->s_worldIndex);
  cActor::createPool();
  S::startLevel();
  S::createWalkerSlots();
  S::initShooterPosition();
  S::initSceneActorSprites();
  cGameLoading::finishLevel();
}

// ---- targets 1 and 4 to 14: the menus' loads ----

void menuStep(jint target, jint step) {
  StaticClass* s = st();
  // Target and step form one number: 504 is target 5, step 4. This stays unambiguous while a
  // target has fewer than 100 steps. Numbers without a case do nothing.
  switch (target * 100 + step) {
    case 100: openPack(kPackLevelEffects); break;
    case 101: loadSprite(21, 2); break;
    case 102: closePack(); break;
    case 402:
      createGroupPlayers({3});
      createScreenPlayers({11});
      break;
    case 500: openPack(kPackCollectibles); break;
    case 501: loadSprite(30, 0, 3, true); break;
    case 502: closePack(); break;
    case 503: openPack(kPackMenus); break;
    case 504:
      loadSprite(18, 7);
      closePack();
      openPack(kPackBanners);
      loadSprite(19, 4, 3);
      loadSprite(33, 0, 3, true);
      closePack();
      break;
    case 505:
      createGroupPlayers({4, 6, 7, 5, 8});
      createScreenPlayers({12, 13, 14});
      break;
    case 506: closePack(); break;
    case 600: openPack(kPackMenus); break;
    case 602:
      loadSprite(62, 3);
      loadSprite(10, 1, 7, true);
      loadSprite(11, 2);
      break;
    case 603:
      createGroupPlayers({2});
      createMapPlayers(s->s_worldIndex);
      break;
    case 604: closePack(); break;
    case 605: cGameLoading::loadWorldMusic(); break;
    case 700:
      // The release goes by s_mapWorld and the creation in step 701 by s_worldIndex, so the two
      // may differ when the map changes world. The music is freed before step 702, because
      // loadWorldMusic overwrites s_levelSelectMusic, which names the sound to free.
      releaseMapPlayers(s->s_mapWorld);
      cGameLoading::freeWorldMusic();
      break;
    case 701: createMapPlayers(s->s_worldIndex); break;
    case 702: cGameLoading::loadWorldMusic(); break;
    case 800:
      setSprite(21, nullptr);
      openPack(kPackMenus);
      loadSprite(9, 0);
      closePack();
      openPack(kPackBanners);
      break;
    case 801: loadSprite(34, 1); break;
    case 802: closePack(); break;
    case 803: createScreenPlayers({15}); break;
    case 900:
      setSprite(21, nullptr);
      openPack(kPackCollectibles);
      loadSprite(30, 0, 2);
      closePack();
      openPack(kPackOptional);
      loadSprite(26, 0);
      closePack();
      openPack(kPackBanners);
      break;
    case 902: closePack(); break;
    case 903: createScreenPlayers({16}); break;
    case 1000:
      setSprite(21, nullptr);
      openPack(kPackHints);
      break;
    case 1001:
      S::loadHintMessages();
      closePack();
      break;
    case 1003: createScreenPlayers({10}); break;
    case 1100: S::initLevelEffects(0, 6); break;
    case 1101:
      openPack(kPackOptional);
      loadSprite(44, 4);
      closePack();
      break;
    case 1102:
      openPack(kPackLevel);
      loadSpriteFrames(60, 5, 1, {s->s_worldIndex});
      closePack();
      openPack(kPackCollectibles);
      loadSpriteFrames(30, 0, 2, {1, 16, 15});
      closePack();
      break;
    case 1200: clearSprites({16, 17, 15}); break;
    case 1201: cGameLoading::loadCharacterSprites(); break;
    case 1300: openPack(kPackBanners); break;
    case 1301: loadSprite(19, 4, 3); break;
    case 1302: closePack(); break;
    case 1303: createScreenPlayers({13}); break;
    case 1400: openPack(kPackBanners); break;
    case 1402: closePack(); break;
    case 1403: createScreenPlayers({14}); break;
    default: break;
  }
}

// ---- targets 15 to 25: the releases ----

void releaseStep(jint target, jint step) {
  StaticClass* s = st();
  const PlayScreenHooks& h = playScreenHooks();
  switch (target * 100 + step) {
    case 1501: cGameLoading::leaveLevel(); break;
    case 1502:
      // A retry keeps the level's sprites, since its load skips the steps that would fill these
      // slots again. A slot filled by a new level step belongs in this list too, or its sprite
      // outlives the level.
      if (s->s_retryLevel) break;
      clearSprites({40, 26, 41, 42, 43, 44, 45, 49, 51, 47, 52, 53, 54, 55, 56, 57, 58, 30, 59,
                    28, 60, 33});
      callHook(h.releaseEffectActors);
      break;
    case 1600:
      releaseScreenPlayers({11});
      releaseTemplatePlayers({3});
      break;
    case 1601:
      // The sprites are reloaded only if the choice changed on the screen being left. The slots
      // are emptied first, so the old references are gone before the new sprites are read.
      if (s->s_previousCharacterChoice == s->s_characterChoice) break;
      clearSprites({16, 17, 15});
      cGameLoading::loadCharacterSprites();
      break;
    case 1700:
      releaseScreenPlayers({12, 13, 14});
      releaseTemplatePlayers({4, 6, 7, 5, 8});
      break;
    case 1701: clearSprites({33, 19, 18, 30}); break;
    case 1800:
      callHook(h.clearLevelMapPlayers);
      releaseMapPlayers(s->s_mapWorld);
      break;
    case 1801: clearSprites({10, 11, 62}); break;
    case 1802: cGameLoading::freeWorldMusic(); break;
    case 1900: releaseScreenPlayers({15}); break;
    case 1901: clearSprites({34}); break;
    case 2000: releaseScreenPlayers({16}); break;
    case 2001: clearSprites({26, 30}); break;
    case 2100: releaseScreenPlayers({10}); break;
    case 2200: callHook(h.releaseEffectActors); break;
    case 2201:
      callHook(h.releaseSceneActors);
      clearSprites({44, 30});
      break;
    case 2300: releaseScreenPlayers({13}); break;
    case 2301: clearSprites({19}); break;
    case 2400: releaseScreenPlayers({14}); break;
    case 2501: clearSprites({21}); break;
    default: break;
  }
}

void runStep(jint target, jint step) {
  switch (target) {
    case LOAD_STARTUP: startupStep(step); break;
    case LOAD_LEVEL: levelStep(step); break;
    case LOAD_LEVEL_RESTART:
      if (step == 0) restartStep();
      break;
    default:
      // Relies on the order of the target numbers: those from LOAD_LEAVE_LEVEL up are releases and
      // the remaining lower ones are menu loads.
      if (target >= LOAD_LEAVE_LEVEL) {
        releaseStep(target, step);
      } else {
        menuStep(target, step);
      }
      break;
  }
}

}  // namespace

jint cGameLoading::getLoadStepCount(jint target) {
  // A target outside the table gives 0 steps.
  return target >= 0 && target < kLoadTargetCount ? kStepCounts[target] : 0;
}

// Does nothing once s_loadingDone is set, so a new load needs that flag cleared and the target,
// the step number and s_loadStepCount set beforehand.
void cGameLoading::runLoadingStep() {
  StaticClass* s = st();
  if (s->s_loadingDone) return;
  const jint target = s->s_loadTarget;
  const bool level = target == LOAD_LEVEL || target == LOAD_LEVEL_RESTART;
  // Level steps run with the setup height as the screen height, and the game's height is put back
  // right after the step. Anything a level step derives from the screen size therefore uses the
  // setup height.
  if (level) setScreenSize(kGameScreenWidth, kLevelSetupScreenHeight);
  if (target >= 0 && target < kLoadTargetCount && s->s_textScrollY >= 0 &&
      s->s_textScrollY < kStepCounts[target]) {
    runStep(target, s->s_textScrollY);
  }
  s = st();
  // Tests the height and not the target, so a setup height left over from elsewhere is corrected
  // as well.
  if (s->s_screenHeight == kLevelSetupScreenHeight) setScreenSize(kGameScreenWidth, kGameScreenHeight);
  // If the flag was set while the step ran, the load has ended and the counters are left alone.
  if (s->s_loadingDone) return;
  s->s_textScrollY += 1;
  // Counts the steps run, while s_textScrollY is the step's number. They part on a retry: after
  // step 0 the number is 14 and this count has grown by 1.
  s->s_loadStepsDone += 1;
  if (s->s_textScrollY >= s->s_loadStepCount) {
    java_lang_System::gc();
    java_lang_Thread::sleep(100);
    getStatics()->s_loadingDone = 1;
  }
}

// Sets s_levelScript to 3 for a boss level, 2 for a tutorial and 1 otherwise, in that order of
// precedence. Step 10 of the level load and loadTutorial depend on the result.
void cGameLoading::decideLevelScript(bool restart) {
  StaticClass* s = st();
  const jint world = s->s_worldIndex;
  const jint level = s->s_levelIndex;
  jint t = -1;
  if (restart) {
    t = S::findTable3572Value(world, level);
  } else {
    IntArray* row = cGame::levelStatusRow(world);
    // On a load, a tutorial is considered only while the level's status is -1. Statuses sit one
    // place to the right, so level 0 is read from element 1; a missing row or an index out of
    // range means no tutorial.
    if (row && level + 1 >= 0 && level + 1 < row->m_length && (*row)[level + 1] == -1) {
      t = S::findTable3572Value(world, level);
    }
  }
  const jint b = S::findTable2664Value(world, level);
  if (b >= 0) {
    s->s_levelScript = 3;
    s->s_bossType = b;
    return;
  }
  // A level without a boss has none, also after a boss level.
  s->s_bossType = -1;
  // A restart looks the tutorial up whatever the status, but shows it only if s_retryTutorial is
  // set.
  if (t >= 0 && (!restart || s->s_retryTutorial)) {
    s->s_levelScript = 2;
    s->s_tutorialIndex = t;
    // A retry load keeps the tutorial data already read; a fresh load and a restart read it.
    if (restart || !s->s_retryLevel) S::loadTutorial(t);
    return;
  }
  s->s_levelScript = 1;
}

void cGameLoading::finishLevel() {
  StaticClass* s = st();
  s->s_levelTime = 0;
  s->s_playFrames = 0;
  S::initLevelStage2();
  // Fetched again after the call, before the launcher's actor is used.
  s = st();
  cActor::setVisible(s->s_launcherActor, 0);
  cGameEvents::pushEvent(kLevelFinishedEvent);
  s->s_hintStep = 0;
  // Level type 2 takes its effects from the world picked at random in step 0 of a fresh load.
  // Retries and restarts do not pick again, so they keep the same one.
  S::initLevelEffects(s->s_retryLevel, s->s_levelType == 2 ? s->s_randomThemeWorld : s->s_levelTheme);
}

// Takes the round apart: the clusters first, then the actors and their lists, then the level's
// objects and the actors held in single statics. Those statics are cleared with the release so
// that no later code reaches a released actor through them.
void cGameLoading::leaveLevel() {
  for (jint i = 0; i < kBunches; ++i) S::dropBunch(i, 1);
  cActor::releaseAll();
  for (jint list = 0; list < ACTOR_LIST_COUNT; ++list) cActor::releaseList(list);
  S::releaseLevelObjects();
  StaticClass* s = st();
  cActor::releaseAndClear(s->s_itemDropActor);
  cActor::releaseAndClear(s->s_itemDropShadowActor);
  cActor::releaseAndClear(s->s_itemCActor);
  cActor::releaseAndClear(s->s_itemCActor2);
  s->s_launcherSprite = nullptr;
  cActor::releaseAndClear(s->s_launcherActor);
  S::releaseWalkers();
  S::releaseIncomingProjectiles();
  S::resetBubbleSprites();
  callHook(playScreenHooks().releaseHudActors);
}

void cGameLoading::loadWorldMusic() {
  StaticClass* s = st();
  ByteArray* table = s->s_worldMusicTable;
  ByteArray* music = s->s_soundIsMusic;
  const jint world = s->s_worldIndex;
  if (!table || world < 0 || world >= table->m_length) {
    logMessage("loading: no level-select music for world %d", world);
    return;
  }
  // The table stores the sound number less 4: an entry of 3 means sound 7. If the world has no
  // entry, the function has already returned and the previous number stays.
  s->s_levelSelectMusic = (*table)[world] + 4;
  if (!music) return;
  if (s->s_levelSelectMusic >= 0 && s->s_levelSelectMusic < music->m_length) {
    (*music)[s->s_levelSelectMusic] = 1;
  } else {
    logMessage("loading: level-select music %d is no sound", s->s_levelSelectMusic);
  }
  // Testing the higher index covers both writes.
  if (kMusicFlagB < music->m_length) {
    (*music)[kMusicFlagA] = 0;
    (*music)[kMusicFlagB] = 0;
  }
}

void cGameLoading::freeWorldMusic() {
  // The number is read here, before anything can change it, so this must run before loadWorldMusic
  // picks the next world's sound.
  const jint sounds[3] = {st()->s_levelSelectMusic, kMusicFlagA, kMusicFlagB};
  for (jint sound : sounds) {
    S::freeSound(sound);
    // Kept before the catch call, because the handler below still needs the exception for its
    // stack trace.
    Object* e = getPendingException();
    switch (catchPendingException(kPosFreeMusic, kFreeMusicCatches)) {
      case kNothingPending:
        break;
      case 0:
        // A sound that fails to free does not stop the loop; the remaining ones are still tried.
        logMessage("loading: freeing sound %d failed", sound);
        java_lang_Throwable::printStackTrace(static_cast<java_lang_Throwable*>(e));
        break;
      default:
        // Not an Exception: it stays pending for the caller and the remaining sounds are not
        // freed.
        return;
    }
  }
}

void cGameLoading::loadCharacterSprites() {
  openPack(kPackCharacters);
  // Choice 0 uses entries 0 to 2 and any other choice entries 3 to 5, in the same slots. Code that
  // draws slots 15 to 17 thus needs no knowledge of the choice, but a change of choice requires a
  // reload.
  if (st()->s_characterChoice == 0) {
    loadSprite(17, 1);
    loadSprite(16, 0);
    loadSprite(15, 2);
  } else {
    loadSprite(17, 4);
    loadSprite(16, 3);
    loadSprite(15, 5);
  }
  closePack();
}
