// The level effects of a theme and the canvas class's sprite loaders.
#include "game/sprites/level_effects.h"

#include "game/framework/data_cursor.h"
#include "game/framework/game_data.h"
#include "game/framework/pack_reader.h"
#include "game/sprites/actors.h"
#include "game/sprites/asprite.h"
#include "runtime/array.h"
#include "runtime/constants.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

enum : jint { kKindOwn = 1, kKindGlimmer = 2, kKindScenery = 3, kKindGradient = 4 };
constexpr jint kRecordHead = 5;
constexpr jint kSpriteFields = 6;
constexpr jint kGradientFields = 8;
constexpr jint kGradientDirection = 32;
constexpr jint kMaxPalette = 31;

struct Record {
  jint kind, x, y;
  jint a, b, c, d;  // sprite or slot, animation, palette; or width, height, colour, colour
};

// The next record at the cursor; false at the end of the entry or when the record is cut short
// (logged), which ends the list.
bool readRecord(ByteArray* data, jint theme, Record* r) {
  const jint at = getStatics()->s_dataCursor;
  const jint length = data ? data->m_length : 0;
  if (at >= length) return false;
  if (length - at < kRecordHead) {
    logMessage("level effects %d: a record is cut short at %d", theme, at);
    return false;
  }
  r->kind = cGameDataCursor::readByte(data) & 0xFF;
  r->x = cGameDataCursor::readShort(data);
  r->y = cGameDataCursor::readShort(data);
  r->a = r->b = r->c = r->d = 0;
  const jint fields = r->kind >= kKindOwn && r->kind <= kKindScenery ? kSpriteFields
                      : r->kind == kKindGradient                     ? kGradientFields
                                                                     : 0;
  if (length - getStatics()->s_dataCursor < fields) {
    logMessage("level effects %d: a record of kind %d is cut short at %d", theme, r->kind, at);
    return false;
  }
  if (fields > 0) {
    r->a = cGameDataCursor::readShort(data);
    r->b = cGameDataCursor::readShort(data);
    r->c = cGameDataCursor::readShort(data);
  }
  if (fields == kGradientFields) r->d = cGameDataCursor::readShort(data);
  return true;
}

// Whether a sprite record can be used: a palette a shift can take and, for the shared sprites,
// their one slot.
bool spriteRecordUsable(const Record& r, jint theme) {
  if (r.c < 0 || r.c > kMaxPalette) {
    logMessage("level effects %d: palette %d of a kind %d record; skipped", theme, r.c, r.kind);
    return false;
  }
  if (r.kind != kKindOwn && r.a != 0) {
    logMessage("level effects %d: sprite slot %d of a kind %d record; skipped", theme, r.a, r.kind);
    return false;
  }
  return true;
}

bool gradientUsable(const Record& r, jint theme) {
  IntArray* colours = getStatics()->s_screenColours;
  const jint n = colours ? colours->m_length : 0;
  if (r.c < 0 || r.c >= n || r.d < 0 || r.d >= n) {
    logMessage("level effects %d: gradient colours %d and %d outside 0..%d; skipped", theme, r.c, r.d, n - 1);
    return false;
  }
  return true;
}

// The one-sprite table of a shared set: the kept one on a retry, else a new one.
ObjectArray* sharedTable(ObjectArray* kept, jboolean reuse) {
  if (reuse && kept && kept->m_length >= 1) return kept;
  return newObjectArray(0, 1);
}

// Loads entry 0 of the named pack into table[0] with the palettes of mask.
void loadShared(jint packConstant, ObjectArray* table, jint mask) {
  cGamePacks::openPack(getConstString(packConstant));
  ASprite* sprite = ASprite::createFromPackEntry(0, mask, 0, 0, true, true, nullptr);
  if (table && table->m_length >= 1) (*table)[0] = sprite;
  cGamePacks::closeResourceStream();
}

ASprite* sharedSprite(ObjectArray* table) {
  return table && table->m_length >= 1 ? static_cast<ASprite*>((*table)[0]) : nullptr;
}

void putActor(ObjectArray* list, jint index, cActor* actor) {
  if (list && index < list->m_length) (*list)[index] = actor;
}

}  // namespace

