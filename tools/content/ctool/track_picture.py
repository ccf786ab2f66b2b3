"""Pictures of the tracks of level type 8, drawn from the level sources: the play area with its
walls and dead line, the track the chain travels (straight moves and quarter turns of radius
half a unit, 111 px a unit), its start and the chain's bubbles where the level starts them, a
third of a unit apart. For a level designer to see a track without playing it.

    python3 -m ctool.track_picture --out pictures/ [--content content]

(run from tools/content); one PNG per track level, named world<w>_level<i>.png.
"""

import argparse
import math
import os
import sys
import tomllib

from PIL import Image, ImageDraw

from .sources import level_text, levels

UNIT = levels.TRACK_UNIT
COLOURS = [(229, 50, 61), (47, 99, 224), (53, 180, 74), (245, 200, 30), (154, 69, 212),
           (245, 124, 26), (34, 195, 216)]


def move_point(code, d):
    """The offset (track units) after distance d (units) along move code, as the game's curves
    give it: straight moves along +x, +y, -x, -y, quarter turns of radius 1/2 for 4..11."""
    a = 2 * d
    c, s = math.cos(a), math.sin(a)
    table = {0: (d, 0), 1: (0, d), 2: (-d, 0), 3: (0, -d),
             4: ((1 - c) / 2, -s / 2), 5: (s / 2, (1 - c) / 2), 6: ((c - 1) / 2, s / 2),
             7: (-s / 2, (c - 1) / 2), 8: (-s / 2, (1 - c) / 2), 9: ((1 - c) / 2, s / 2),
             10: (s / 2, (c - 1) / 2), 11: ((c - 1) / 2, -s / 2)}
    return table.get(code, (0, 0))


def move_length(code):
    return 1.0 if 0 <= code < 4 else math.pi / 4


def track_points(moves, step=1 / 32):
    """Points (units from the start) along the whole track."""
    x = y = 0.0
    out = [(0.0, 0.0)]
    for code in moves:
        n = max(1, int(move_length(code) / step))
        for k in range(1, n + 1):
            dx, dy = move_point(code, move_length(code) * k / n)
            out.append((x + dx, y + dy))
        dx, dy = move_point(code, move_length(code))
        x, y = x + dx, y + dy
    return out


def point_at(moves, p):
    """The offset (units) of track position p (units), round the loop."""
    total = sum(move_length(c) for c in moves)
    p %= total
    x = y = 0.0
    for code in moves:
        length = move_length(code)
        if p < length:
            dx, dy = move_point(code, p)
            return x + dx, y + dy
        dx, dy = move_point(code, length)
        x, y, p = x + dx, y + dy, p - length
    return x, y


def draw_track(block, title=""):
    """The picture (RGB, the 480 x 640 play area) of a track level's block."""
    w, h = levels.PLAY_WIDTH, levels.PLAY_HEIGHT
    img = Image.new("RGB", (w, h), (24, 34, 56))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, levels.WALL_LEFT - 1, h], fill=(60, 60, 80))
    d.rectangle([levels.WALL_RIGHT + 1, 0, w, h], fill=(60, 60, 80))
    d.rectangle([0, 0, w, levels.CEILING_Y], fill=(60, 60, 80))
    d.line([0, levels.DEAD_LINE_Y, w, levels.DEAD_LINE_Y], fill=(200, 60, 60), width=2)
    ox, oy = block.x * w / 1000, block.y * h / 1000
    if block.moves:
        pts = [(ox + x * UNIT, oy + y * UNIT) for x, y in track_points(block.moves)]
        d.line(pts, fill=(160, 170, 190), width=5, joint="curve")
        for i, (kind, _flags) in enumerate(block.chain):
            x, y = point_at(block.moves, i / 3)
            cx, cy = ox + x * UNIT, oy + y * UNIT
            rgb = COLOURS[kind] if 0 <= kind < 7 else (200, 200, 200)
            d.ellipse([cx - 18, cy - 18, cx + 18, cy + 18], fill=rgb, outline=(20, 20, 20))
    d.ellipse([ox - 5, oy - 5, ox + 5, oy + 5], fill=(255, 255, 255))
    if title:
        d.text((levels.WALL_LEFT + 6, 8), title, fill=(255, 255, 255))
    return img


def write_pictures(content_dir, out_dir):
    """Writes a picture of every track level; answers the paths written."""
    with open(os.path.join(content_dir, "levels", "levels.toml"), "rb") as f:
        manifest = tomllib.load(f)
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for w, name in enumerate(manifest["worlds"]):
        path = os.path.join(content_dir, name)
        with open(path, encoding="utf-8") as f:
            world = level_text.parse_world(f.read(), path)
        for i, (level, _line) in enumerate(world.levels):
            if level.type != 8:
                continue
            out = os.path.join(out_dir, f"world{w:02d}_level{i:02d}.png")
            draw_track(level.block, f"world {w} level {i} \"{level.name}\"").save(out)
            written.append(out)
    return written


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--content", default=os.path.join(here, "..", "..", "..", "content"))
    args = parser.parse_args(argv)
    for path in write_pictures(os.path.normpath(args.content), args.out):
        print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
