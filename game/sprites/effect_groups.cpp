// Effect groups: loading the definitions, starting and stopping groups, the per-frame step, the
// emission and the paint.
#include "game/sprites/effect_groups.h"

#include "game/framework/data_cursor.h"
#include "game/framework/game_math.h"
#include "game/sprites/anim_player.h"
#include "game/sprites/asprite.h"
#include "game/sprites/game_sprites.h"
#include "runtime/array.h"
#include "runtime/log.h"
#include "runtime/runtime_context.h"
#include "runtime/statics.h"

namespace {

// Runs a fixed table of particle groups, each with its own block of consecutive entry rows, and
// draws the entries through animation players that they share. Definitions and players are set up
// first; startEffectGroup then claims a free group. Each frame updateEffectGroups sets the entry
// budget, moves the entries and lets due groups emit, and paintEffectGroup draws under that same
// budget. Word 4 of an entry is its remaining life, negative for a free slot, and nearly every
// step here depends on it. A group can be claimed again only when it is inactive and has no owner.
constexpr jint kTagGroup = 1;
constexpr jint kTagEntry = 2;
// Homing entries spin at random within 20 pixels (squared) of their point.
constexpr jint kHomingNearSquared = 400;
// Orbit radii grow by 20 pixels per second.
constexpr jint kOrbitGrowth = 20 * 256;
// In this mode an entry draws its palette number at random when it is emitted and keeps it in word
// 9; in the other modes the palette passed to the paint is used.
constexpr jint kModePalettes = 3;

LoggedOnce g_badDefinition;
LoggedOnce g_badParticle;

bool validGroup(jint g) { return g >= 0 && g < kEffectGroupCount; }

// Gives null for a missing table, an index out of range or an empty place alike, so callers need
// only one test.
IntArray* row(ObjectArray* table, jint i) {
  if (!table || i < 0 || i >= table->m_length) return nullptr;
  return static_cast<IntArray*>((*table)[i]);
}
IntArray* groupRow(jint g) {
  return validGroup(g) ? row(getStatics()->s_effectGroups, g) : nullptr;
}
// Slots are numbered across all groups: entry i of group g is row g * kEffectSlotsPerGroup + i.
IntArray* entryRow(jint slot) { return row(getStatics()->s_effectEntries, slot); }

ShortArray* defRow(ObjectArray* table, jint d) {
  if (!table || d < 0 || d >= table->m_length) return nullptr;
  return static_cast<ShortArray*>((*table)[d]);
}
// Word i of a definition row; 0 for a word the data left out.
jint word(ShortArray* r, jint i) { return r && i >= 0 && i < r->m_length ? (*r)[i] : 0; }

// A value in 0..k-1 from the game's shared generator; 0 for k = 0.
jint rnd(jint k) { return cGameMath::randomInt(0, k); }

jint pixel(jint fixed) { return jshr(jadd(fixed, 128), 8); }

// The player of animation anim of particle sprite slot, or null (logged once per slot).
QXLibPlayer* particlePlayer(jint slot, jint anim) {
  ObjectArray* players = getStatics()->s_effectAnimPlayers;
  ObjectArray* forSlot = nullptr;
  if (players && slot >= 0 && slot < players->m_length) {
    forSlot = static_cast<ObjectArray*>((*players)[slot]);
  }
  if (!forSlot || anim < 0 || anim >= forSlot->m_length) {
    // The key joins slot and animation, for example 2 * 256 + 3 = 515, so two animations of one
    // sprite are reported separately.
    if (g_badParticle.first(slot * 256 + (anim & 0xFF))) {
      logMessage("effect: no particle player for sprite slot %d animation %d", slot, anim);
    }
    return nullptr;
  }
  return static_cast<QXLibPlayer*>((*forSlot)[anim]);
}

// Pass one over the effect data: the count of group definitions, the value counts of the last
// group and entry definitions, and where the well-formed records end.
struct Census {
  jint groups = 0, groupWords = 0, entryWords = 0, end = 0;
};

// Moves the shared s_dataCursor through the whole data and leaves it there, so the second pass has
// to reset it. Both passes must skip bytes by the same rules, or the counts would not fit the
// records stored later.
Census takeCensus(ByteArray* data) {
  Census c;
  StaticClass* s = getStatics();
  const jint length = data->m_length;
  s->s_dataCursor = 0;
  while (s->s_dataCursor < length) {
    const jint at = s->s_dataCursor;
    const jint tag = cGameDataCursor::readByte(data) & 0xFF;
    // A byte that is neither tag is passed over alone, and the search goes on at the next byte.
    if (tag != kTagGroup && tag != kTagEntry) continue;
    if (s->s_dataCursor >= length) {
      logMessage("effect data: record at byte %d has no count", at);
      c.end = at;
      return c;
    }
    const jint count = cGameDataCursor::readByte(data) & 0xFF;
    // Values take two bytes each: with 10 bytes of data, the cursor at 6 and a count of 3, the
    // record would end at 12, so the data is taken to end at this record's tag.
    if ((jlong)s->s_dataCursor + 2 * count > length) {
      logMessage("effect data: record at byte %d runs past the end (%d values)", at, count);
      c.end = at;
      return c;
    }
    s->s_dataCursor += 2 * count;
    if (tag == kTagGroup) {
      ++c.groups;
      // Each record overwrites the width, so the last one decides it for all rows; the loader
      // refuses longer definitions.
      c.groupWords = count;
    } else {
      c.entryWords = count;
    }
  }
  c.end = length;
  return c;
}

// count values at the cursor into r (whose length the caller checked).
void readValues(ByteArray* data, ShortArray* r, jint count) {
  // Every value is read even when there is no place for it, so that the cursor ends on the next
  // record.
  for (jint i = 0; i < count; ++i) {
    const jshort v = (jshort)cGameDataCursor::readShort(data);
    if (r && i < r->m_length) (*r)[i] = v;
  }
}

ObjectArray* newRows(jint rows, jint words) {
  const jint counts[2] = {rows, words};
  return static_cast<ObjectArray*>(multianewarray("[[S", counts, 2));
}

}  // namespace

