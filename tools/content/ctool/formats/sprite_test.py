import struct
import unittest

from . import sprite
from ..errors import ContentError
from .sprite import AFrame, Frame, FrameModule, Module, Sprite

T = sprite.TRANSPARENT


def _picture(w, h, colours):
    return tuple((x * 3 + y * 5 + (x * y) % 7) % colours for y in range(h) for x in range(w))


def _sprite(pixel_format, palette_format=0x8888, colours=4, narrow=False, **kw):
    shades = range(colours - 1)
    palettes = [[T] + [0xFF000000 | (0x102030 * (i + 1)) & 0xFFFFFF for i in shades],
                [T] + [0xFF000000 | (0x808080 ^ (i * 0x050301)) & 0xFFFFFF for i in shades]]
    modules = [Module("image", 13, 7, pixels=_picture(13, 7, colours)),
               Module("image", 3, 3, pixels=_picture(3, 3, colours)),
               Module("image", 200, 1, pixels=(1,) * 200),
               Module("filled_rect", 4, 5, colour=0xFF112233),
               Module("triangle", colour=0xFFFFFFFF, params=(3, 0, 0, 4)),
               Module("arc", 6, 6, colour=0xFF00FF00, params=(0, 270))]
    frames = [Frame([FrameModule(0, 0, 0, 0), FrameModule(1, -3, 9, 5)], [(1, 2, 3, 4)]),
              Frame([FrameModule(3, 0, 0, 4), FrameModule(4, 2, 2, 0)]), Frame([])]
    anims = [[AFrame(0, 2, 1, -1, 1), AFrame(1, 0, 0, 0, 6)]]
    return Sprite(modules, frames, anims, palettes, palette_format=palette_format,
                  pixel_format=pixel_format, wide_sizes=not narrow, wide_frames=not narrow,
                  wide_aframes=not narrow, long_lengths=not narrow, **kw)


class RoundTripTest(unittest.TestCase):
    def test_every_pixel_and_palette_format_reads_back(self):
        cases = [(0x0200, 2), (0x0400, 4), (0x1600, 16), (0x5602, 40), (0x27F1, 200),
                 (0x56F2, 30), (0x64F0, 20), (0xA256, 12)]
        for n, (pixel_format, colours) in enumerate(cases):
            for palette_format in sprite.PALETTE_FORMATS:
                with self.subTest(pixel_format=hex(pixel_format), palette=hex(palette_format)):
                    s = _sprite(pixel_format, palette_format, colours, narrow=n % 2 == 1,
                                positions=n % 3 == 0, measure=n % 4 == 1)
                    loaded = sprite.check_read_back(s, sprite.encode(s), "s")
                    self.assertEqual(len(loaded.modules[0].params), 0)

    def test_layout_of_a_small_sprite(self):
        s = Sprite([Module("image", 2, 1, pixels=(1, 0)), Module("empty", 3, 4)],
                   [Frame([FrameModule(0, -1, 2, 1)])], [[AFrame(0, 5, 1, -2, 3)]],
                   [[T, 0xFF123456]], pixel_format=0x5602, wide_sizes=False, wide_frames=False,
                   wide_aframes=False, long_lengths=False)
        expected = (struct.pack("<HI", 0, 0x01000008) + struct.pack("<h", 2) +
                    bytes((0x00, 2, 1, 0xFD, 3, 4)) + struct.pack("<h", 1) + bytes((0, 0xFF, 2, 1)) +
                    struct.pack("<hBBh", 1, 1, 0, 0) + bytes((0xFF, 2, 2, 1)) +
                    struct.pack("<h", 1) + bytes((0, 5, 1, 0xFE, 3)) +
                    struct.pack("<hBBh", 1, 1, 0, 0) +
                    struct.pack("<HBB", 0x8888, 1, 2) + struct.pack("<II", T, 0xFF123456) +
                    struct.pack("<H", 0x5602) + struct.pack("<h", 2) + bytes((1, 0)) +
                    struct.pack("<h", 0))
        self.assertEqual(sprite.encode(s), expected)

    def test_measured_frames_follow_the_game(self):
        s = _sprite(0x5602, measure=True, narrow=True)
        loaded = sprite.read(sprite.encode(s))
        self.assertEqual(loaded.bounds[2], (-1, -1, 1, 1))  # no modules: the limits wrap
        self.assertEqual(loaded.bounds[1], (0, 0, 5, 4))    # turned 4 x 5 rectangle


