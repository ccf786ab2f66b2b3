"""Image modules cut around their clear holes, and identical pieces stored once.

The game builds a 16-bit Image for every image module of a sprite it loads with images, so a
module costs two bytes for each pixel of its rectangle, clear pixels included. A picture with a
large clear hole (a ring of light around a spot, a frame around an empty middle) is therefore
stored as the pieces around its largest clear rectangle: the rows above and below it at full
width, the columns left and right of it beside it, each cropped to what it shows and cut again
when it has a hole of its own. A piece that holds the same pixels as another is stored once and
placed twice. Nothing drawn changes: every shown pixel keeps its palette index and its place.

Only modules placed without a transform are cut (the pieces' places are plain offsets), and
only while the sprite's module count stays within what a frame module's 8-bit reference holds.
"""

from ..formats import sprite

# A hole is cut out when it holds at least this many pixels and this share of the module.
MIN_HOLE_PIXELS = 2048
MIN_HOLE_SHARE = 0.2
MAX_DEPTH = 3
MAX_MODULES = 256


def _bbox(px, w, x0, y0, x1, y1):
    """The smallest rectangle inside (x0, y0)-(x1, y1) that holds every shown pixel, or None."""
    top = bottom = left = right = None
    for y in range(y0, y1):
        row = px[y * w + x0:y * w + x1]
        if not any(row):
            continue
        if top is None:
            top = y
        bottom = y + 1
        first = next(i for i, v in enumerate(row) if v)
        last = len(row) - next(i for i, v in enumerate(reversed(row)) if v)
        left = x0 + first if left is None else min(left, x0 + first)
        right = x0 + last if right is None else max(right, x0 + last)
    return None if top is None else (left, top, right, bottom)


def _largest_hole(px, w, rect):
    """The largest rectangle of clear pixels inside rect, as (x0, y0, x1, y1) and its area."""
    x0, y0, x1, y1 = rect
    width = x1 - x0
    heights = [0] * width
    best = (0, None)
    for y in range(y0, y1):
        base = y * w + x0
        for i in range(width):
            heights[i] = heights[i] + 1 if px[base + i] == 0 else 0
        # The largest rectangle under the histogram of this row.
        stack = []
        for i in range(width + 1):
            h = heights[i] if i < width else 0
            start = i
            while stack and stack[-1][1] >= h:
                start, sh = stack.pop()
                area = sh * (i - start)
                if area > best[0]:
                    best = (area, (x0 + start, y + 1 - sh, x0 + i, y + 1))
            stack.append((start, h))
    return best[1], best[0]


def _pieces(px, w, rect, depth):
    """The rectangles that together hold every shown pixel of rect (already cropped)."""
    x0, y0, x1, y1 = rect
    area = (x1 - x0) * (y1 - y0)
    if depth >= MAX_DEPTH or area < 2 * MIN_HOLE_PIXELS:
        return [rect]
    clear = sum(1 for y in range(y0, y1) for v in px[y * w + x0:y * w + x1] if v == 0)
    if clear < max(MIN_HOLE_PIXELS, MIN_HOLE_SHARE * area):
        return [rect]
    hole, hole_area = _largest_hole(px, w, rect)
    if not hole or hole_area < max(MIN_HOLE_PIXELS, MIN_HOLE_SHARE * area):
        return [rect]
    hx0, hy0, hx1, hy1 = hole
    around = [(x0, y0, x1, hy0), (x0, hy1, x1, y1), (x0, hy0, hx0, hy1), (hx1, hy0, x1, hy1)]
    out = []
    for a in around:
        if a[2] <= a[0] or a[3] <= a[1]:
            continue
        box = _bbox(px, w, *a)
        if box:
            out.extend(_pieces(px, w, box, depth + 1))
    return out


def cut_holes(modules, frames):
    """modules and frames with the image modules cut around their holes and equal pieces shared.

    Answers (modules, frames), the same lists when nothing was cut. Module indices change only
    when a module was cut; the order of the modules that stay whole is kept."""
    placed_with_transform = set()
    for f in frames:
        for fm in f.modules:
            if fm.flags:
                placed_with_transform.add(fm.module)
    cuts = {}
    budget = MAX_MODULES - len(modules)
    for m, module in enumerate(modules):
        if module is None or module.kind != "image" or module.alpha or m in placed_with_transform:
            continue
        w, h = module.width, module.height
        rects = _pieces(module.pixels, w, (0, 0, w, h), 0)
        if len(rects) <= 1 or len(rects) - 1 > budget:
            continue
        budget -= len(rects) - 1
        cuts[m] = rects
    if not cuts:
        return modules, frames
    new_modules = []
    shared = {}          # (w, h, pixels) of a piece -> its new index
    placement = {}       # old index -> [(new index, dx, dy)]
    for m, module in enumerate(modules):
        if m not in cuts:
            placement[m] = [(len(new_modules), 0, 0)]
            new_modules.append(module)
            continue
        w = module.width
        parts = []
        for x0, y0, x1, y1 in cuts[m]:
            pixels = tuple(v for y in range(y0, y1) for v in module.pixels[y * w + x0:y * w + x1])
            key = (x1 - x0, y1 - y0, pixels)
            if key not in shared:
                shared[key] = len(new_modules)
                new_modules.append(sprite.Module("image", x1 - x0, y1 - y0, pixels=pixels))
            parts.append((shared[key], x0, y0))
        placement[m] = parts
    new_frames = []
    for f in frames:
        fms = []
        for fm in f.modules:
            for index, dx, dy in placement[fm.module]:
                fms.append(sprite.FrameModule(index, fm.x + dx, fm.y + dy, fm.flags))
        new_frames.append(sprite.Frame(fms, list(f.rects)))
    return new_modules, new_frames
