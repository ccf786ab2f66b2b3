"""Character rules shared by every text the game decodes (string constants, game texts)."""

from ..errors import ContentError


def check_bmp_text(text, what):
    """Rejects characters the game's decoders cannot carry.

    The runtime's strings are NUL-terminated UTF-16 and both of its decoders know only the
    one-, two- and three-byte forms, so a text must stay in the Basic Multilingual Plane and
    hold no NUL and no lone surrogate.
    """
    for pos, ch in enumerate(text):
        code = ord(ch)
        if code == 0:
            raise ContentError(f"{what}: NUL character at position {pos}")
        if 0xD800 <= code <= 0xDFFF:
            raise ContentError(f"{what}: lone surrogate U+{code:04X} at position {pos}")
        if code > 0xFFFF:
            raise ContentError(
                f"{what}: U+{code:X} at position {pos} lies outside the Basic Multilingual Plane "
                "(it would need a four-byte sequence, which the game cannot decode)")


class FontMetrics:
    """What the game measures a text by in one font: each character's advance (the x of its
    glyph frame's first module), the space's, and the step from one line to the next."""

    def __init__(self, advance, space, line_height, line_spacing):
        self.advance = advance            # function: character -> pixels
        self.space = space
        self.line_height = line_height
        self.step = line_height + line_spacing

    @classmethod
    def of_font(cls, loaded, lookup):
        """The metrics of a font sprite as read back (sprite.Loaded) with its character map."""
        def frame_advance(frame):
            if not 0 <= frame < len(loaded.frames) or not loaded.frames[frame].modules:
                return 0
            return loaded.frames[frame].modules[0].x
        metrics = loaded.frames[0].modules
        y0, y1, y2 = (m.y for m in metrics[:3])
        return cls(lambda c: frame_advance(lookup(ord(c))), frame_advance(lookup(ord(" "))),
                   y1 - y0, y2 - y1)

    def lines(self, text):
        """The lines of a text drawn on one line (only its own line breaks start new ones),
        as (line, width)."""
        return [(line, self._width(line)) for line in text.split("\n")]

    def height(self, line_count):
        return self.line_height + (line_count - 1) * self.step

    def _width(self, line):
        width = 0
        i = 0
        while i < len(line):
            c = line[i]
            if c in "\\\x01":
                i += 2
                continue
            if c == " ":
                width += self.space
            elif ord(c) >= 32:
                width += self.advance(c)
            i += 1
        return width

    def wrap(self, text, max_width):
        """The lines the game's word wrap makes of text in a box max_width wide, as (line, width):
        a line breaks after its last space once a character takes it past the width, so a
        single word wider than the box stays on a line of its own and overflows."""
        lines = []
        start = i = 0
        width = since_space = 0
        space_seen = False
        last_space = -1

        def trailing_spaces():
            j, n = last_space, 0
            while j >= 0 and text[j] == " ":
                j, n = j - 1, n + 1
            return n * self.space

        while i < len(text):
            c = text[i]
            if c == " ":
                width += self.space
                since_space = 0
                space_seen = True
                last_space = i
                if width > max_width:
                    space_seen = False
                    width -= trailing_spaces()
                    end = i + 1
                    while end < len(text) and text[end] == " ":
                        end += 1
                    lines.append((text[start:end].rstrip(" "), width))
                    start = i = end
                    width = 0
                    continue
                i += 1
                continue
            if c in "\\\x01":
                i += 2
                continue
            if c == "\n":
                lines.append((text[start:i], width))
                start = i + 1
                width = since_space = 0
                space_seen = False
                i += 1
                continue
            if ord(c) < 32:
                i += 1
                continue
            w = self.advance(c)
            width += w
            since_space += w
            i += 1
            if width > max_width and space_seen:
                space_seen = False
                width -= trailing_spaces()
                lines.append((text[start:last_space + 1].rstrip(" "), width - since_space))
                start = i = last_space + 1
                width = since_space = 0
        lines.append((text[start:], width))
        return lines