void cGameEffects::loadEffectDefinitions(ByteArray* data) {
  StaticClass* s = getStatics();
  if (!data) {
    logMessage("effect data: none; no effect can start");
    // With empty tables every definition lookup gives null, and startEffectGroup returns -1.
    s->s_effectGroupDefs = newRows(0, 0);
    s->s_effectEntryDefs = newRows(0, 0);
    return;
  }
  const Census c = takeCensus(data);
  s->s_effectGroupDefs = newRows(c.groups, c.groupWords);
  // Sized by the number of groups, not of entry records: an entry definition is stored under the
  // index of the group definition before it, so one number finds both.
  s->s_effectEntryDefs = newRows(c.groups, c.entryWords);
  jint last = -1;
  s->s_dataCursor = 0;
  while (s->s_dataCursor < c.end) {
    const jint at = s->s_dataCursor;
    const jint tag = cGameDataCursor::readByte(data) & 0xFF;
    if (tag != kTagGroup && tag != kTagEntry) continue;
    const jint count = cGameDataCursor::readByte(data) & 0xFF;
    ShortArray* target = nullptr;
    if (tag == kTagGroup) {
      // Counted even when the definition is refused, so that later definitions keep their numbers
      // and entry records stay with their group.
      ++last;
      if (count > c.groupWords) {
        logMessage("effect data: group definition %d at byte %d has %d values, its rows %d; "
                   "refused", last, at, count, c.groupWords);
      } else {
        target = defRow(s->s_effectGroupDefs, last);
      }
    } else if (last < 0) {
      logMessage("effect data: entry definition at byte %d comes before any group definition; "
                 "refused", at);
    } else if (count > c.entryWords) {
      logMessage("effect data: entry definition at byte %d has %d values, its rows %d; refused",
                 at, count, c.entryWords);
    } else {
      target = defRow(s->s_effectEntryDefs, last);
    }
    if (!target) {
      // The refused values have to be stepped over, or their bytes would be taken for tags.
      s->s_dataCursor += 2 * count;
      continue;
    }
    readValues(data, target, count);
    // Converted once here, so emission can use the spread directly as a random range: a life of
    // 500 with a spread of 20 becomes 500 plus 0 to 99.
    if (tag == kTagEntry) {
      // The spreads are given in per cent of the value they spread.
      if (target->m_length > 3) (*target)[3] = (jshort)(jmul((*target)[3], (*target)[2]) / 100);
      if (target->m_length > 5) (*target)[5] = (jshort)(jmul((*target)[5], (*target)[4]) / 100);
    }
  }
}

