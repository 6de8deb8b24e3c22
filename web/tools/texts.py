#!/usr/bin/env python3
"""Every character the game's texts can show, for the font subset of the web build.

Reads the string literals of the game's C++ sources (comments left out, so a word in a
comment adds no glyph), takes every character in them, and adds printable ASCII (numbers,
names and dates are composed at run time from it). Prints the characters as UTF-8, one
line, sorted, or with --unicodes as the comma-separated U+ list the subsetter takes.

    texts.py [--unicodes] SOURCE_DIR
"""
import os
import sys

EXTENSIONS = (".cpp", ".h")


def literals(text):
    """The contents of the "..." literals of a C++ source (escapes kept as written)."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "'":
            # A character literal, or a digit separator (1'000) that ends at the digits.
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            if i > 0 and text[i - 1] == "R":
                # A raw string: R"delim( ... )delim"
                open_paren = text.index("(", i)
                close = ")" + text[i + 1:open_paren] + '"'
                end = text.index(close, open_paren)
                yield text[open_paren + 1:end]
                i = end + len(close)
                continue
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            yield text[i + 1:j]
            i = j + 1
        else:
            i += 1


def characters(source_dir, read=None):
    """The sorted characters; the paths of the files read are added to `read`."""
    found = set(chr(c) for c in range(0x20, 0x7F))
    for folder, dirs, files in os.walk(source_dir):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(EXTENSIONS):
                path = os.path.join(folder, name)
                if read is not None:
                    read.append(path)
                with open(path, encoding="utf-8") as f:
                    for literal in literals(f.read()):
                        found.update(literal)
    return sorted(found)


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    chars = characters(args[0])
    if "--unicodes" in argv:
        print(",".join("U+%04X" % ord(c) for c in chars))
    else:
        print("".join(chars))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
