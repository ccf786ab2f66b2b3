"""The layout pack: entry 0 the templates, entries 1 to 19 the screens, written from one schema
(content/layouts/layouts.toml) and checked against what the game's screens read.

A record is type, reserved 0, x, y, n, then n parameters, all signed 16-bit little-endian.
Elements are given in the source as [type, x, y, p3, p4, ...] (the parameters by their array
index in the game, starting at 3). Level-map screens and the grid select's entries are
generated from their short descriptions."""
import struct

from . import map_layouts
from ..errors import ContentError

ANIMATED = {5, 11, 23}
MAIN_TYPES = {3, 10, 12, 13, 14, 16, 19, 20, 22, 24, 25}
TEXT = 6
ITEM = 4
SCREENS = 19
MAP_NODES = 14
GRID_ENTRIES = 30
# Sprite slots an animated element may name ([4] + 9) and fonts a text may use ([7] + 3).
SPRITE_SLOTS = range(9, 63)
FONT_SLOTS = range(3, 6)


def record(element, what):
    if not isinstance(element, list) or len(element) < 3 or \
            not all(isinstance(v, int) and not isinstance(v, bool) for v in element):
        raise ContentError(f"{what}: an element is [type, x, y, parameters...] in whole numbers")
    for v in element:
        if not -32768 <= v <= 32767:
            raise ContentError(f"{what}: {v} does not fit a signed 16-bit value")
    t, x, y, *params = element
    return struct.pack(f"<5h{len(params)}h", t, 0, x, y, len(params), *params)


def _check_element(e, what, in_template):
    t, params = e[0], e[3:]
    if t in ANIMATED:
        if in_template and t != 5:
            raise ContentError(f"{what}: type {t} has no player slot in a template")
        if len(params) != 5:
            raise ContentError(f"{what}: an animated element carries exactly five parameters, not {len(params)}")
        if params[1] + 9 not in SPRITE_SLOTS:
            raise ContentError(f"{what}: sprite slot {params[1] + 9} is outside 9..62")
    if t == TEXT:
        if len(params) != 8:
            raise ContentError(f"{what}: a text element carries eight parameters")
        if params[4] + 3 not in FONT_SLOTS:
            raise ContentError(f"{what}: font slot {params[4] + 3} is outside 3..5")
    if t in MAIN_TYPES and len(params) < 10:
        raise ContentError(f"{what}: a main element carries at least ten parameters")
    if t == 10 and len(params) < 12:
        raise ContentError(f"{what}: the level map's main element carries twelve parameters")


