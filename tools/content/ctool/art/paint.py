"""Drawing helpers for the game's sprite art, shared by every drawn sprite.

Everything is painted on an RGBA canvas at SS times the final size and reduced with Pillow's
LANCZOS filter at the end (`reduce`), which gives smooth, anti-aliased edges. Sizes and
positions given to the helpers are final pixels unless a name says otherwise; colours are
(r, g, b) tuples. The look they share: a light from the upper left, glossy spheres with a soft
rim shadow and a bright highlight, white marks with a dark outline.
"""

import math

from PIL import Image, ImageChops, ImageDraw

SS = 4                              # the supersampling factor of every canvas
LIGHT = (-0.42, -0.62, 0.66)        # direction towards the light (x right, y down, z out)


def canvas(w, h):
    """A transparent canvas for a picture of w x h final pixels (painted at SS times)."""
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def reduce(img):
    """The final picture: the canvas scaled down by SS with LANCZOS, alpha kept straight."""
    w, h = img.size[0] // SS, img.size[1] // SS
    small = img.convert("RGBa").resize((w, h), Image.Resampling.LANCZOS)
    return small.convert("RGBA")


def mix(a, b, t):
    """The colour t of the way from a to b (0..1, clamped)."""
    t = min(1.0, max(0.0, t))
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def darker(rgb, t):
    """rgb moved t of the way towards black."""
    return mix(rgb, (0, 0, 0), t)


def lighter(rgb, t):
    """rgb moved t of the way towards white."""
    return mix(rgb, (255, 255, 255), t)


def over(base, top, x=0, y=0):
    """Alpha-composites top onto base with top's corner at canvas pixel (x, y); returns base."""
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    layer.paste(top, (int(x), int(y)))
    return Image.alpha_composite(base, layer)


def _norm(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def sphere(img, cx, cy, r, rgb, gloss=1.0, alpha=1.0, rim=0.55, shade_fn=None):
    """Paints a glossy sphere of radius r centred on (cx, cy) (final pixels) onto img and
    returns the new image: diffuse light from the upper left, a darker rim, a specular spot and
    a soft glow of reflected light near the bottom. shade_fn(nx, ny) may give the base colour
    per point (for striped or rainbow spheres); alpha below 1 makes it see-through, clearer in
    the middle than at the rim. The shading is smooth, so it is worked out at twice the final
    size and enlarged; only the outline is cut at the full SS."""
    lo = 2 if r < 30 else 1
    n = int(math.ceil(2 * r * lo)) + 2
    shade = Image.new("RGBA", (n, n))
    px = shade.load()
    lx, ly, lz = _norm(LIGHT)
    hx, hy, hz = _norm((lx, ly, lz + 1.0))
    R = n / 2 - 1
    br, bg, bb = rgb
    for j in range(n):
        ny0 = (j + 0.5 - n / 2) / R
        for i in range(n):
            nx, ny = (i + 0.5 - n / 2) / R, ny0
            d2 = nx * nx + ny * ny
            if d2 > 0.999:
                k = math.sqrt(0.999 / d2)
                nx, ny, d2 = nx * k, ny * k, 0.999
            nz = math.sqrt(1.0 - d2)
            if shade_fn:
                br, bg, bb = shade_fn(nx, ny)
            diffuse = max(0.0, nx * lx + ny * ly + nz * lz)
            keep = 1.0 - 0.55 * (1.0 - diffuse)            # shadow away from the light
            cr, cg, cb = br * keep, bg * keep, bb * keep
            up = 0.18 * diffuse * diffuse                   # light on the lit side
            edge = math.sqrt(d2)
            if edge > 0.72:                                 # the darker rim
                keep = 1.0 - rim * ((edge - 0.72) / 0.28) ** 2
            else:
                keep = 1.0
            # light bounced up from below: a faint bright crescent at the lower right, and the
            # specular spot of the light
            bounce = 0.35 * max(0.0, 0.55 * nx + 0.75 * ny) * max(0.0, edge - 0.55)
            shine = max(0.0, nx * hx + ny * hy + nz * hz) ** 60
            out = []
            for v in (cr, cg, cb):
                v = v + (255 - v) * up
                v = v * keep
                v = v + (255 - v) * bounce
                v = v + (255 - v) * min(1.0, 1.4 * shine * gloss)
                out.append(int(v + 0.5))
            a = 1.0 if alpha >= 1.0 else min(1.0, alpha + 0.6 * edge ** 4 + shine)
            px[i, j] = (out[0], out[1], out[2], int(round(255 * a)))
    big = int(round(n * SS / lo))
    shade = shade.resize((big, big), Image.Resampling.BICUBIC)
    mask = Image.new("L", shade.size, 0)
    half = big / 2
    rr = r * SS
    ImageDraw.Draw(mask).ellipse([half - rr, half - rr, half + rr, half + rr], fill=255)
    r_, g_, b_, a_ = shade.split()
    shade = Image.merge("RGBA", (r_, g_, b_, ImageChops.multiply(a_, mask)))
    img = over(img, shade, cx * SS - half, cy * SS - half)
    if gloss > 0:
        img = highlight(img, cx, cy, r, gloss)
    return img


def highlight(img, cx, cy, r, strength=1.0):
    """The crisp window reflection of a glossy sphere: a soft white ellipse at the upper left."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    steps = 10
    for k in range(steps):
        t = k / steps
        w = r * (0.62 - 0.34 * t) * SS
        h = r * (0.36 - 0.2 * t) * SS
        x0 = (cx - r * 0.38) * SS - w / 2
        y0 = (cy - r * 0.55) * SS - h / 2
        a = int(255 * strength * (0.05 + 0.085 * k))
        d.ellipse([x0, y0, x0 + w, y0 + h], fill=(255, 255, 255, min(255, a)))
    return Image.alpha_composite(img, layer)


def disc(img, cx, cy, r, rgba):
    """A flat filled circle (final-pixel centre and radius)."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS],
                                  fill=rgba)
    return Image.alpha_composite(img, layer)