// Returns the claimed group's number, or -1 for an unknown definition or when no group is free.
// The timer starts at the full interval, so the first update emits at once, except in the delayed
// mode, which waits one interval first. With a negative owner the group can be claimed again as
// soon as it runs out.
jint cGameEffects::startEffectGroup(jint x, jint y, jint def, jint param, jint owner) {
  StaticClass* s = getStatics();
  ShortArray* d = defRow(s->s_effectGroupDefs, def);
  if (!d) {
    if (g_badDefinition.first(def)) logMessage("startEffectGroup: no effect definition %d", def);
    return -1;
  }
  for (jint g = 0; g < kEffectGroupCount; ++g) {
    IntArray* G = groupRow(g);
    // An inactive group that still has an owner is passed over, so the owner's number cannot come
    // to mean another effect.
    if (!G || (*G)[EFFECT_GROUP_ACTIVE] != 0 || (*G)[EFFECT_GROUP_OWNER] >= 0) continue;
    (*G)[EFFECT_GROUP_X] = x;
    (*G)[EFFECT_GROUP_Y] = y;
    (*G)[EFFECT_GROUP_TIMER] = word(d, 10) == EFFECT_MODE_DELAYED ? 0 : word(d, 7);
    (*G)[EFFECT_GROUP_TIME_LEFT] = word(d, 9);
    (*G)[EFFECT_GROUP_ACTIVE] = 1;
    (*G)[EFFECT_GROUP_DEF] = def;
    (*G)[EFFECT_GROUP_PARAM] = param < 0 ? word(d, 0) : param;
    (*G)[EFFECT_GROUP_PALETTES] = 3;
    (*G)[EFFECT_GROUP_RELEASED] = 0;
    (*G)[EFFECT_GROUP_SLOTS] = word(d, 8);
    (*G)[EFFECT_GROUP_OWNER] = owner;
    return g;
  }
  return -1;
}

// Frees the slots and ends the emission but leaves the group marked active; the next
// updateEffectGroup finds nothing alive and clears the mark.
void cGameEffects::stopEffectGroup(jint group) {
  IntArray* G = groupRow(group);
  if (!G) return;
  (*G)[EFFECT_GROUP_TIME_LEFT] = 0;
  for (jint i = 0; i < kEffectSlotsPerGroup; ++i) {
    IntArray* P = entryRow(group * kEffectSlotsPerGroup + i);
    if (P && (*P)[4] >= 0) (*P)[4] = -1;
  }
}

// Because the group stays active until its next update, startEffectGroup cannot claim it before
// then.
void cGameEffects::giveBackEffectGroup(jint group) {
  stopEffectGroup(group);
  if (IntArray* G = groupRow(group)) (*G)[EFFECT_GROUP_OWNER] = -1;
}

jboolean cGameEffects::isEffectGroupActive(jint group) {
  IntArray* G = groupRow(group);
  return G && (*G)[EFFECT_GROUP_ACTIVE] == 1;
}

void cGameEffects::countEffectGroupEntries(jint group) {
  IntArray* G = groupRow(group);
  if (!G) return;
  StaticClass* s = getStatics();
  // Capped because the next group's entry rows follow directly after this group's.
  const jint n = (*G)[EFFECT_GROUP_SLOTS] < kEffectSlotsPerGroup ? (*G)[EFFECT_GROUP_SLOTS]
                                                                 : kEffectSlotsPerGroup;
  for (jint i = 0; i < n; ++i) {
    // Adds to the shared counter without clearing it; updateEffectGroups sets it to 0 before the
    // first group.
    IntArray* P = entryRow(group * kEffectSlotsPerGroup + i);
    if (P && (*P)[4] > 0) s->s_liveEffectEntries += 1;
  }
}

