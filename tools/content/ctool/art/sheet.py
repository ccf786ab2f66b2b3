"""Contact sheets: every frame and every animation step of a sprite, painted from the bytes the
game reads (decoded back through this tool's reader) onto a two-tone backdrop, with labels.
"""

from PIL import Image, ImageDraw, ImageFont

from . import images
from ..formats import sprite

BACKDROP = ((24, 36, 66), (34, 50, 88))


def frame_picture(loaded, frame, palette=0):
    """(RGBA picture, x, y of the frame's origin in it) of one frame of a loaded sprite."""
    pieces = []
    for fm in loaded.frames[frame].modules:
        m = loaded.modules[fm.module]
        if m.kind != "image" or not m.width * m.height:
            continue
        argb = loaded.module_pixels(fm.module, palette) or []
        img = Image.new("RGBA", (m.width, m.height))
        img.putdata([((c >> 16) & 255, (c >> 8) & 255, c & 255, (c >> 24) & 255) for c in argb])
        if fm.flags & 1:
            img = img.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
        if fm.flags & 2:
            img = img.transpose(Image.Transpose.FLIP_TOP_BOTTOM)
        if fm.flags & 4:
            img = img.transpose(Image.Transpose.ROTATE_270)
        pieces.append((img, fm.x, fm.y))
    if not pieces:
        return Image.new("RGBA", (1, 1), (0, 0, 0, 0)), 0, 0
    x0 = min(x for _, x, _ in pieces)
    y0 = min(y for _, _, y in pieces)
    x1 = max(x + i.size[0] for i, x, _ in pieces)
    y1 = max(y + i.size[1] for i, _, y in pieces)
    out = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
    for img, x, y in pieces:
        layer = Image.new("RGBA", out.size, (0, 0, 0, 0))
        layer.paste(img, (x - x0, y - y0))
        out = Image.alpha_composite(out, layer)
    return out, -x0, -y0


def _backdrop(w, h):
    img = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(0, h, 16):
        d.rectangle([0, y, w, y + 16], fill=BACKDROP[(y // 16) % 2] + (255,))
    return img


def _windowed(pic, ox, oy, window, zoom):
    if window:
        x0, y0, x1, y1 = window
        out = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
        out.paste(pic, (-x0 - ox, -y0 - oy))
        pic, ox, oy = out, -x0, -y0
    if zoom != 1:
        pic = pic.resize((pic.size[0] * zoom, pic.size[1] * zoom), Image.Resampling.NEAREST)
        ox, oy = ox * zoom, oy * zoom
    return pic, ox, oy


def contact_sheet(title, data, cell=None, palettes=None, max_width=1400, window=None, zoom=1):
    """A sheet of every frame (labelled with its number) and then every animation's steps of
    the sprite data, in palette 0 (and each palette in palettes for the first frames). window
    (x0, y0, x1, y1) shows only that part of each frame, around its origin; zoom enlarges."""
    loaded = sprite.read(data, title)
    font = ImageFont.truetype(images.find_font("DejaVuSans.ttf", "contact sheet"), 11)
    pics = [_windowed(*frame_picture(loaded, f), window, zoom) for f in range(len(loaded.frames))]
    # cells fit three quarters of the frames; larger ones are shown reduced
    widths = sorted(p.size[0] for p, _, _ in pics)
    heights = sorted(p.size[1] for p, _, _ in pics)
    cw = cell or max(40, min(200, widths[len(widths) * 3 // 4] + 8))
    ch = cell or max(40, min(200, heights[len(heights) * 3 // 4] + 8))
    cols = max(1, max_width // (cw + 4))
    rows_f = (len(pics) + cols - 1) // cols
    # animations flow along the rows, each as its label and its steps side by side
    layout, x, row = [], 0, 0
    for anim in loaded.anims:
        n = max(1, min(cols, len(anim)))
        if x and x + n > cols:
            x, row = 0, row + 1
        layout.append((x, row))
        x += n + (1 if n < cols else 0)
    anim_rows = row + 1 if loaded.anims else 0
    pal_rows = len(palettes or [])
    width = cols * (cw + 4) + 4
    height = 24 + rows_f * (ch + 18) + 20 + (anim_rows + pal_rows) * (ch + 18) + 10
    sheet = _backdrop(width, height)
    d = ImageDraw.Draw(sheet)
    d.text((4, 4), f"{title}: {len(loaded.frames)} frames, {len(loaded.anims)} animations, "
           f"{len(loaded.modules)} modules, {len(loaded.palettes)} palettes", font=font,
           fill=(255, 255, 255, 255))

    def place(pic, ox, oy, x, y):
        # the frame's origin goes to the cell's centre unless the frame would leave the cell
        px = x + cw // 2 - ox if pic.size[0] < cw else x - (pic.size[0] - cw) // 2
        py = y + ch // 2 - oy if pic.size[1] < ch else y
        if px + pic.size[0] > x + cw or px < x:
            px = x + (cw - pic.size[0]) // 2
        if py + pic.size[1] > y + ch or py < y:
            py = y + max(0, (ch - pic.size[1]) // 2)
        if pic.size[0] > cw or pic.size[1] > ch:
            scale = min(cw / pic.size[0], ch / pic.size[1])
            pic = pic.resize((max(1, int(pic.size[0] * scale)), max(1, int(pic.size[1] * scale))),
                             Image.Resampling.LANCZOS)
            px, py = x + (cw - pic.size[0]) // 2, y + (ch - pic.size[1]) // 2
        layer = Image.new("RGBA", sheet.size, (0, 0, 0, 0))
        layer.paste(pic, (px, py))
        return Image.alpha_composite(sheet, layer)

    y = 24
    for f, (pic, ox, oy) in enumerate(pics):
        col, row = f % cols, f // cols
        x, yy = 4 + col * (cw + 4), y + row * (ch + 18)
        sheet = place(pic, ox, oy, x, yy)
        ImageDraw.Draw(sheet).text((x + 2, yy + ch + 2), str(f), font=font, fill=(255, 230, 150, 255))
    y += rows_f * (ch + 18) + 20
    for a, anim in enumerate(loaded.anims):
        ax, ar = layout[a]
        base_x, base_y = 4 + ax * (cw + 4), y + ar * (ch + 18)
        ImageDraw.Draw(sheet).text((base_x, base_y - 14), f"anim {a} ({len(anim)})", font=font,
                                   fill=(200, 230, 255, 255))
        for k, af in enumerate(anim[:cols]):
            pic, ox, oy = pics[af.frame]
            sheet = place(pic, ox - af.x * zoom, oy - af.y * zoom, base_x + k * (cw + 4), base_y)
    y += anim_rows * (ch + 18)
    for p in palettes or []:
        ImageDraw.Draw(sheet).text((4, y - 14), f"palette {p}", font=font, fill=(200, 230, 255, 255))
        for k in range(min(cols, len(loaded.frames))):
            pic, ox, oy = _windowed(*frame_picture(loaded, k, p), window, zoom)
            sheet = place(pic, ox, oy, 4 + k * (cw + 4), y)
        y += ch + 18
    return sheet.convert("RGB")
