"""Builds data.bar from the content sources and checks every item by reading it back.

The manifest (archive.toml in the content folder) names the sources:

    constants = "constants.txt"      string-constant table -> constants.bin
    descriptor = "app.jad"           application properties -> app.jad
    part_suffix_constant = 301       part k of pack N is named N + this constant + k
    levels = "levels/levels.toml"    the level packs #0..#11 and the boss table (ctool/sources/levels.py)

    [[pack]]
    name = 268                       the string constant that names the pack (a quoted name
                                     instead names a pack that only the tests open)
    parts = [0]                      first entry of each part file (optional)
    [[pack.entry]]                   one table per entry, in entry order, with one source:
    texts = "texts.txt"              a text table; count = number of texts
    sounds = "sounds.toml"           sound definitions: one entry per sound id
    picture = "images/x.toml"        a picture definition, written as PNG
    arrays = "tables/x.toml"         a typed-array tree (key "array")
    fonts = "fonts/x.toml"           the character map, then one entry per font
    sprites = "sprites/x.toml"       one sprite per [[sprite]], then their decoded pixels
    effects = "effects/x.toml"       the effect definitions, then the three particle sprites
    drawn = "sprites/x.toml"         one sprite painted by a recipe of board_art.py; with
                                     sprite = "<table>", the table of that name painted by a
                                     recipe of bunch_art.py
    gamedata = "game_data.toml"      table = "<name>": the entries of one game-data table
                                     (ctool/sources/game_data.py); levels = "levels/levels.toml" checks
                                     the tutorials against the tutorial levels
    scenery = "level_effects.toml"   part = "effects", "glimmer", "scenery" or "unique", or
                                     screen = "menu_backdrop" / "world_map" (ctool/art/scenery.py);
                                     themes = "themes.toml" checks every listed theme has effects
    artwork = "sprites/x.toml"       sprite = "<name>": one painted sprite (ctool/art/artwork.py)
    screens = "screens/x.toml"       one painted screen sprite: sprite = its table's name
    maps = "screens/maps.toml"       one painted map sprite: sprite = its name (ctool/art/map_art.py)
    pages = "screens/x.toml"         one sprite of the paged screens, grids and camp
                                     (ctool/art/page_art.py): sprite = its table's name
    hud = "sprites/x.toml"           part = "frame", "dead_line" or "results_banner": the HUD's
                                     sprites and the results background (ctool/art/hud_art.py)
    empty = true                     an empty entry
    blank_sprite = true              a sprite holding nothing: for a sprite slot the game loads
                                     but no screen draws from
    compress = true                  store the entry LZMA-compressed (optional)
"""

import io
import os
import tomllib

from PIL import Image

from . import drawn_entry, screen_sprites
from .art import artwork, effects, font, hud_art, images, map_art, page_art, scenery
from .checks import requirements
from .errors import ContentError
from .formats import (archive, constants, descriptor, pack, png, readers, sprite, textpack,
                      typed_array)
from .sources import game_data, layouts, levels, sounds

MANIFEST = "archive.toml"


class _Source:
    """Reads files of the content folder, remembering each for error messages."""

    def __init__(self, root):
        self.root = root

    def path(self, relative, what):
        if not isinstance(relative, str) or not relative or os.path.isabs(relative) or ".." in relative:
            raise ContentError(f"{what}: bad source path {relative!r}")
        full = os.path.join(self.root, relative)
        if not os.path.isfile(full):
            raise ContentError(f"{what}: source {relative} not found in {self.root}")
        return full

    def text(self, relative, what):
        with open(self.path(relative, what), encoding="utf-8") as f:
            return f.read()

    def toml(self, relative, what):
        try:
            with open(self.path(relative, what), "rb") as f:
                return tomllib.load(f)
        except tomllib.TOMLDecodeError as err:
            raise ContentError(f"{relative}: {err}") from None


def _normalise(node):
    """A typed-array tree with lists for Object[] and tuples for values, for comparison."""
    if isinstance(node, (list, tuple)) and not isinstance(node, typed_array.Array):
        return [_normalise(n) for n in node]
    return node