// Scales the definition's slot count, not the current one, so repeated calls do not add up: 40
// slots at 1/2 give 20, however often it is called. The result may exceed the slots a group has,
// since the readers cap it.
void cGameEffects::scaleEffectGroupEntries(jint group, jint num, jint den) {
  IntArray* G = groupRow(group);
  if (!G) return;
  ShortArray* d = defRow(getStatics()->s_effectGroupDefs, (*G)[EFFECT_GROUP_DEF]);
  (*G)[EFFECT_GROUP_SLOTS] = jdiv(jmul(word(d, 8), num), den);
}

// Counts first and moves afterwards, because the budget depends on the total over all active
// groups and has to be known before any of them is updated.
void cGameEffects::updateEffectGroups() {
  StaticClass* s = getStatics();
  s->s_liveEffectEntries = 0;
  s->s_effectEntryBudget = kEffectSlotsPerGroup;
  jint active = 0;
  for (jint g = 0; g < kEffectGroupCount; ++g) {
    if (!isEffectGroupActive(g)) continue;
    countEffectGroupEntries(g);
    ++active;
  }
  // Over the limit, the active groups share it equally, rounded down; a limit of 100 with 3
  // groups, say, would leave 33 entries each.
  if (s->s_liveEffectEntries > kEffectEntryLimit && active > 0) {
    s->s_effectEntryBudget = kEffectEntryLimit / active;
  }
  s->s_liveEffectEntries = 0;
  for (jint g = 0; g < kEffectGroupCount; ++g) {
    if (isEffectGroupActive(g)) updateEffectGroup(g);
  }
  // Cleared again so that paintEffectGroup counts the painted entries from 0.
  s->s_liveEffectEntries = 0;
}

