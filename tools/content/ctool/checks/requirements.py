"""What the game's code needs of its content: fixed constants, names, ids, counts and sizes.

These checks run on the finished archive, read back with the game's reading rules, so a
content edit that the game could not live with stops the build.
"""

import struct

from . import board_checks
from ..art import font
from ..errors import ContentError
from ..formats import png, readers, sprite, typed_array, wav
from ..formats.archive import check_entry_name
from ..formats.pack import archive_name, part_resource_name
from ..formats.text_rules import FontMetrics

# The highest string constant the game refers to is #352.
MIN_CONSTANTS = 353

# Constants whose text the code relies on exactly.
FIXED_CONSTANTS = {
    46: "",        # the empty text composed texts start from
    47: "\n",      # the line separator the text wrapper inserts
    233: "0",      # zero pad of times and digit groups below 10
    303: "00",     # zero pad of digit groups below 10
    351: "true",   # Boolean.toString
    352: "false",
}
ENCODING_CONSTANT = 265      # must name UTF-8 for the runtime's decoder dispatch
PART_SUFFIX_CONSTANT = 301   # part k of pack N is N + suffix + k
WAV_MARKER_CONSTANT = 112    # looked for in the first 24 bytes of every sound
APP_KEY_CONSTANT = 270       # key of the property shown in the scrolling text
# Pieces of record-store file names: prefix, extension, record separator, store names.
FILE_NAME_CONSTANTS = (50, 51, 53, 157, 160)
NON_EMPTY_FILE_NAME_CONSTANTS = (51, 157, 160)

# Every constant that names a resource pack.
PACK_CONSTANTS = tuple(range(0, 12)) + (62, 64, 65, 66, 67, 70, 75, 79, 84, 87, 91, 95, 100, 115,
                                        132, 136, 202, 229, 259, 260, 261, 264, 266, 267, 268, 269)

TEXT_PACK_CONSTANT = 268
# Text ids run up to 762 (the note of a level that cannot be played), and the game does not
# check ids against the count.
MIN_TEXTS = 763
# Every text id the game names, as inclusive ranges.
REQUIRED_TEXT_RANGES = (
    (6, 7), (28, 29), (34, 35), (38, 39), (41, 41), (43, 43), (50, 50), (60, 60), (62, 62),
    (64, 72), (74, 74), (78, 78), (80, 173), (182, 188), (191, 202), (206, 207), (209, 228),
    (230, 230), (240, 250), (291, 291), (293, 295), (304, 407), (485, 485), (615, 630),
    (632, 724), (726, 727), (729, 744), (746, 762),
)

SOUND_PACK_CONSTANT = 91
SOUND_COUNT = 38
MUSIC_COUNT = 13            # sound ids below 13 are music
# All 38 sounds are prefetched at start-up and their bytes stay in the 15 MB buffer heap
# next to the sprites, so together they are held to a fifth of it.
SOUND_BUDGET = 3 * 1024 * 1024

BACKDROP_PACK_CONSTANT = 267
FONT_PACK_CONSTANT = 269
FONT_COUNT = 3               # entries 1 to 3, after the character map in entry 0
FONT_PALETTES = 2            # the fonts are loaded with palettes 0 and 1
# Characters the game draws besides those of its texts: numbers and their separators, the
# underline glyph and the space.
DRAWN_CHARS = "0123456789,.:%+-/ _"
SCREEN_SIZE = (480, 800)

_FILE_NAME_CHARS = set("abcdefghijklmnopqrstuvwxyz0123456789._-")


def required_text_ids():
    for lo, hi in REQUIRED_TEXT_RANGES:
        yield from range(lo, hi + 1)


def _check_constants(constants):
    if len(constants) < MIN_CONSTANTS:
        raise ContentError(f"constants: {len(constants)} constants, the game uses numbers up to "
                           f"{MIN_CONSTANTS - 1}")
    for number, value in FIXED_CONSTANTS.items():
        if constants[number] != value:
            raise ContentError(f"string constant #{number} must be {value!r}, not {constants[number]!r}")
    encoding = constants[ENCODING_CONSTANT].lower()
    if not ("utf-8".startswith(encoding) or "utf8".startswith(encoding)):
        raise ContentError(f"string constant #{ENCODING_CONSTANT} must name UTF-8, "
                           f"not {constants[ENCODING_CONSTANT]!r}")
    for number in FILE_NAME_CONSTANTS:
        value = constants[number]
        if set(value) - _FILE_NAME_CHARS:
            raise ContentError(f"string constant #{number} ({value!r}) is part of a file name: "
                               "only a-z, 0-9, '.', '_' and '-' are allowed")
    for number in NON_EMPTY_FILE_NAME_CONSTANTS:
        if not constants[number]:
            raise ContentError(f"string constant #{number} must not be empty")
    if constants[157] == constants[160]:
        raise ContentError("string constants #157 and #160 name the same record store")
    suffix = constants[PART_SUFFIX_CONSTANT]
    if not suffix:
        raise ContentError(f"string constant #{PART_SUFFIX_CONSTANT} (part suffix) must not be empty")
    names = {}
    for number in PACK_CONSTANTS:
        for part in (0, 1):
            name = archive_name(part_resource_name(constants[number], suffix, part))
            check_entry_name(name, f"string constant #{number} (pack name, part {part})")
        key = archive_name(constants[number]).lower()
        if key in names:
            raise ContentError(f"string constants #{names[key]} and #{number} name the same pack")
        names[key] = number


