#!/usr/bin/env python3
"""The game's font cut down to the characters its texts use, for the web build.

    subset_font.py FONT SOURCE_DIR OUT [DEPFILE]

Keeps the outlines, metrics and hinting of those glyphs (the text must come out as on the
desktop) and drops the rest; DEPFILE lists the sources read, for the build. Fails when the font lacks one of the characters: a glyph
missing here would be an empty box in the browser.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import texts  # noqa: E402


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    font_path, source_dir, out = argv[:3]
    read = []
    wanted = [ord(c) for c in texts.characters(source_dir, read)]
    font = TTFont(font_path)
    cmap = font.getBestCmap()
    missing = [c for c in wanted if c not in cmap]
    if missing:
        print("subset_font.py: %s has no glyph for %s" %
              (font_path, " ".join("U+%04X" % c for c in missing)), file=sys.stderr)
        return 1
    options = subset.Options()
    options.hinting = True
    options.notdef_outline = True
    options.name_IDs = ["*"]  # the family names stay, for anything that picks by name
    options.layout_features = []  # the text renderer does no shaping
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)
    font.save(out)
    if len(argv) == 4:
        # The sources read, so that the build cuts the font again when a text changes.
        with open(argv[3], "w", encoding="utf-8") as f:
            f.write("%s: %s\n" % (out.replace(" ", "\\ "),
                                   " \\\n  ".join(p.replace(" ", "\\ ") for p in read)))
    print("%s: %d characters, %d bytes (from %d)" %
          (os.path.basename(out), len(wanted), os.path.getsize(out), os.path.getsize(font_path)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
