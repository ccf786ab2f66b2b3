"""One pack entry holding a sprite painted by a recipe (board_art.py): drawn, encoded, read back
with the game's rules and compared with what was drawn."""

from . import board_art, sprite


def build_entry(defn, what):
    """(entry bytes, check of the bytes read back) for a drawn-sprite source."""
    spr = board_art.build(defn, what).to_sprite()
    data = sprite.encode(spr, what)
    sprite.check_read_back(spr, data, what)

    def check(read):
        sprite.check_read_back(spr, read, what)
    return data, check
