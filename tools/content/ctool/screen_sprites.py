"""The screen sprites by name: every painter of a screen sprite, collected for the build, and
the entry of one sprite painted from its source table, checked against what the game needs of
it and read back."""

from .art import boss_art, character_art, menu_art, screen_art
from .errors import ContentError
from .formats import sprite

PAINTERS = dict(screen_art.PAINTERS, **menu_art.PAINTERS, **boss_art.PAINTERS,
                **character_art.PAINTERS)

# Sprites painted from another sprite's table: the mascots and the figures of play wear the
# characters' colours.
SECTIONS = {"mascot_first": "characters", "mascot_second": "characters",
            "character_first": "characters", "character_second": "characters",
            "character_first_alt": "characters", "character_second_alt": "characters"}


def build_screen_sprite(defn, name, what):
    """(entry bytes, check) of the screen sprite name of the source defn."""
    if name not in PAINTERS:
        raise ContentError(f"{what}: unknown screen sprite {name!r} ({', '.join(PAINTERS)})")
    table = SECTIONS.get(name, name)
    section = defn.get(table)
    if not isinstance(section, dict):
        raise ContentError(f"{what}: the source has no [{table}] table")
    spr, data = PAINTERS[name](section, f"{what} ({name})")
    menu_art.check_needs(spr, name, f"{what} ({name})")
    boss_art.check_needs(spr, name, f"{what} ({name})")
    character_art.check_needs(spr, name, f"{what} ({name})")

    def check(read, spr=spr):
        sprite.check_read_back(spr, read, f"{what} ({name})")
    return data, check