def check_constants(constants):
    """The checks of the constant table alone: the level packs take their names from it before
    the archive exists."""
    _check_constants(constants)


def _check_texts(archive, constants):
    pack = readers.Pack(archive, constants[TEXT_PACK_CONSTANT], constants[PART_SUFFIX_CONSTANT])
    texts = readers.read_text_pack(pack.entry(0))
    if len(texts) < MIN_TEXTS:
        raise ContentError(f"text pack: {len(texts)} texts, the game uses ids up to {MIN_TEXTS - 1}")
    for text_id in required_text_ids():
        if not texts[text_id]:
            raise ContentError(f"text {text_id}: the game shows this text, but it is empty")


def _check_sounds(archive, constants):
    pack = readers.Pack(archive, constants[SOUND_PACK_CONSTANT], constants[PART_SUFFIX_CONSTANT])
    if pack.count != SOUND_COUNT:
        raise ContentError(f"sound pack: {pack.count} entries, the game loads {SOUND_COUNT}")
    marker = constants[WAV_MARKER_CONSTANT].encode("latin-1")
    total = 0
    for sound_id in range(SOUND_COUNT):
        what = f"sound {sound_id}"
        data = pack.entry(sound_id)
        fields = wav.parse_header(data, what)
        if marker not in data[:24]:
            raise ContentError(f"{what}: the first 24 bytes lack {marker!r} (string constant "
                               f"#{WAV_MARKER_CONSTANT}), so it would not be typed as WAV")
        if fields["format"] != 1 or fields["data_size"] != len(data) - wav.HEADER_SIZE:
            raise ContentError(f"{what}: not a canonical PCM WAV")
        if (fields["rate"] // 1000) * fields["channels"] * fields["bits"] // 8 == 0:
            raise ContentError(f"{what}: the player would find no bytes per millisecond")
        total += len(data)
    if total > SOUND_BUDGET:
        raise ContentError(f"sound pack: {total} bytes of sounds, more than the {SOUND_BUDGET} "
                           "the game can keep loaded")


def _check_backdrop(archive, constants):
    pack = readers.Pack(archive, constants[BACKDROP_PACK_CONSTANT], constants[PART_SUFFIX_CONSTANT])
    width, height, colour_type = png.check_chunks(pack.entry(0), "splash backdrop")
    if (width, height) != SCREEN_SIZE:
        raise ContentError(f"splash backdrop: {width}x{height}, the screen is "
                           f"{SCREEN_SIZE[0]}x{SCREEN_SIZE[1]}")
    if colour_type not in (2, 3):
        raise ContentError("splash backdrop: must be an opaque RGB or palette PNG")


def drawn_characters(text):
    """The characters of a game text that reach the font as glyphs (control sequences left out:
    a backslash and its follower, codes 1 and 2 and their follower, other codes below 32)."""
    out = set()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" or c in "\x01\x02":
            i += 2
            continue
        if ord(c) >= 32:
            out.add(c)
        i += 1
    return out


def _check_fonts(archive, constants):
    pack = readers.Pack(archive, constants[FONT_PACK_CONSTANT], constants[PART_SUFFIX_CONSTANT])
    if pack.count < 1 + FONT_COUNT:
        raise ContentError(f"font pack: {pack.count} entries, the game reads the character map "
                           f"and {FONT_COUNT} fonts")
    node, _ = readers.read_typed_array(pack.entry(0), 0, "font character map")
    if not isinstance(node, typed_array.Array) or node.kind != typed_array.KIND_SHORT:
        raise ContentError("font pack: entry 0 is not a short[] character map")
    lookup = font.read_charmap(list(node.values), "font character map")
    texts = readers.read_text_pack(readers.Pack(archive, constants[TEXT_PACK_CONSTANT],
                                                constants[PART_SUFFIX_CONSTANT]).entry(0))
    needed = set(DRAWN_CHARS)
    for text in texts:
        needed |= drawn_characters(text or "")
    frame_counts = set()
    for entry in range(1, 1 + FONT_COUNT):
        what = f"font in entry {entry}"
        loaded = sprite.read(pack.entry(entry), what)
        if not FONT_PALETTES <= len(loaded.palettes) <= font.MAX_FONT_PALETTES:
            raise ContentError(f"{what}: {len(loaded.palettes)} palettes, the game needs "
                               f"{FONT_PALETTES} and adds one")
        if not loaded.frames or len(loaded.frames[0].modules) < 3:
            raise ContentError(f"{what}: frame 0 is not a metrics frame")
        frame_counts.add(len(loaded.frames))
        for c in sorted(needed):
            frame = lookup(ord(c))
            if frame == font.FALLBACK_FRAME or not 0 <= frame < len(loaded.frames) or \
                    not loaded.frames[frame].modules:
                raise ContentError(f"{what}: no glyph for {c!r}, which the game draws")
    if len(frame_counts) != 1:
        raise ContentError("font pack: the fonts do not share one glyph numbering")


# ---- texts in their boxes ----

LAYOUT_PACK_CONSTANT = 70
LAYOUT_TEXT = 6
# Font sprite slot -> entry of the font pack.
FONT_ENTRY_OF_SLOT = {3: 3, 4: 1, 5: 2}
BODY_FONT_SLOT = 3
CAROUSEL_FONT_SLOT = 5
CAROUSEL_SPRITE = (65, 6)       # pack constant, entry: the carousel's items (sprite slot 20)
CAROUSEL_ONE_LINE_ANIM = 1      # its first frame's rectangle 1 is the label's box

# Texts painted into text elements of layout screens: (what, screen, the element's place among
# the screen's text elements, text ids).
LAYOUT_TEXTS = (
    ("loading level tip heading", 17, 1, range(86, 114, 2)),
    ("loading level tip", 17, 2, range(87, 114, 2)),
    ("loading tips heading", 19, 1, (761,)),
    ("loading tip", 19, 2, range(746, 761)),
    ("level tip heading", 18, 2, range(86, 114, 2)),
    ("level tip", 18, 3, range(87, 114, 2)),
    ("help heading", 16, 2, range(114, 174, 2)),
    ("help page", 16, 3, range(115, 174, 2)),
    ("gallery title", 13, 1, (636, 689)),
    ("award name", 13, 2, range(637, 662)),
    ("award description", 13, 3, range(662, 687)),
    ("treasure name", 13, 2, range(690, 705)),
    ("treasure description", 13, 3, range(705, 720)),
    # The character choice names the selected cell under the grid: a character, or how a
    # locked one is won.
    ("character choice", 11, 1, (632, 633, 634, 635, 50)),
)

# The labels of the carousel menus: main, pause, options (with each toggle's counterpart),
# extra menu and level-map menu.
CAROUSEL_LABELS = (209, 60, 62, 74, 64, 67, 210, 211, 225, 224, 186, 185, 184, 183, 191, 192, 65,
                   66, 182, 70, 71, 228, 636, 68)

# The statistics lines: name at x 44, value right-aligned at x 436, in the body font; per line
# the name, whether it is indented, and the widest value it can show.
STATS_NAME_X, STATS_VALUE_RIGHT, STATS_GAP = 44, 436, 16
STATS_LINES = (
    (732, False, ""), (721, True, "9,999,999"), (722, True, "9,999,999"), (734, False, "99999"),
    (240, False, "99999"), (241, False, "999:59"), (230, False, "100%"), (242, False, "8/8"),
    (243, False, "25/25"), (244, False, "15/15"), (245, False, "99:59"), (246, False, "99:59"),
    (71, False, ""), (247, True, "9999"), (248, True, "30"), (70, False, ""),
    (249, True, "99:59"), (250, True, "99"),
)
STATS_INDENT_CONSTANT = 187

# Question boxes wrap their text in the box (screen width - 60, less 40 of margins) and grow
# with it; a question longer than this many lines crowds its buttons.
QUESTION_TEXTS = (28, 39, 41, 201, 212, 213, 214, 226)
QUESTION_WIDTH = 480 - 60 - 40
QUESTION_LINES = 4


def _layout_records(data, what):
    """The elements of a layout entry, each [type, x, y, parameters...]."""
    out, pos = [], 0
    while pos < len(data):
        if pos + 10 > len(data):
            raise ContentError(f"{what}: a record is cut off")
        t, _, x, y, n = struct.unpack_from("<5h", data, pos)
        if n < 0 or pos + 10 + 2 * n > len(data):
            raise ContentError(f"{what}: a record's parameters are cut off")
        out.append([t, x, y, *struct.unpack_from(f"<{n}h", data, pos + 10)])
        pos += 10 + 2 * n
    return out


def _check_box(metrics, text, box, what):
    """A text element's box (w, h, wrapped) holds the text: every line within the width and no
    more lines than the height holds (a wrapped page draws only those, a single line draws its
    own line breaks)."""
    w, h, wrapped = box
    if wrapped:
        lines = metrics.wrap(text, w)
        most = h // metrics.step
        fits = len(lines) <= most
        room = f"{most} lines"
    else:
        lines = metrics.lines(text)
        fits = metrics.height(len(lines)) <= h
        room = f"{h} px of height"
    for line, width in lines:
        if width > w:
            raise ContentError(f"{what}: '{line}' is {width} px wide, its box {w} px")
    if not fits:
        raise ContentError(f"{what}: {len(lines)} lines do not fit the box's {room}")


def check_text_boxes(archive, constants, texts=None):
    """Every text drawn into a box of a fixed size fits it in the font it is drawn in (texts:
    the game texts by id, read from the archive when not given)."""
    suffix = constants[PART_SUFFIX_CONSTANT]
    if texts is None:
        texts = readers.read_text_pack(readers.Pack(archive, constants[TEXT_PACK_CONSTANT],
                                                    suffix).entry(0))
    fonts = readers.Pack(archive, constants[FONT_PACK_CONSTANT], suffix)
    node, _ = readers.read_typed_array(fonts.entry(0), 0, "font character map")
    lookup = font.read_charmap(list(node.values), "font character map")
    metrics = {slot: FontMetrics.of_font(sprite.read(fonts.entry(entry), f"font {entry}"), lookup)
               for slot, entry in FONT_ENTRY_OF_SLOT.items()}
    layouts = readers.Pack(archive, constants[LAYOUT_PACK_CONSTANT], suffix)

    def text_elements(records):
        return [r for r in records if r[0] == LAYOUT_TEXT]

    def check_element(element, ids, what):
        box = (element[4], element[5], element[6] == 1)
        m = metrics.get(element[7] + 3)
        if m is None:
            raise ContentError(f"{what}: font slot {element[7] + 3} is not a font")
        for text_id in ids:
            _check_box(m, texts[text_id] or "", box, f"text {text_id} ({what})")

    for what, screen, place, ids in LAYOUT_TEXTS:
        elements = text_elements(_layout_records(layouts.entry(screen), f"layout screen {screen}"))
        if place >= len(elements):
            raise ContentError(f"layout screen {screen}: no text element {place} for the {what}")
        check_element(elements[place], ids, what)

    carousel = sprite.read(readers.Pack(archive, constants[CAROUSEL_SPRITE[0]], suffix)
                           .entry(CAROUSEL_SPRITE[1]), "carousel items")
    frame = carousel.frames[carousel.anims[CAROUSEL_ONE_LINE_ANIM][0].frame]
    label_w = frame.rects[1][2]
    for text_id in CAROUSEL_LABELS:
        lines = metrics[CAROUSEL_FONT_SLOT].wrap(texts[text_id] or "", label_w)
        if len(lines) != 1:
            raise ContentError(f"text {text_id} (menu label): takes {len(lines)} lines of the "
                               f"{label_w} px label")

    body = metrics[BODY_FONT_SLOT]
    indent = body.lines(constants[STATS_INDENT_CONSTANT])[0][1]
    for text_id, indented, value in STATS_LINES:
        width = body.lines(texts[text_id] or "")[0][1] + (indent if indented else 0)
        room = STATS_VALUE_RIGHT - STATS_NAME_X - body.lines(value)[0][1] - (STATS_GAP if value else 0)
        if width > room:
            raise ContentError(f"text {text_id} (statistics line): {width} px, the line leaves "
                               f"{room} px beside a value like '{value}'")

    for text_id in QUESTION_TEXTS:
        lines = body.wrap(texts[text_id] or "", QUESTION_WIDTH)
        if len(lines) > QUESTION_LINES or any(w > QUESTION_WIDTH for _, w in lines):
            raise ContentError(f"text {text_id} (question): {len(lines)} lines in the box, "
                               f"at most {QUESTION_LINES} of {QUESTION_WIDTH} px")


def check(archive):
    """Checks a built archive (a readers.Archive) against everything the game needs of it."""
    data = archive.open("/constants.bin")
    if data is None:
        raise ContentError("data.bar: no constants.bin")
    constants = readers.read_constants(data)
    _check_constants(constants)
    jad = archive.open("app.jad")
    if jad is None:
        raise ContentError("data.bar: no app.jad")
    key = constants[APP_KEY_CONSTANT]
    if key not in readers.read_properties(jad):
        raise ContentError(f"app.jad: no property '{key}' (string constant #{APP_KEY_CONSTANT}), "
                           "which the scrolling text shows")
    _check_texts(archive, constants)
    _check_sounds(archive, constants)
    _check_backdrop(archive, constants)
    _check_fonts(archive, constants)
    check_text_boxes(archive, constants)
    board_checks.check(archive, constants)