def _pack_entries(src, definition, what):
    """[(pack.Entry, check)] for one manifest entry; check(bytes) verifies the read-back content."""
    kinds = ("texts", "sounds", "picture", "arrays", "fonts", "sprites", "effects", "drawn",
             "gamedata", "scenery", "artwork", "layouts", "screens", "maps", "pages", "hud", "blank_sprite", "empty")
    sources = [k for k in kinds if k in definition]
    if len(sources) != 1:
        raise ContentError(f"{what}: give exactly one of {', '.join(kinds)}")
    kind = sources[0]
    compress = definition.get("compress", False)
    if not isinstance(compress, bool):
        raise ContentError(f"{what}: compress must be true or false")
    if kind == "texts":
        count = definition.get("count")
        if not isinstance(count, int) or count < 0:
            raise ContentError(f"{what}: a text pack needs its count")
        texts = textpack.load_table(src.text(definition["texts"], what), definition["texts"], count)
        expected = [t if t else None for t in texts]

        def check(data):
            if readers.read_text_pack(data) != expected:
                raise ContentError(f"{what}: texts read back differ from the table")
        return [(pack.Entry(textpack.build_text_pack(texts), compress), check)]
    if kind == "sounds":
        rendered = sounds.render_sounds(src.toml(definition["sounds"], what), definition["sounds"])
        return [(pack.Entry(data, compress), None) for _, _, data in rendered]
    if kind == "picture":
        image = images.paint_picture(src.toml(definition["picture"], what), definition["picture"])
        data = png.encode_png(image, f"{what} ({definition['picture']})")
        pixels = image.tobytes()

        def check(read):
            png.check_chunks(read, what)
            if Image.open(io.BytesIO(read)).convert("RGB").tobytes() != pixels:
                raise ContentError(f"{what}: PNG read back differs from the picture")
        return [(pack.Entry(data, compress), check)]
    if kind == "arrays":
        tree = typed_array.from_source(src.toml(definition["arrays"], what).get("array"), definition["arrays"])
        expected = _normalise(tree)

        def check(read):
            node, end = readers.read_typed_array(read, 0, what)
            if end != len(read) or _normalise(node) != expected:
                raise ContentError(f"{what}: typed array read back differs from its source")
        return [(pack.Entry(typed_array.encode(tree, what), compress), check)]
    if kind == "fonts":
        built = font.build_fonts(src.toml(definition["fonts"], what), definition["fonts"])
        return [(pack.Entry(data, compress), check) for data, check in built]
    if kind == "sprites":
        built = sprite.build_sprites(src.toml(definition["sprites"], what), definition["sprites"])
        return [(pack.Entry(data, compress), check) for data, check in built]
    if kind == "effects":
        built = effects.build_effects(src.toml(definition["effects"], what), definition["effects"],
                                      lambda path: src.toml(path, what))
        return [(pack.Entry(data, compress), check) for data, check in built]
    if kind == "drawn":
        data, check = drawn_entry.build_entry(src.toml(definition["drawn"], what),
                                              f"{what} ({definition['drawn']})",
                                              definition.get("sprite"))
        return [(pack.Entry(data, compress), check)]
    if kind == "gamedata":
        defn = src.toml(definition["gamedata"], what)
        if "levels" in definition:
            game_data.check_tutorial_levels(defn, src.toml(definition["levels"], what).get("tutorial", []), what)
        data = game_data.build_table(defn, definition.get("table"), what)
        return [(pack.Entry(d, compress), None) for d in data]
    if kind == "scenery":
        defn = src.toml(definition["scenery"], what)
        if "themes" in definition:
            ids = [t.get("id") for t in src.toml(definition["themes"], what).get("theme", [])]
            scenery.check_theme_list(defn, ids, what)
        if "screen" in definition:
            built = scenery.screen_sprite(definition["screen"], what)
        else:
            built = scenery.build(defn, definition.get("part"), what)
        return [(pack.Entry(data, compress), check) for data, check in built]
    if kind == "artwork":
        built = artwork.build(src.toml(definition["artwork"], what), definition.get("sprite"), what)
        return [(pack.Entry(data, compress), check) for data, check in built]
    if kind == "layouts":
        built = layouts.build_layouts(src.toml(definition["layouts"], what), definition["layouts"])
        return [(pack.Entry(data, compress), check) for data, check in built]
    if kind == "screens":
        data, check = screen_sprites.build_screen_sprite(src.toml(definition["screens"], what),
                                                     definition.get("sprite"), what)
        return [(pack.Entry(data, compress), check)]
    if kind == "maps":
        data, check = map_art.build_map_sprite(src.toml(definition["maps"], what),
                                               definition.get("sprite"), what)
        return [(pack.Entry(data, compress), check)]
    if kind == "pages":
        data, check = page_art.build_page_sprite(src.toml(definition["pages"], what),
                                                 definition.get("sprite"), what)
        return [(pack.Entry(data, compress), check)]
    if kind == "hud":
        built = hud_art.build(src.toml(definition["hud"], what), definition.get("part"),
                              f"{what} ({definition['hud']})")
        return [(pack.Entry(data, compress), check) for data, check in built]
    if kind == "blank_sprite":
        if definition["blank_sprite"] is not True:
            raise ContentError(f"{what}: blank_sprite must be true")
        blank = sprite.Sprite(modules=[])

        def check(read):
            sprite.check_read_back(blank, read, what)
        return [(pack.Entry(sprite.encode(blank, what), compress), check)]
    if definition["empty"] is not True:
        raise ContentError(f"{what}: empty must be true")
    return [(pack.Entry(b"", False), None)]


