#!/usr/bin/env python3
"""Packs PNG pictures into one Windows icon file (.ico), each kept as PNG.

    make_ico.py OUT.ico PNG...

Every PNG must be square, at most 256 pixels wide; the icon lists them in
the order given. The file is written under a temporary name and renamed.
"""
import os
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make_ico: {name} is not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if width != height or not 0 < width <= 256:
        sys.exit(f"make_ico: {name} is {width} x {height}; an icon picture is square, 1 to 256 pixels")
    return width


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make_ico.py OUT.ico PNG...")
    out, names = sys.argv[1], sys.argv[2:]
    pictures = []
    for name in names:
        with open(name, "rb") as f:
            data = f.read()
        pictures.append((png_size(data, name), data))
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, bodies = b"", b""
    for size, data in pictures:
        # 256 is written as 0; 32 bits a pixel, one plane.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        bodies += data
        offset += len(data)
    partial = out + ".partial"
    with open(partial, "wb") as f:
        f.write(header + entries + bodies)
    os.replace(partial, out)


if __name__ == "__main__":
    main()