def ring(img, cx, cy, r, width, rgba):
    """A circle outline of the given width, centred on the radius r."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS],
                                  outline=rgba, width=max(1, int(round(width * SS))))
    return Image.alpha_composite(img, layer)


def glow(img, cx, cy, r, rgb, strength=1.0):
    """A soft round light that fades from the centre to nothing at radius r."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    steps = 16
    for k in range(steps):
        t = 1.0 - k / steps
        rr = r * t * SS
        a = int(255 * strength * (1.0 - t) ** 1.5 * 0.32)
        d.ellipse([cx * SS - rr, cy * SS - rr, cx * SS + rr, cy * SS + rr], fill=rgb + (a,))
    return Image.alpha_composite(img, layer)


def star_points(cx, cy, r_out, r_in, n, turn=-90.0):
    """Corners of an n-pointed star (canvas pixels), the first point towards angle turn."""
    pts = []
    for k in range(2 * n):
        a = math.radians(turn + 180.0 * k / n)
        rr = r_out if k % 2 == 0 else r_in
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def _heart(cx, cy, s):
    pts = []
    for k in range(64):
        t = 2 * math.pi * k / 64
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((cx + x * s / 34, cy + (y + 1.5) * s / 34))
    return pts


def _drop(cx, cy, s):
    pts = []
    for k in range(48):
        t = 2 * math.pi * k / 48
        x = 0.5 * math.sin(t) * (1 - math.cos(t)) * 0.62
        y = -math.cos(t) * 0.5
        pts.append((cx + x * s, cy + (y - 0.04) * s))
    return pts


def glyph_outline(name, cx, cy, size):
    """The polygon (canvas pixels) of a mark: heart, circle, triangle, star, diamond, square,
    plus, drop, bolt, arrow_up. size is the mark's height in canvas pixels."""
    h = size / 2
    if name == "heart":
        return _heart(cx, cy, size)
    if name == "circle":
        return [(cx + h * 0.9 * math.cos(2 * math.pi * k / 48), cy + h * 0.9 * math.sin(2 * math.pi * k / 48))
                for k in range(48)]
    if name == "triangle":
        return [(cx, cy - h), (cx + h * 1.05, cy + h * 0.8), (cx - h * 1.05, cy + h * 0.8)]
    if name == "star":
        return star_points(cx, cy + h * 0.08, h * 1.05, h * 0.45, 5)
    if name == "diamond":
        return [(cx, cy - h * 1.05), (cx + h * 0.78, cy), (cx, cy + h * 1.05), (cx - h * 0.78, cy)]
    if name == "square":
        q = h * 0.8
        return [(cx - q, cy - q), (cx + q, cy - q), (cx + q, cy + q), (cx - q, cy + q)]
    if name == "plus":
        a, b = h * 0.34, h * 0.95
        return [(cx - a, cy - b), (cx + a, cy - b), (cx + a, cy - a), (cx + b, cy - a),
                (cx + b, cy + a), (cx + a, cy + a), (cx + a, cy + b), (cx - a, cy + b),
                (cx - a, cy + a), (cx - b, cy + a), (cx - b, cy - a), (cx - a, cy - a)]
    if name == "drop":
        return _drop(cx, cy, size)
    if name == "bolt":
        return [(cx + h * 0.25, cy - h), (cx - h * 0.6, cy + h * 0.15), (cx - h * 0.05, cy + h * 0.15),
                (cx - h * 0.3, cy + h), (cx + h * 0.6, cy - h * 0.2), (cx + h * 0.05, cy - h * 0.2)]
    if name == "arrow_up":
        a = h * 0.3
        return [(cx, cy - h), (cx + h * 0.8, cy - h * 0.1), (cx + a, cy - h * 0.1), (cx + a, cy + h),
                (cx - a, cy + h), (cx - a, cy - h * 0.1), (cx - h * 0.8, cy - h * 0.1)]
    raise ValueError(f"no glyph {name!r}")


