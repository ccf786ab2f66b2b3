"""What the board's code reads of its sprites, checked on the finished archive: for each sprite
slot the pack and entry it is loaded from, the frames that must draw something, the animations
(with the steps the code asks for), palettes, frame rectangles and sizes. The game's animation
player checks no indices, so a missing animation would be a fault in play: the build stops
with a message that names the slot instead.
"""

from ..errors import ContentError
from ..formats import readers, sprite

CELL_WIDTH = 37              # bubbles in a row are 37 px apart, rows 33 px
BUBBLE_BOX = 48              # a bubble frame stays within this square around its centre
BIG_BOX = 120                # a big bubble's frame (its cell and the six around it)
SCREEN_WIDTH = 480
MIN_COLUMNS = 8              # the field must hold at least this many bubbles side by side

BUBBLE_KIND_FRAMES = [k for k in range(41) if k not in (11, 39)] + [41, 42, 43, 45, 46]
BIG_FRAMES = list(range(47, 55))
ANCHOR_MARK_FRAME = 62

# slot: (pack constant, entry, what it is, palettes, frames that must draw, {animation: steps},
#        {frame: rectangles})
SLOTS = {
    23: (79, 7, "hook of hanging clusters", 8, [], {a: 1 for a in range(8)}, {}),
    29: (79, 1, "aim-guide dots", 7, [], {1: 1}, {}),
    25: (79, 5, "bubbles", 1, BUBBLE_KIND_FRAMES + BIG_FRAMES + [ANCHOR_MARK_FRAME],
         {**{a: 1 for a in range(29)}, 32: 1, 34: 1, 35: 1, 46: 2}, {}),
    35: (79, 4, "pop bursts", 1, [], {0: 1, 1: 1, 2: 1}, {}),
    36: (79, 0, "launcher", 1, [], {0: 51}, {}),
    38: (79, 2, "wall hits", 1, [], {0: 1, 1: 1}, {}),
    39: (79, 3, "look-change overlay", 1, [], {0: 10, 2: 3, 4: 10}, {}),
    37: (79, 9, "scene prop", 1, [], {0: 1}, {}),
    56: (87, 3, "field frame", 1, [1], {}, {1: 7}),
    # The level sprites of the moving clusters (pack 95).
    26: (95, 0, "chains and hooks", 1, [0, 2, 3, 4], {0: 1, 1: 1, 4: 1}, {0: 1}),
    41: (95, 1, "ring wreath", 1, [], {0: 1, 1: 1}, {}),
    42: (95, 2, "ring slots", 8, [], {a: 1 for a in [*range(6), *range(7, 13), *range(14, 20)]}, {}),
    43: (95, 3, "growing rings' vine", 1, [1], {0: 1, 1: 1, 2: 1}, {}),
    44: (95, 4, "sign-row figure", 1, [], {**{a: 1 for a in range(18)}, 21: 1, 22: 1}, {}),
    51: (95, 5, "sign post", 1, [], {0: 1, 1: 1}, {}),
    45: (95, 6, "carrying figure", 1, [], {a: 1 for a in range(16)}, {}),
    55: (87, 2, "descending field's edges, sparks and flares", 1, [],
         {0: 1, 3: 1, **{a: 1 for a in range(4, 39)}}, {}),
}

# slot: (animations, rectangles every frame they show must name): the rectangles the game reads
# from the frame an actor shows at the moment (where a cluster sits, what a shot hits).
ANIM_RECTS = {
    41: ([0, 1], 2),
    43: ([0, 1, 2], 1),
    44: (list(range(18)), 1),
    51: ([0, 1], 1),
    45: (list(range(16)), 4),
}

# The carrying figure's throws: the left figure's (0..2) must bring the hand (rectangle 0) left
# of the figure, the right figure's (8..10) right of it, or a caught bubble is never thrown.
THROWS = {0: lambda x: x < 0, 1: lambda x: x < 0, 2: lambda x: x < 0,
          8: lambda x: x >= 1, 9: lambda x: x >= 1, 10: lambda x: x >= 1}


def _load(archive, constants, slot):
    pack_constant, entry, name = SLOTS[slot][:3]
    what = f"sprite slot {slot} ({name}, pack '{constants[pack_constant]}' entry {entry})"
    pack = readers.Pack(archive, constants[pack_constant], constants[301])
    if pack.count <= entry:
        raise ContentError(f"{what}: the pack has only {pack.count} entries")
    return sprite.read(pack.entry(entry), what), what