void cGameEffects::updateEffectGroup(jint group) {
  IntArray* G = groupRow(group);
  if (!G) return;
  StaticClass* s = getStatics();
  ShortArray* d = defRow(s->s_effectGroupDefs, (*G)[EFFECT_GROUP_DEF]);
  const jint mode = word(d, 10);
  const jint dt = s->s_frameMs;
  // Only a positive time counts down. A negative one never meets the test for 0 below, so such a
  // group goes on emitting until it is stopped.
  if ((*G)[EFFECT_GROUP_TIME_LEFT] > 0) {
    (*G)[EFFECT_GROUP_TIME_LEFT] -= dt;
    if ((*G)[EFFECT_GROUP_TIME_LEFT] < 0) (*G)[EFFECT_GROUP_TIME_LEFT] = 0;
  }
  const jint gx = (*G)[EFFECT_GROUP_X], gy = (*G)[EFFECT_GROUP_Y];
  bool anyLive = false;
  const jint first = group * kEffectSlotsPerGroup;
  // Slots beyond the budget are neither moved nor aged in this frame, and the paint leaves them
  // out too.
  const jint budget = s->s_effectEntryBudget < kEffectSlotsPerGroup ? s->s_effectEntryBudget
                                                                    : kEffectSlotsPerGroup;
  for (jint slot = first; slot < first + budget; ++slot) {
    IntArray* P = entryRow(slot);
    if (!P || (*P)[4] < 0) continue;
    IntArray& p = *P;  // each p[i] reads the current body, which an allocation may move
    // Homing and orbiting entries do not age, so they keep their group active until
    // stopEffectGroup frees their slots.
    if (mode != EFFECT_MODE_HOMING && mode != EFFECT_MODE_ORBIT) p[4] -= dt;
    const bool flyingOut = mode == EFFECT_MODE_ORBIT && (*G)[EFFECT_GROUP_RELEASED] != 0;
    if (flyingOut) {
      // An orbiting entry's words 2 and 3 hold its radius and turn speed, not a velocity: a
      // released entry takes its outward velocity before it moves, so that it flies off at the
      // definition's speed instead of jumping by its radius times the frame time.
      const jint h = jrem(cGameMath::atan256(gx - pixel(p[0]), gy - pixel(p[1])) + 128, 256);
      // A full turn is 256 steps. The 128 added above turns the direction towards the group's
      // point into the one away from it.
      p[2] = cGameMath::cos256(h) * word(d, 4) / 1000;
      // cos(64 - h) is the sine of h, as 64 steps are a quarter turn.
      p[3] = cGameMath::cos256(64 - h) * word(d, 4) / 1000;
    }
    // Positions are in 1/256 pixel and velocities in 1/256 pixel per millisecond. The move uses
    // the velocity left by the previous frame; the branches below prepare the next one.
    p[0] += p[2] * dt;
    p[1] += p[3] * dt;
    const jint ex = pixel(p[0]), ey = pixel(p[1]);
    if (mode == EFFECT_MODE_HOMING) {
      const jint h = cGameMath::atan256(gx - ex, gy - ey) - p[8];
      const jint dx = ex - gx, dy = ey - gy;
      if (dx * dx + dy * dy <= kHomingNearSquared) {
        // Added to the heading from the next frame on, which bends the path around the point: a 50
        // ms frame adds 0 to 17 steps. Farther away the offset is dropped and the entry heads
        // straight in.
        p[8] = jrem(p[8] + rnd(dt * 360 / 1000), 256);
      } else {
        p[8] = 0;
      }
      // Releasing a homing group doubles the speed of its entries.
      const jint speed = (*G)[EFFECT_GROUP_RELEASED] == 1 ? word(d, 4) * 2 : word(d, 4);
      p[2] = cGameMath::cos256(h) * speed / 1000;
      p[3] = cGameMath::cos256(64 - h) * speed / 1000;
    } else if (mode == EFFECT_MODE_ORBIT && !flyingOut) {
      p[8] = jrem(p[8] + p[3] * dt / 1000, 256);
      // The radius grows from 0 to the entry's own radius in word 2, by 256 * 20 * 50 / 1000 =
      // 256, or one pixel, in a 50 ms frame.
      if (p[10] < p[2]) p[10] += kOrbitGrowth * dt / 1000;
      const jint r = pixel(p[10]);
      const jint degrees = jshr(p[8] * 360, 8);
      // Sets the position outright, which also discards the move made above with the radius and
      // turn speed in place of a velocity.
      p[0] = cGameMath::addCos(gx, r, degrees) * 256;
      p[1] = cGameMath::addSin(gy, r, degrees) * 256;
    } else if (flyingOut) {
      const jint h = jrem(cGameMath::atan256(gx - ex, gy - ey) + 128, 256);
      p[2] = cGameMath::cos256(h) * word(d, 4) / 1000;
      p[3] = cGameMath::cos256(64 - h) * word(d, 4) / 1000;
    } else {
      // Word 2 is an acceleration in pixels per second squared: 1000 over a 50 ms frame adds 1000
      // * 256 * 50 / 1000000 = 12 to the downward velocity.
      p[3] += word(d, 2) * 256 * dt / 1000000;
      const jint drag = word(d, 3) * 256 * dt / 1000000;
      // Drag works on the horizontal velocity alone and stops at 0, so that it cannot push an
      // entry back the other way.
      if (p[2] > 0) {
        p[2] -= drag;
        if (p[2] < 0) p[2] = 0;
      } else if (p[2] < 0) {
        p[2] += drag;
        if (p[2] > 0) p[2] = 0;
      }
    }
    s->s_liveEffectEntries += 1;
    anyLive = true;
  }
  if ((*G)[EFFECT_GROUP_TIME_LEFT] == 0) {
    // When its time is up the group emits no more, but it stays active until its remaining entries
    // have run out.
    if (!anyLive) (*G)[EFFECT_GROUP_ACTIVE] = 0;
    return;
  }
  (*G)[EFFECT_GROUP_TIMER] += dt;
  // The timer restarts from 0 and drops any excess: an interval of 100 with 40 ms frames fires on
  // every third frame, at 120.
  if ((*G)[EFFECT_GROUP_TIMER] >= word(d, 7)) {
    (*G)[EFFECT_GROUP_TIMER] = 0;
    emitTweenParticles(group);
  }
}