def build(content_dir):
    """The bytes of data.bar for the content folder, checked by reading everything back."""
    src = _Source(content_dir)
    manifest = src.toml(MANIFEST, MANIFEST)
    table_name = manifest.get("constants")
    values = constants.load_table(src.text(table_name, MANIFEST), table_name)
    jad_name = manifest.get("descriptor")
    properties = descriptor.parse_source(src.text(jad_name, MANIFEST), jad_name)
    entries = [(constants.ARCHIVE_NAME, constants.build_constants(values)),
               (descriptor.ARCHIVE_NAME, descriptor.build_descriptor(properties))]

    def constant(number, what):
        if not isinstance(number, int) or not 0 <= number < len(values):
            raise ContentError(f"{what}: {number!r} is not a string constant number")
        return values[number]

    suffix = constant(manifest.get("part_suffix_constant"), "part_suffix_constant")
    checks = []
    for p, definition in enumerate(manifest.get("pack", [])):
        if isinstance(definition.get("name"), str) and definition["name"]:
            name = definition["name"]
            what = f"pack '{name}'"
        else:
            name = constant(definition.get("name"), f"{MANIFEST} pack {p}")
            what = f"pack '{name}' (string constant #{definition.get('name')})"
        items = []
        for entry_def in definition.get("entry", []):
            items.extend(_pack_entries(src, entry_def, f"{what} entry {len(items)}"))
        files = pack.build_pack(name, [entry for entry, _ in items], suffix, definition.get("parts", [0]))
        entries.extend(files)
        checks.append((name, items))
    level_check = None
    if "levels" in manifest:
        requirements.check_constants(values)
        level_packs, level_check = levels.build_level_packs(src, manifest["levels"], constant)
        for name, items in level_packs:
            entries.extend(pack.build_pack(name, [entry for entry, _ in items], suffix))
            checks.append((name, items))
    data = archive.build_archive(entries)

    # Everything is read back with the game's rules before the archive is accepted.
    back = readers.Archive(data)
    if readers.read_constants(back.open("/constants.bin")) != values:
        raise ContentError("constants.bin: constants read back differ from the table")
    if readers.read_properties(back.open("app.jad")) != dict(properties):
        raise ContentError("app.jad: properties read back differ from the source")
    for name, items in checks:
        reader = readers.Pack(back, name, suffix)
        if reader.count != len(items):
            raise ContentError(f"pack '{name}': {reader.count} entries read back, {len(items)} written")
        for index, (entry, check) in enumerate(items):
            content = reader.entry(index)
            if content != entry.data:
                raise ContentError(f"pack '{name}' entry {index}: content read back differs")
            if check:
                check(content)
    requirements.check(back)
    if level_check:
        level_check(back, suffix)
    return data


def write_atomically(path, data):
    """Writes data to path through a temporary file, so a failed build leaves no half archive."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)
