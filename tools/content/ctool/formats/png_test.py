import io
import struct
import unittest
import zlib

from PIL import Image

from . import png
from ..errors import ContentError


class PngTest(unittest.TestCase):
    def test_layout_of_a_small_rgb_image(self):
        image = Image.new("RGB", (3, 2), (10, 20, 30))
        image.putpixel((2, 1), (250, 4, 250))  # just outside the colour key
        data = png.encode_png(image, "p")
        ihdr_body = struct.pack(">IIBBBBB", 3, 2, 8, 2, 0, 0, 0)
        ihdr = b"\x00\x00\x00\x0d" b"IHDR" + ihdr_body + struct.pack(">I", zlib.crc32(b"IHDR" + ihdr_body))
        self.assertEqual(data[:8 + 25], png.SIGNATURE + ihdr)
        self.assertEqual(data[-12:], b"\x00\x00\x00\x00IEND\xaeB`\x82")
        self.assertEqual([k for k, _ in png.chunks(data, "p")], [b"IHDR", b"IDAT", b"IEND"])
        self.assertEqual(Image.open(io.BytesIO(data)).tobytes(), image.tobytes())

    def test_rejects_pictures_the_game_would_show_wrongly(self):
        keyed = Image.new("RGB", (2, 2), (0, 0, 0))
        keyed.putpixel((1, 1), (248, 3, 248))
        with self.assertRaisesRegex(ContentError, "transparent"):
            png.encode_png(keyed, "p")
        with self.assertRaisesRegex(ContentError, "mode L"):
            png.encode_png(Image.new("L", (2, 2)), "p")

    def test_chunk_checks(self):
        good = png.encode_png(Image.new("RGB", (1, 1)), "p")
        grey = png.SIGNATURE + b"".join(
            struct.pack(">I", len(b)) + k + b + struct.pack(">I", zlib.crc32(k + b))
            for k, b in ((b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0)), (b"IEND", b"")))
        for data, message in ((good[:-4], "truncated"), (good[:20] + b"X" + good[21:], "CRC"),
                              (grey, "colour type 0")):
            with self.subTest(message=message), self.assertRaisesRegex(ContentError, message):
                png.check_chunks(data, "p")


if __name__ == "__main__":
    unittest.main()