void cGameEffects::emitTweenParticles(jint group) {
  IntArray* G = groupRow(group);
  if (!G) return;
  StaticClass* s = getStatics();
  const jint def = (*G)[EFFECT_GROUP_DEF];
  ShortArray* d = defRow(s->s_effectGroupDefs, def);
  ShortArray* e = defRow(s->s_effectEntryDefs, def);
  const jint mode = word(d, 10);
  // The most entries one call may start; fewer start when not enough slots are free.
  jint n = word(d, 6);
  const jint used = (*G)[EFFECT_GROUP_SLOTS] < kEffectSlotsPerGroup ? (*G)[EFFECT_GROUP_SLOTS]
                                                                    : kEffectSlotsPerGroup;
  const jint first = group * kEffectSlotsPerGroup;
  // The animation's frame count sets how an entry's life maps to its frames.
  QXLibPlayer* player = particlePlayer(word(e, 0), word(e, 1));
  const jint frames = player && player->hasPlayableAnim() ? player->frameCount() : -1;
  for (jint slot = first; slot < first + used && n >= 1; ++slot) {
    IntArray* P = entryRow(slot);
    if (!P) continue;
    IntArray& p = *P;  // each p[i] reads the current body, which an allocation may move
    p[5] = word(e, 1);
    // A life of 1 or more means the slot is in use; both 0 and -1 let it be filled again.
    if (p[4] >= 1) continue;
    // The random offset is added only to the right of the group's x.
    const jint x0 = (*G)[EFFECT_GROUP_X] + (word(d, 11) > 0 ? rnd(word(d, 11)) : 0);
    const jint y0 = (*G)[EFFECT_GROUP_Y];
    const jint angle = word(d, 0) + (word(d, 1) > 0 ? rnd(word(d, 1)) : 0);
    // Degrees become steps of a 256-step turn: 90 gives 64.
    p[8] = angle * 256 / 360;
    if (mode == EFFECT_MODE_ORBIT) {
      // Here word 4 is a turn speed in degrees per second: 180 gives 128 steps, and the entry gets
      // a random speed from 64 to 127.
      const jint r = word(d, 4) * 256 / 360;
      const jint half = jshr(r, 1);
      p[3] = half + (r != half ? rnd(r - half) : 0);
      // The final radius is 20 to 29 pixels, in 1/256 pixel.
      p[2] = (20 + rnd(10)) * 256;
      p[10] = 0;
    } else {
      const jint speed = word(d, 4) + (word(d, 5) > 0 ? rnd(word(d, 5)) : 0);
      p[2] = cGameMath::cos256(p[8]) * speed / 1000;
      p[3] = cGameMath::cos256(64 - p[8]) * speed / 1000;
    }
    p[0] = x0 * 256;
    p[1] = y0 * 256;
    p[4] = word(e, 2) + (word(e, 3) > 0 ? rnd(word(e, 3)) : 0);
    p[6] = 0;
    // The life that one animation frame lasts: 600 with 7 frames gives 600 / 6 = 100. Without at
    // least two frames the divisor exceeds the life, so the quotient taken in the paint is 0.
    p[7] = frames - 1 >= 1 ? p[4] / (frames - 1) : p[4] + 1;
    if (mode == kModePalettes) {
      p[9] = (*G)[EFFECT_GROUP_PALETTES] > 0 ? rnd((*G)[EFFECT_GROUP_PALETTES]) : 0;
    }
    n -= 1;
  }
}

