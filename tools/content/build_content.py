#!/usr/bin/env python3
"""Builds the game's content archive data.bar from the sources under content/.

    build_content.py --out build/bin/data.bar [--content path/to/content]

Every item is checked against the game's reading rules and limits; a source that breaks one
stops the build with a message naming it, and no archive is written.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ctool.build import build, write_atomically  # noqa: E402
from ctool.errors import ContentError  # noqa: E402

DEFAULT_CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="path of the data.bar to write")
    parser.add_argument("--content", default=DEFAULT_CONTENT, help="folder of the content sources")
    args = parser.parse_args(argv)
    try:
        data = build(os.path.normpath(args.content))
    except ContentError as err:
        print(f"content error: {err}", file=sys.stderr)
        return 1
    write_atomically(args.out, data)
    print(f"wrote {args.out} ({len(data)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
