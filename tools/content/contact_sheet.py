#!/usr/bin/env python3
"""Writes a contact sheet (PNG) of every drawn sprite in a built data.bar: each frame and each
animation's steps, decoded from the archive's bytes with the game's rules.

    contact_sheet.py --data build/bin/data.bar --out sheets/ [--content content]

One file per drawn entry, named after its pack and entry (board_5.png, ...). A source's
optional [sheet] table sets window = [x0, y0, x1, y1] (the part of each frame shown, around
its origin) and zoom.
"""

import argparse
import os
import sys
import tomllib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ctool.art import sheet  # noqa: E402
from ctool.formats import constants, readers  # noqa: E402
from ctool.build import MANIFEST  # noqa: E402
from ctool.errors import ContentError  # noqa: E402

DEFAULT_CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def write_sheets(data, content_dir, out_dir):
    """Writes the sheets; answers the paths written."""
    with open(os.path.join(content_dir, MANIFEST), "rb") as f:
        manifest = tomllib.load(f)
    with open(os.path.join(content_dir, manifest["constants"]), encoding="utf-8") as f:
        values = constants.load_table(f.read(), manifest["constants"])
    archive = readers.Archive(data)
    suffix = values[manifest["part_suffix_constant"]]
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for definition in manifest.get("pack", []):
        name = definition["name"] if isinstance(definition["name"], str) else values[definition["name"]]
        for index, entry in enumerate(definition.get("entry", [])):
            if "drawn" not in entry:
                continue
            with open(os.path.join(content_dir, entry["drawn"]), "rb") as f:
                options = tomllib.load(f).get("sheet", {})
            window = tuple(options["window"]) if "window" in options else None
            pack = readers.Pack(archive, name, suffix)
            title = f"{name} entry {index} ({entry['drawn']})"
            img = sheet.contact_sheet(title, pack.entry(index), window=window,
                                      zoom=options.get("zoom", 1))
            path = os.path.join(out_dir, f"{name.strip('/')}_{index}.png")
            img.save(path)
            written.append(path)
    return written


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", required=True, help="the built data.bar")
    parser.add_argument("--out", required=True, help="folder for the sheets")
    parser.add_argument("--content", default=DEFAULT_CONTENT, help="folder of the content sources")
    args = parser.parse_args(argv)
    try:
        with open(args.data, "rb") as f:
            data = f.read()
        for path in write_sheets(data, os.path.normpath(args.content), args.out):
            print(f"wrote {path}")
    except (OSError, ContentError) as err:
        print(f"contact sheet: {err}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
