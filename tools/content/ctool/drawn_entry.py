"""One pack entry holding a sprite painted by a recipe (board_art.py, or bunch_art.py for a
table of a source picked by name): drawn, encoded, read back with the game's rules and compared
with what was drawn."""

from .art import board_art, bunch_art
from .errors import ContentError
from .formats import sprite


def build_entry(defn, what, table=None):
    """(entry bytes, check of the bytes read back) for a drawn-sprite source."""
    if table is not None:
        if not isinstance(defn.get(table), dict):
            raise ContentError(f"{what}: the source has no table {table!r}")
        spr = bunch_art.build(defn[table], f"{what} {table}").to_sprite()
    else:
        spr = board_art.build(defn, what).to_sprite()
    data = sprite.encode(spr, what)
    sprite.check_read_back(spr, data, what)

    def check(read):
        sprite.check_read_back(spr, read, what)
    return data, check
