"""The sound pack's entries from the sound definitions: one WAV per sound id.

The definitions hold [[music]] tables (the loops, ids 0..12) and [[effect]] tables (ids 13..37);
together their ids must run from 0 without a gap, since the pack entry number is the sound id.
"""

from ..art import synth
from ..checks.requirements import MUSIC_COUNT
from ..errors import ContentError
from ..formats import wav

BITS = 16
CHANNELS = 1
# Any one sound: long enough for a loop of a few bars, short enough to keep the pack small.
MAX_SOUND_BYTES = 512 * 1024


def render_sounds(defs, name):
    """[(id, label, wav bytes)] for every definition, in id order."""
    found = {}
    for kind in ("music", "effect"):
        for defn in defs.get(kind, []):
            sound_id = defn.get("id")
            label = defn.get("name", "")
            what = f"{name}: sound {sound_id} ({label})"
            if not isinstance(sound_id, int) or isinstance(sound_id, bool) or sound_id < 0:
                raise ContentError(f"{what}: 'id' must be a whole number of 0 or more")
            if sound_id in found:
                raise ContentError(f"{what}: id {sound_id} is defined twice")
            if (kind == "music") != (sound_id < MUSIC_COUNT):
                raise ContentError(f"{what}: ids below {MUSIC_COUNT} are music and the others "
                                   "effects, the game treats them so")
            found[sound_id] = (kind, label, defn, what)
    ids = sorted(found)
    if ids != list(range(len(ids))):
        missing = next(i for i in range(len(ids) + 1) if i not in found)
        raise ContentError(f"{name}: no definition for sound {missing} (ids must run from 0 without a gap)")
    out = []
    for sound_id in ids:
        kind, label, defn, what = found[sound_id]
        render = synth.render_music if kind == "music" else synth.render_effect
        samples = render(defn, what)
        data = wav.build_wav(samples, synth.RATE, CHANNELS, BITS, what)
        if len(data) > MAX_SOUND_BYTES:
            raise ContentError(f"{what}: {len(data)} bytes, more than {MAX_SOUND_BYTES}")
        out.append((sound_id, label, data))
    return out