class DecodingTest(unittest.TestCase):
    def test_streams_decode_as_the_game_decodes_them(self):
        pal = list(range(0xFF000000, 0xFF000000 + 16))
        cases = [
            (0x27F1, b"\x83\x05", 3, [pal[5]] * 3),
            (0x27F1, b"\x80\x07\x02", 1, [pal[2]]),
            (0x56F2, b"\x03\x02", 3, [pal[2]] * 3),
            (0x56F2, b"\x82\x01\x04", 2, [pal[1], pal[4]]),
            (0x64F0, b"\x25", 3, [pal[5]] * 3),
            (0x0200, b"\xA0\x80", 9, [pal[1], 0xFF000000, pal[1]] + [0xFF000000] * 5 + [pal[1]]),
            (0xA256, b"\x04\x03" + bytes((254, 4, 0x80)), 4, [0x80000003] * 4),
            (0xA256, b"\x82\x01\x02" + bytes((7, 9)), 2, [0x07000001, 0x09000002]),
        ]
        for fmt, data, n, expected in cases:
            with self.subTest(fmt=hex(fmt), data=data):
                self.assertEqual(sprite.decode_pixels(fmt, data, n, pal, 4), expected)

    def test_short_data_is_refused(self):
        self.assertIsNone(sprite.decode_pixels(0x56F2, b"\x85\x01", 5, [0] * 4, 0))
        self.assertIsNone(sprite.decode_pixels(0x1600, b"\x11", 3, [0] * 4, 0))

    def test_palette_entries(self):
        cases = [(0x4444, 0x8F0A, 0x88FF00AA), (0x5515, 0x7FFF, 0x00F8F8F8),
                 (0x5515, 0xFFFF, 0xFFF8F8F8), (0x6505, 0xF81F, 0x00F800F8),
                 (0x6505, 0xFFFF, 0xFFF8FCF8), (0x8888, 0xFFFF00FF, T), (0x4444, 0xFF0F, T)]
        for fmt, stored, argb in cases:
            with self.subTest(fmt=hex(fmt), stored=hex(stored)):
                self.assertEqual(sprite.read_colour(fmt, stored), argb)


class LimitsTest(unittest.TestCase):
    def test_sprites_the_game_cannot_use_are_refused(self):
        def big():
            s = _sprite(0x5602)
            s.modules[0] = Module("image", 201, 200, pixels=(1,) * 40200)
            return s

        def case(change):
            s = _sprite(0x5602)
            change(s)
            return s
        cases = {
            "17 palettes": case(lambda s: s.palettes.extend([s.palettes[0]] * 15)),
            "40200 pixels": big(),
            "index beyond 1 bit": _sprite(0x0200, colours=3),
            "module 256": case(lambda s: s.frames[0].modules.append(FrameModule(256))),
            "offset beyond 8 bits": case(lambda s: (setattr(s, "wide_frames", False),
                                                    s.frames[0].modules.append(FrameModule(0, 200)))),
            "opaque magenta": case(lambda s: s.palettes[0].__setitem__(1, 0xFFFF00FF)),
            "partial alpha in 0x5515": case(lambda s: (setattr(s, "palette_format", 0x5515),
                                                       s.palettes[0].__setitem__(1, 0x80FFFFFF))),
            "long data without flag 0x80": case(lambda s: (
                setattr(s, "long_lengths", False),
                s.modules.__setitem__(2, Module("image", 200, 200, pixels=(1,) * 40000)))),
            "256 frame modules": case(lambda s: s.frames.append(Frame([FrameModule(0)] * 256))),
            "undecodable pixel format": case(lambda s: setattr(s, "pixel_format", 0xA640)),
        }
        for name, s in cases.items():
            with self.subTest(name):
                with self.assertRaises(ContentError):
                    sprite.encode(s)

    def test_damaged_data_is_refused_by_the_reader(self):
        data = bytearray(sprite.encode(_sprite(0x56F2, colours=8)))
        for cut in (5, 20, len(data) - 1):
            with self.subTest(cut=cut):
                with self.assertRaises(ContentError):
                    sprite.read(bytes(data[:cut]))


if __name__ == "__main__":
    unittest.main()
