#!/usr/bin/env python3
"""Draws the program's own pictures into resources/bmp/ as PNG files (standard library only).

  8903.png  224 x 32  the progress window's decoration: a strip of a nuclide chart, stable nuclei in black
                      between beta-minus (blue) and beta-plus (red) emitters, alpha emitters (yellow) at the
                      heavy end, on the progress window's light blue.
  12104.png  64 x 64  the beam-line scheme's grey background (stretched to the window): light grey,
                      slightly darker toward the bottom.
  12105.png  64 x 64  its black background: black, toward a very dark blue at the bottom.
  cur/13201.png 32 x 32 the scheme's cursor: a thin black cross with a white rim, hot spot in the middle.

Usage: tools/make_artwork.py [resources folder]   (default: resources/ beside tools/)
"""
import struct
import sys
import zlib
from pathlib import Path

BACKGROUND = (176, 216, 224)
COLOURS = {"-": (60, 110, 230), "s": (20, 20, 20), "+": (230, 70, 60), "a": (250, 220, 60)}


def png(width, height, pixels):
    """PNG bytes of rows of (r, g, b) or (r, g, b, alpha) tuples."""
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
    colour_type = 6 if len(pixels[0][0]) == 4 else 2

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def gauge_picture():
    width, height, cell, pitch = 224, 32, 12, 14
    # Rows of 16 and 15 nuclei, the lower one shifted by half a cell: the valley of stability climbs across.
    rows = ["--ss++--sss++-aa", "---ss++--ss++aa"]
    pixels = [[BACKGROUND] * width for _ in range(height)]
    for r, row in enumerate(rows):
        top = 2 + r * (pitch + 2)
        for c, mode in enumerate(row):
            left = 1 + c * pitch + (r * pitch) // 2 % pitch
            for y in range(top, min(top + cell, height)):
                for x in range(left, min(left + cell, width)):
                    edge = y in (top, top + cell - 1) or x in (left, left + cell - 1)
                    pixels[y][x] = (90, 90, 90) if edge else COLOURS[mode]
    return width, height, pixels


def scheme_background(grey):
    size = 64
    if grey:
        return size, size, [[(200 - y // 4, 200 - y // 4, 204 - y // 4)] * size for y in range(size)]
    return size, size, [[(0, 0, y * 24 // (size - 1))] * size for y in range(size)]


def scheme_cursor():
    size, c = 32, 16
    pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            dx, dy = abs(x - c), abs(y - c)
            if (dx == 0 and 3 <= dy <= 10) or (dy == 0 and 3 <= dx <= 10):
                pixels[y][x] = (0, 0, 0, 255)
            elif (dx <= 1 and 2 <= dy <= 11) or (dy <= 1 and 2 <= dx <= 11):
                pixels[y][x] = (255, 255, 255, 255)
    return size, size, pixels


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources"
    (folder / "bmp").mkdir(parents=True, exist_ok=True)
    (folder / "bmp" / "8903.png").write_bytes(png(*gauge_picture()))
    (folder / "bmp" / "12104.png").write_bytes(png(*scheme_background(True)))
    (folder / "bmp" / "12105.png").write_bytes(png(*scheme_background(False)))
    (folder / "cur").mkdir(parents=True, exist_ok=True)
    (folder / "cur" / "13201.png").write_bytes(png(*scheme_cursor()))


if __name__ == "__main__":
    main()