GLYPHS = ("heart", "circle", "triangle", "star", "diamond", "square", "plus", "drop", "bolt",
          "arrow_up")


def mark(img, name, cx, cy, size, fill=(255, 255, 255), outline=(40, 40, 40), width=1.2,
         alpha=1.0):
    """A mark (see glyph_outline) of height size centred on (cx, cy), final pixels: fill with an
    outline of the given width, and a faint shadow down-right so it reads on any colour."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    w = max(1, int(round(width * SS)))
    a = int(255 * alpha)
    shadow = glyph_outline(name, (cx + 0.6) * SS, (cy + 0.8) * SS, size * SS)
    d.polygon(shadow, fill=(0, 0, 0, a // 3))
    pts = glyph_outline(name, cx * SS, cy * SS, size * SS)
    d.polygon(pts, fill=outline + (a,))
    d.line(pts + [pts[0]], fill=outline + (a,), width=2 * w, joint="curve")
    inner = glyph_outline(name, cx * SS, cy * SS, size * SS)
    d.polygon(inner, fill=fill + (a,))
    return Image.alpha_composite(img, layer)


def polygon(img, pts, rgba, outline=None, width=1.0):
    """A filled polygon given in final pixels, with an optional outline."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    p = [(x * SS, y * SS) for x, y in pts]
    d.polygon(p, fill=rgba)
    if outline:
        d.line(p + [p[0]], fill=outline, width=max(1, int(round(width * SS))), joint="curve")
    return Image.alpha_composite(img, layer)


def line(img, pts, rgba, width):
    """A polyline through final-pixel points with rounded joints."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    p = [(x * SS, y * SS) for x, y in pts]
    w = max(1, int(round(width * SS)))
    d.line(p, fill=rgba, width=w, joint="curve")
    for x, y in (p[0], p[-1]):
        d.ellipse([x - w / 2, y - w / 2, x + w / 2, y + w / 2], fill=rgba)
    return Image.alpha_composite(img, layer)


def spark(img, cx, cy, r, rgb, rays=4, turn=0.0, alpha=1.0):
    """A twinkle: thin bright rays with a white core."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    a = int(255 * alpha)
    pts = star_points(cx * SS, cy * SS, r * SS, r * SS * 0.18, rays, turn)
    d.polygon(pts, fill=rgb + (a,))
    img = Image.alpha_composite(img, layer)
    return disc(img, cx, cy, r * 0.22, (255, 255, 255, a))


def fade(img, alpha):
    """The picture with its alpha multiplied by alpha (0..1)."""
    r, g, b, a = img.split()
    a = a.point(lambda v: int(v * alpha))
    return Image.merge("RGBA", (r, g, b, a))


def cut_circle(img, cx, cy, r):
    """Keeps only the part of img inside the circle (final pixels)."""
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS], fill=255)
    r_, g, b, a = img.split()
    return Image.merge("RGBA", (r_, g, b, ImageChops.multiply(a, mask)))


def vertical_gradient(w, h, stops):
    """A final-size opaque RGBA picture shaded top to bottom through stops [(t, rgb), ...]."""
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        t = (y + 0.5) / h
        for k in range(len(stops) - 1):
            if stops[k][0] <= t <= stops[k + 1][0]:
                u = (t - stops[k][0]) / max(1e-9, stops[k + 1][0] - stops[k][0])
                c = mix(stops[k][1], stops[k + 1][1], u)
                break
        else:
            c = stops[-1][1] if t > stops[-1][0] else stops[0][1]
        for x in range(w):
            px[x, y] = c + (255,)
    return img