void cGameLevelEffects::initLevelEffects(jboolean reuse, jint theme) {
  StaticClass* s = getStatics();
  ByteArray* data = cGameData::readEntryOfPack(kLevelEffectPackConstant, theme);

  s->s_effectTable = sharedTable(s->s_effectTable, reuse);
  s->s_effectTable3976 = sharedTable(s->s_effectTable3976, reuse);
  s->s_effectActors = nullptr;
  s->s_effectActors2 = nullptr;
  s->s_effectList3992 = nullptr;
  // The actor of the last load went back to the pool with it; a theme without an own-sprite
  // record has none.
  s->s_levelEffectActor = nullptr;
  s->s_dataCursor = 0;

  // First pass: the own-sprite actor, and what the other kinds need.
  jint glimmers = 0, sceneries = 0, gradients = 0;
  jint glimmerMask = 0, sceneryMask = 0;
  cActor* own = nullptr;
  Record r;
  for (jint z = 1; readRecord(data, theme, &r); ++z) {
    if (r.kind == kKindGradient) {
      if (gradientUsable(r, theme)) ++gradients;
      continue;
    }
    if (r.kind < kKindOwn || r.kind > kKindScenery || !spriteRecordUsable(r, theme)) continue;
    if (r.kind == kKindGlimmer) {
      ++glimmers;
      glimmerMask |= jshl(1, r.c);
      continue;
    }
    if (r.kind == kKindScenery) {
      ++sceneries;
      sceneryMask |= jshl(1, r.c);
      continue;
    }
    if (!reuse || !s->s_levelEffectSprite) {
      cGamePacks::openPack(getConstString(kBackdropPackConstant));
      s->s_levelEffectSprite = ASprite::createFromPackEntry(r.a, jshl(1, r.c), 0, 0, true, true, nullptr);
      cGamePacks::closeResourceStream();
    }
    if (own) {
      logMessage("level effects %d: a second own-sprite actor replaces the first", theme);
      cActor::release(own);
    }
    own = s->s_levelEffectSprite
              ? cActor::spawnAnim(s->s_levelEffectSprite, r.c, r.x, r.y, r.b, z, ACTOR_STATE_LOOP,
                                  kLevelEffectList, 0)
              : nullptr;
    s->s_levelEffectActor = own;
  }

  // The shared sprites: loaded on a fresh load, kept on a retry (loaded then only when the kept
  // table has none, as after a first load that failed).
  if (glimmers > 0 && (!reuse || !sharedSprite(s->s_effectTable))) {
    loadShared(kGlimmerPackConstant, s->s_effectTable, glimmerMask);
  }
  if (sceneries > 0 && (!reuse || !sharedSprite(s->s_effectTable3976))) {
    loadShared(kSceneryPackConstant, s->s_effectTable3976, sceneryMask);
  }

  s->s_effectActors = newObjectArray(0, glimmers);
  s->s_effectActors2 = newObjectArray(0, sceneries);
  s->s_effectList3992 = newObjectArray(0, gradients);
  s->s_dataCursor = 0;

  // Second pass: the actors of kinds 2 to 4, in record order.
  jint nextGlimmer = 0, nextScenery = 0, nextGradient = 0;
  for (jint z = 1; readRecord(data, theme, &r); ++z) {
    if (r.kind == kKindGradient) {
      if (!gradientUsable(r, theme)) continue;
      IntArray* colours = s->s_screenColours;
      cActor* a = cActor::spawnGradient(r.x, r.y, r.a, r.b, (*colours)[r.c], (*colours)[r.d],
                                        kGradientDirection, z, kLevelEffectList);
      putActor(s->s_effectList3992, nextGradient++, a);
      continue;
    }
    if (r.kind != kKindGlimmer && r.kind != kKindScenery) continue;
    if (!spriteRecordUsable(r, theme)) continue;
    const bool glimmer = r.kind == kKindGlimmer;
    ASprite* sprite = sharedSprite(glimmer ? s->s_effectTable : s->s_effectTable3976);
    cActor* a = nullptr;
    if (sprite) {
      a = cActor::spawnAnim(sprite, r.c, r.x, r.y, r.b, z, ACTOR_STATE_LOOP, kLevelEffectList, 0);
    } else {
      logMessage("level effects %d: no shared sprite for a kind %d record; skipped", theme, r.kind);
    }
    putActor(glimmer ? s->s_effectActors : s->s_effectActors2, glimmer ? nextGlimmer++ : nextScenery++, a);
  }
}

ASprite* cGameLevelEffects::loadSprite(jint entry, jint paletteMask, jint buildImages, jint freeData) {
  return ASprite::createFromPackEntry(entry, paletteMask, 0, 0, buildImages != 0, freeData != 0, nullptr);
}

ASprite* cGameLevelEffects::loadSpriteFrames(jint entry, jint paletteMask, jint buildImages,
                                             jint freeData, IntArray* frames) {
  return ASprite::createFromPackEntryFrames(entry, paletteMask, 0, 0, buildImages != 0, freeData != 0,
                                            frames);
}