def check_slot(loaded, slot, what):
    """Checks one loaded sprite against what the board reads of its slot."""
    _, _, _, palettes, frames, anims, rects = SLOTS[slot]
    if len(loaded.palettes) < palettes:
        raise ContentError(f"{what}: {len(loaded.palettes)} palettes, the game uses {palettes}")
    for f in frames:
        if f >= len(loaded.frames) or not loaded.frames[f].modules:
            raise ContentError(f"{what}: frame {f} is painted by the game but draws nothing")
    for a, steps in anims.items():
        if a >= len(loaded.anims):
            raise ContentError(f"{what}: animation {a} is played by the game but missing")
        if len(loaded.anims[a]) < steps:
            raise ContentError(f"{what}: animation {a} has {len(loaded.anims[a])} steps, the "
                               f"game shows up to step {steps - 1}")
    for f, count in rects.items():
        if f >= len(loaded.frames) or len(loaded.frames[f].rects) < count:
            raise ContentError(f"{what}: frame {f} needs rectangles 0..{count - 1}")
    if slot in ANIM_RECTS:
        _check_anim_rects(loaded, slot, what)
    if slot == 43:
        _check_vine(loaded, what)
    if slot == 45:
        _check_throws(loaded, what)
    if slot == 25:
        _check_bubble_sizes(loaded, what)
    if slot == 56:
        _check_field(loaded, what)


def _aframe_rect(loaded, af, k):
    """Rectangle k of the frame an animation frame shows, as the game reads it with the
    animation frame's flip and offset."""
    x, y, w, h = loaded.frames[af.frame].rects[k]
    if af.flags & 1:
        x = -(x + w)
    if af.flags & 2:
        y = -(y + h)
    return x + af.x, y + af.y, w, h


def _check_anim_rects(loaded, slot, what):
    anims, count = ANIM_RECTS[slot]
    for a in anims:
        for n, af in enumerate(loaded.anims[a]):
            if af.frame >= len(loaded.frames) or len(loaded.frames[af.frame].rects) < count:
                raise ContentError(f"{what}: animation {a} step {n} shows a frame without "
                                   f"rectangles 0..{count - 1}")


def _check_vine(loaded, what):
    height = loaded.bounds[1][3]
    for a in (0, 1, 2):
        for af in loaded.anims[a]:
            if _aframe_rect(loaded, af, 0)[1] != height:
                raise ContentError(f"{what}: animation {a} must hang the cluster at the vine's "
                                   f"height ({height} px, rectangle 0)")


def _check_throws(loaded, what):
    for a, past in THROWS.items():
        if not any(past(_aframe_rect(loaded, af, 0)[0]) for af in loaded.anims[a]):
            raise ContentError(f"{what}: the throw of animation {a} never swings the hand "
                               "(rectangle 0) past the figure, so a caught bubble would stay held")


def _centred_within(box, size):
    x, y, w, h = box
    half = size // 2
    return -half <= x and x + w <= half and -half <= y and y + h <= half


def _check_bubble_sizes(loaded, what):
    for f in range(7):
        x, y, w, h = loaded.bounds[f]
        if not CELL_WIDTH - 2 <= w <= CELL_WIDTH + 4 or abs(2 * x + w) > 2 or abs(2 * y + h) > 2:
            raise ContentError(f"{what}: frame {f} is {w}x{h} at ({x}, {y}); a bubble is about "
                               f"{CELL_WIDTH} px across, centred on its cell")
    for f in BUBBLE_KIND_FRAMES:
        if not _centred_within(loaded.bounds[f], BUBBLE_BOX):
            raise ContentError(f"{what}: frame {f} ({loaded.bounds[f]}) reaches beyond its cell")
    for f in BIG_FRAMES:
        if not _centred_within(loaded.bounds[f], BIG_BOX):
            raise ContentError(f"{what}: big frame {f} ({loaded.bounds[f]}) is too large")


def _check_field(loaded, what):
    rects = loaded.frames[1].rects
    ceiling = rects[0][3]
    left, right = rects[5][2], rects[6][2]
    if not 0 <= ceiling <= 200:
        raise ContentError(f"{what}: rectangle 0 gives a field top of {ceiling} px")
    room = SCREEN_WIDTH - (left + 18) - (right + 18)
    if left < 0 or right < 0 or room < (MIN_COLUMNS - 1) * CELL_WIDTH + CELL_WIDTH // 2:
        raise ContentError(f"{what}: margins {left} and {right} leave room for fewer than "
                           f"{MIN_COLUMNS} bubbles in a row")


def check(archive, constants):
    """Checks every board sprite slot of a built archive (a readers.Archive)."""
    for slot in SLOTS:
        loaded, what = _load(archive, constants, slot)
        check_slot(loaded, slot, what)