// Uses the budget of the last updateEffectGroups, so that has to run first in a frame. The entries
// share players, so position, palette and frame are set anew before each render.
void cGameEffects::paintEffectGroup(jint group, jint palette) {
  IntArray* G = groupRow(group);
  if (!G) return;
  StaticClass* s = getStatics();
  const jint def = (*G)[EFFECT_GROUP_DEF];
  const jint mode = word(defRow(s->s_effectGroupDefs, def), 10);
  ShortArray* e = defRow(s->s_effectEntryDefs, def);
  jint n = s->s_effectEntryBudget < (*G)[EFFECT_GROUP_SLOTS] ? s->s_effectEntryBudget
                                                              : (*G)[EFFECT_GROUP_SLOTS];
  if (n > kEffectSlotsPerGroup) n = kEffectSlotsPerGroup;
  const jint first = group * kEffectSlotsPerGroup;
  for (jint slot = first; slot < first + n; ++slot) {
    IntArray* P = entryRow(slot);
    if (!P || (*P)[4] <= 0) continue;
    const jint* p = P->data();
    QXLibPlayer* player = particlePlayer(word(e, 0), p[5]);
    if (!player) continue;
    if (ASprite* sprite = player->m_sprite) {
      const jint wanted = mode == kModePalettes ? p[9] : palette;
      // A number outside the sprite's palettes leaves the current one in place. The choice is
      // stored in the sprite and is not put back after drawing.
      if (wanted >= 0 && wanted < sprite->m_paletteCount) sprite->m_currentPalette = wanted;
    }
    player->m_x = pixel(p[0]);
    player->m_y = pixel(p[1]);
    if (player->hasPlayableAnim()) {
      const jint frames = player->frameCount();
      // A life shorter than the animation has no frame duration: it shows its first frame of
      // emission, the last animation frame.
      jint f = p[7] > 0 ? p[4] / p[7] : frames - 1;
      // Rounding down can push the quotient past the last frame: a life of 11 over 7 frames lasts
      // 1 per frame, and 11 wraps to 4. As life falls the frame number falls with it, so the
      // animation runs from its last frame towards 0.
      if (f >= frames) f %= frames;
      player->m_time = 0;
      // The frame follows from the entry's life, so the player's own time plays no part.
      player->m_frame = f;
    }
    player->render();
    s->s_liveEffectEntries += 1;
  }
}

// The players are made only while their table is missing or empty and the first particle sprite is
// present; the groups and entries are reset on every call, which ends any running effect.
void cGameEffects::createSpriteAnimPlayers() {
  StaticClass* s = getStatics();
  if (cGameSprites::spriteAt(kFirstParticleSprite) &&
      (!s->s_effectAnimPlayers || s->s_effectAnimPlayers->m_length == 0)) {
    ObjectArray* all = newObjectArray(0, kParticleSprites);
    s->s_effectAnimPlayers = all;
    for (jint i = 0; all && i < kParticleSprites && i < all->m_length; ++i) {
      ASprite* sprite = cGameSprites::spriteAt(kFirstParticleSprite + i);
      // A missing sprite gets an empty row, so the later ones keep their places and particlePlayer
      // returns null for it.
      const jint anims = sprite ? sprite->getAnimCount() : 0;
      ObjectArray* players = newObjectArray(0, anims);
      (*all)[i] = players;
      for (jint j = 0; players && j < players->m_length; ++j) {
        QXLibPlayer* p = newObject<QXLibPlayer>();
        // The places not filled stay null, which both users of particlePlayer test for.
        if (!p) break;
        (*players)[j] = p;
        QXLibPlayer::init(p, sprite, 0, 0);
        p->setAnim(j, -1);
      }
    }
  }
  for (jint g = 0; g < kEffectGroupCount; ++g) {
    IntArray* G = groupRow(g);
    if (!G) continue;
    (*G)[EFFECT_GROUP_ACTIVE] = 0;
    (*G)[EFFECT_GROUP_OWNER] = -1;
    for (jint i = 0; i < kEffectSlotsPerGroup; ++i) {
      // A negative life marks the slot free, so a group started later finds no old entries to
      // move.
      if (IntArray* P = entryRow(g * kEffectSlotsPerGroup + i)) (*P)[4] = -1;
    }
  }
}