def _level_map(defn, world, what):
    """The elements of a level-map screen: pages, main element, 14 nodes, title."""
    if "route" in defn:
        return map_layouts.elements(defn, world, what)
    w, h = defn.get("pages", [1, 1])
    elements = []
    for p in range(w * h):
        px, py = (p % w) * 480, (p // w) * 800
        elements.append([5, px, py, -1, 1 if world % 2 == 0 else 2, p, 0, 0])
    elements.append([10, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, h, w])
    nodes = defn.get("nodes") or [(120 + 240 * (k % 2), 740 - 50 * k, k % 5) for k in range(MAP_NODES)]
    if len(nodes) != MAP_NODES:
        raise ContentError(f"{what}: a level map has {MAP_NODES} nodes, not {len(nodes)}")
    for k, (x, y, kind) in enumerate(nodes):
        back = -1 if k == 0 else 0
        fwd = -1 if k == MAP_NODES - 1 else 1
        up = k - 1 if k > 0 else (-2 if world > 0 else -1)
        down = k + 1 if k < MAP_NODES - 1 else (14 if world < 7 else -1)
        elements.append([4, x, y, 0, 0, back, fwd, up, down, -1, -1, kind])
    elements.append([6, 40, 70, 0, 400, 50, 0, 1, 0, 1, 1])
    return elements


def _grid_select(defn):
    elements = [[22, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0]]
    for i in range(GRID_ENTRIES):
        c, r = i % 5, (i // 5) % 3
        page = i // 15
        elements.append([4, 44 + 80 * c + 37 + 480 * page, 136 + 135 * r + 47, 0, 0, 0, 0, 0, 0, 0, 0, i % 5])
    elements += defn.get("elements", [])
    return elements


def screens_of(defn, what):
    """[elements of entry 0 (templates), of screen 1, ..., of screen 19]."""
    templates = []
    for k, t in enumerate(defn.get("template", [])):
        els = t.get("elements", [])
        if not els or els[0][0] != 1:
            raise ContentError(f"{what} template {k}: begins with its type-1 record")
        templates += els
    screens = []
    for s in range(1, SCREENS + 1):
        sd = defn.get("screen", {}).get(str(s))
        sw = f"{what} screen {s}"
        if sd is None:
            raise ContentError(f"{sw}: missing")
        if "level_map" in sd:
            els = _level_map(sd["level_map"], s - 2, sw)
        elif "grid_select" in sd:
            els = _grid_select(sd["grid_select"])
        else:
            els = sd.get("elements", [])
        screens.append(els)
    maps = {}
    for s in range(1, SCREENS + 1):
        level_map = defn["screen"][str(s)].get("level_map", {})
        if "route" in level_map:
            maps[s - 2] = level_map
    map_layouts.check_pictures(maps, what)
    return templates, screens


# What the game draws over the screens at fixed places, which no text element may run under:
# the soft keys in the screen's bottom corners (76 pixels square, standing on the foot), the
# page arrows (sprite slot 31, centred on their element, BUTTON_HALF each way) and, on the
# loading screens with a tip, the blinking prompt to go on (centred 116 pixels over the foot,
# PROMPT_HALF_W x PROMPT_HALF_H each way).
SCREEN_W, SCREEN_H = 480, 800
SOFT_KEYS = [(0, SCREEN_H - 78, 76, 78), (SCREEN_W - 76, SCREEN_H - 78, 76, 78)]
PAGE_ARROW_SLOT, BUTTON_HALF = 31, 32
PROMPT_SCREENS = (17, 19)
PROMPT_HALF_W, PROMPT_HALF_H = 160, 18
PROMPT = (SCREEN_W // 2 - PROMPT_HALF_W, SCREEN_H - 116 - PROMPT_HALF_H, 2 * PROMPT_HALF_W,
          2 * PROMPT_HALF_H)


def _meets(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def check_clear_of_buttons(screen, els, what):
    """No text element of the screen runs under a soft key, a page arrow or the prompt."""
    covers = [("a soft key", r) for r in SOFT_KEYS]
    covers += [("a page arrow", (e[1] - BUTTON_HALF, e[2] - BUTTON_HALF, 2 * BUTTON_HALF, 2 * BUTTON_HALF))
               for e in els if e[0] == 5 and e[4] + 9 == PAGE_ARROW_SLOT]
    if screen in PROMPT_SCREENS:
        covers.append(("the prompt to go on", PROMPT))
    for i, e in enumerate(els, start=1):
        if e[0] != TEXT:
            continue
        box = (e[1], e[2], e[4], e[5])
        for name, r in covers:
            if _meets(box, r):
                raise ContentError(f"{what}: text element {i} {box} runs under {name} {r}")


def _main_index(elements):
    idx = -1
    for i, e in enumerate(elements, start=1):
        if e[0] in MAIN_TYPES:
            idx = i
    return idx


def check(defn, templates, screens, what):
    """The rules the screens rely on."""
    for i, e in enumerate(templates):
        record(e, f"{what} template element {i}")
        _check_element(e, f"{what} template element {i}", True)
    for s, els in enumerate(screens, start=1):
        sw = f"{what} screen {s}"
        for i, e in enumerate(els, start=1):
            record(e, f"{sw} element {i}")
            _check_element(e, f"{sw} element {i}", False)
        main = _main_index(els)
        if main < 0:
            raise ContentError(f"{sw}: every opened screen has a main element")
        want = defn.get("screen", {}).get(str(s), {}).get("main_type")
        if want is not None and els[main - 1][0] != want:
            raise ContentError(f"{sw}: the main element is of type {els[main - 1][0]}, not {want}")
        texts = [i for i, e in enumerate(els, start=1) if e[0] == TEXT]
        need_texts = defn.get("screen", {}).get(str(s), {}).get("texts", 0)
        if len(texts) < need_texts:
            raise ContentError(f"{sw}: needs {need_texts} text elements, has {len(texts)}")
        for idx, t in defn.get("screen", {}).get(str(s), {}).get("fixed", {}).items():
            i = int(idx)
            if i > len(els) or els[i - 1][0] != t:
                raise ContentError(f"{sw}: element {i} must be of type {t}")
        check_clear_of_buttons(s, els, sw)
        items = [i for i, e in enumerate(els, start=1) if e[0] == ITEM]
        need_items = defn.get("screen", {}).get(str(s), {}).get("items", 0)
        if need_items:
            run = items[:need_items]
            if len(items) != need_items or run != list(range(items[0], items[0] + need_items)):
                raise ContentError(f"{sw}: needs {need_items} consecutive list items, has {len(items)}")
    if screens[0][_main_index(screens[0]) - 1][0] != 20:
        raise ContentError(f"{what}: screen 1 is the carousel")


def build_layouts(defn, what):
    """[(entry bytes, None)] for entries 0..19."""
    templates, screens = screens_of(defn, what)
    check(defn, templates, screens, what)
    out = [b"".join(record(e, what) for e in templates)]
    out += [b"".join(record(e, what) for e in els) for els in screens]
    return [(data, None) for data in out]
