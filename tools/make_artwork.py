#!/usr/bin/env python3
"""Draws the program's own pictures into resources/bmp/ as PNG files (standard library only).

  8903.png  224 x 32  the progress window's decoration: a strip of a nuclide chart, stable nuclei in black
                      between beta-minus (blue) and beta-plus (red) emitters, alpha emitters (yellow) at the
                      heavy end, on the progress window's light blue.
  12104.png  64 x 64  the beam-line scheme's grey background (stretched to the window): light grey,
                      slightly darker toward the bottom.
  12105.png  64 x 64  its black background: black, toward a very dark blue at the bottom.
  cur/13201.png 32 x 32 the scheme's cursor: a thin black cross with a white rim, hot spot in the middle.
  12102.png 155 x 139 the animation's background (stretched to its window): a dark blue sky over a floor
                      of teal grid lines running to the horizon.
  19320-19329.png     the animation's hydrogen balls, 19310-19319.png its carbon balls: frames of 23, 21,
                      ..., 5 pixels, 8-bit with one shared 256-colour table (index 0 black, the transparent
                      colour; 1-127 the hydrogen shades, 128-255 the carbon shades), lit from the upper left.
  icons/zefo.svg, icons/zefo-48.png, icons/zefo-256.png
                      the program's icon for the desktop's menus: a yellow Z on a dark blue rounded square,
                      as the main window's own icon (the PNGs drawn from the same outline, 4 x 4 samples a
                      pixel).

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


def png_indexed(width, height, rows, palette):
    """PNG bytes of an 8-bit picture: rows of colour indices and a table of (r, g, b)."""
    raw = b"".join(b"\0" + bytes(row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    table = bytes(c for colour in palette for c in colour)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", table)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def animation_background():
    width, height, horizon = 155, 139, 62
    pixels = []
    for y in range(height):
        if y < horizon:
            t = y / horizon
            pixels.append([(int(4 + 20 * t), int(8 + 40 * t), int(40 + 70 * t))] * width)
            continue
        depth = (y - horizon + 1) / (height - horizon)     # 0 at the horizon, 1 at the bottom
        above = max(y - horizon, 0.5) / (height - horizon)
        # Cross lines where the distance 2 / depth passes a whole number; none in the haze at the horizon.
        cross = depth > 0.3 and int(2 / above) != int(2 / depth)
        row = []
        for x in range(width):
            # Lines toward a vanishing point at the centre of the horizon, one pixel wide.
            u = (x - width / 2) / (depth * width) * 8
            along = depth > 0.12 and abs(u - round(u)) * depth * width / 8 < 0.5
            base = (6, 30 + int(30 * depth), 40 + int(30 * depth))
            row.append((30, 150, 140) if along or cross else base)
        pixels.append(row)
    return width, height, pixels


SPRITE_SIZES = [23, 21, 19, 17, 15, 13, 11, 9, 7, 5]
HYDROGEN = [(15, 30, 70), (120, 170, 235), (255, 255, 255)]
CARBON = [(40, 10, 0), (230, 110, 30), (255, 240, 200)]


def shade(stops, t):
    """Colour at t (0..1) along dark, body, highlight."""
    a, b, t = (stops[0], stops[1], t / 0.6) if t < 0.6 else (stops[1], stops[2], (t - 0.6) / 0.4)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def ball_palette():
    palette = [(0, 0, 0)]
    palette += [shade(HYDROGEN, i / 126) for i in range(127)]
    palette += [shade(CARBON, i / 127) for i in range(128)]
    return palette


def ball_sprite(size, carbon):
    """Rows of colour indices of a lit sphere filling a size x size square; 0 outside it."""
    first, steps = (128, 127) if carbon else (1, 126)
    light = (-0.45, -0.55, 0.70)
    norm = sum(c * c for c in light) ** 0.5
    light = tuple(c / norm for c in light)
    r = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x + 0.5 - r) / r, (y + 0.5 - r) / r
            d2 = dx * dx + dy * dy
            if d2 > 1:
                row.append(0)
                continue
            n = (dx, dy, (1 - d2) ** 0.5)
            diffuse = max(0.0, sum(n[i] * light[i] for i in range(3)))
            specular = max(0.0, 2 * diffuse * n[2] - light[2]) ** 12
            t = min(1.0, 0.12 + 0.7 * diffuse + 0.4 * specular)
            row.append(first + int(round(t * steps)))
        rows.append(row)
    return rows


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


ICON_SIZE = 256                     # the icon's design grid
ICON_CORNER = 42                    # radius of the square's corners
ICON_BLUE = (0, 0, 128)
ICON_YELLOW = (255, 220, 0)
ICON_Z = [(60, 52), (196, 52), (196, 84), (104, 172), (196, 172), (196, 204), (60, 204), (60, 172), (152, 84),
          (60, 84)]


def icon_svg():
    outline = " ".join(f"{x},{y}" for x, y in ICON_Z)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{ICON_SIZE}" height="{ICON_SIZE}" '
            f'viewBox="0 0 {ICON_SIZE} {ICON_SIZE}">\n'
            f'  <rect width="{ICON_SIZE}" height="{ICON_SIZE}" rx="{ICON_CORNER}" fill="#{bytes(ICON_BLUE).hex()}"/>\n'
            f'  <polygon points="{outline}" fill="#{bytes(ICON_YELLOW).hex()}"/>\n'
            '</svg>\n')


def inside_z(x, y):
    inside = False
    for (x1, y1), (x2, y2) in zip(ICON_Z, ICON_Z[1:] + ICON_Z[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def inside_square(x, y):
    r, s = ICON_CORNER, ICON_SIZE
    cx, cy = min(max(x, r), s - r), min(max(y, r), s - r)
    return 0 <= x <= s and 0 <= y <= s and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def icon_picture(size):
    samples = 4
    scale = ICON_SIZE / size
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            square = z = 0
            for sy in range(samples):
                for sx in range(samples):
                    x, y = (px + (sx + 0.5) / samples) * scale, (py + (sy + 0.5) / samples) * scale
                    if inside_square(x, y):
                        square += 1
                        z += inside_z(x, y)
            if square == 0:
                row.append((0, 0, 0, 0))
                continue
            t = z / square
            colour = tuple(round(b + (y_ - b) * t) for b, y_ in zip(ICON_BLUE, ICON_YELLOW))
            row.append(colour + (round(255 * square / samples ** 2),))
        pixels.append(row)
    return size, size, pixels


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources"
    (folder / "bmp").mkdir(parents=True, exist_ok=True)
    (folder / "bmp" / "8903.png").write_bytes(png(*gauge_picture()))
    (folder / "bmp" / "12104.png").write_bytes(png(*scheme_background(True)))
    (folder / "bmp" / "12105.png").write_bytes(png(*scheme_background(False)))
    (folder / "bmp" / "12102.png").write_bytes(png(*animation_background()))
    palette = ball_palette()
    for frame, size in enumerate(SPRITE_SIZES):
        for base, carbon in ((19320, False), (19310, True)):
            picture = png_indexed(size, size, ball_sprite(size, carbon), palette)
            (folder / "bmp" / f"{base + frame}.png").write_bytes(picture)
    (folder / "cur").mkdir(parents=True, exist_ok=True)
    (folder / "cur" / "13201.png").write_bytes(png(*scheme_cursor()))
    (folder / "icons").mkdir(parents=True, exist_ok=True)
    (folder / "icons" / "zefo.svg").write_text(icon_svg())
    for size in (48, 256):
        (folder / "icons" / f"zefo-{size}.png").write_bytes(png(*icon_picture(size)))


if __name__ == "__main__":
    main()
