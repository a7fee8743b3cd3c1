#!/usr/bin/env python3
"""Draws the pictures the program's picture window shows into data/ as 8-bit run-length-encoded BMP files
(standard library only; the output is deterministic):

  zefo.bmp            the program's title picture: its name over a strip of a nuclide chart
  m5678.bmp, r2200.bmp, RIPS.bmp, mars.bmp, ribf.bmp, frs.bmp
                      schematic top views of fragment separators and recoil spectrometers: target,
                      quadrupoles, dipoles, wedges, velocity filters and focal planes along the beam
  GraphTwinsol.bmp    a two-solenoid system: rays from the target focused by two coils
  levels4.bmp         single-particle levels of the harmonic oscillator, with the orbit-orbit (l^2) term and
                      with the spin-orbit term, and the magic numbers
  ed.bmp              an electrostatic deflector: two concentric electrodes around the central orbit
  FitConstraints.bmp  a beam envelope through quadrupoles with the first-order conditions an optics fit
                      typically asks for

    python3 tools/make_pictures.py            # writes data/*.bmp
    python3 tools/make_pictures.py --verify   # compares with data/, writes nothing; exit code 1 on a difference
"""
import argparse
import math
import pathlib
import struct
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from pictures_font import ADVANCE, HEIGHT, glyph  # noqa: E402

PALETTE = [
    (255, 255, 255),  # 0 white
    (0, 0, 0),        # 1 black
    (90, 90, 90),     # 2 dark grey
    (200, 200, 200),  # 3 light grey
    (30, 80, 200),    # 4 beam blue
    (210, 50, 40),    # 5 red
    (40, 150, 60),    # 6 green
    (240, 190, 40),   # 7 yellow
    (20, 30, 110),    # 8 dark blue
    (140, 60, 160),   # 9 purple
    (170, 210, 240),  # 10 light blue
    (230, 120, 30),   # 11 orange
    (120, 80, 40),    # 12 brown
    (245, 245, 235),  # 13 paper
]
WHITE, BLACK, DARK, LIGHT, BEAM, RED, GREEN, YELLOW, NAVY, PURPLE, SKY, ORANGE, BROWN, PAPER = range(14)


class Picture:
    def __init__(self, width, height, background=PAPER):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def dot(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Fills x0..x1-1, y0..y1-1."""
        for y in range(max(0, int(y0)), min(self.height, int(y1))):
            row = self.pixels[y]
            for x in range(max(0, int(x0)), min(self.width, int(x1))):
                row[x] = c

    def frame(self, x0, y0, x1, y1, c, width=1):
        self.rect(x0, y0, x1, y0 + width, c)
        self.rect(x0, y1 - width, x1, y1, c)
        self.rect(x0, y0, x0 + width, y1, c)
        self.rect(x1 - width, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c, width=1, dash=0):
        """A line of a square pen; dash > 0 draws dashes and gaps of that many pixels."""
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        half = (width - 1) // 2
        for i in range(steps + 1):
            if dash and (i // dash) % 2:
                continue
            t = i / steps
            x = int(round(x0 + (x1 - x0) * t))
            y = int(round(y0 + (y1 - y0) * t))
            self.rect(x - half, y - half, x - half + width, y - half + width, c)

    def polyline(self, points, c, width=1, dash=0):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, c, width, dash)

    def polygon(self, points, c):
        """Fills a polygon by scan lines (even-odd rule)."""
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.height, int(math.ceil(max(ys))) + 1)):
            yc = y + 0.5
            xs = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for xl, xr in zip(xs[::2], xs[1::2]):
                self.rect(int(round(xl)), y, int(round(xr)), y + 1, c)

    def disc(self, cx, cy, r, c):
        self.polygon([(cx + r * math.cos(a * math.pi / 24), cy + r * math.sin(a * math.pi / 24)) for a in range(48)], c)

    def text(self, x, y, s, c, scale=2, align="left"):
        """Text with its top at y; align left, center or right of x."""
        width = (len(s) * ADVANCE - 1) * scale
        if align == "center":
            x -= width // 2
        elif align == "right":
            x -= width
        for i, ch in enumerate(s):
            for gy, row in enumerate(glyph(ch)):
                for gx, on in enumerate(row):
                    if on:
                        self.rect(x + (i * ADVANCE + gx) * scale, y + gy * scale,
                                  x + (i * ADVANCE + gx + 1) * scale, y + (gy + 1) * scale, c)
        return width

    def bmp(self):
        """The picture as an 8-bit BMP with run-length encoding (rows bottom-up)."""
        data = bytearray()
        for row in reversed(self.pixels):
            x = 0
            while x < self.width:
                c, n = row[x], 1
                while x + n < self.width and n < 255 and row[x + n] == c:
                    n += 1
                data += bytes((n, c))
                x += n
            data += b"\0\0"
        data[-2:] = b"\0\1"   # the last line's end becomes the end of the bitmap
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
        offset = 14 + 40 + len(palette)
        header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 8, 1, len(data), 2835, 2835,
                           len(PALETTE), 0)
        return header + info + palette + bytes(data)


# ----------------------------------------------------------------------------------------------------------
# Beam lines in top view. A line is a list of elements walked by a turtle along the beam (lengths in m,
# angles in degrees, positive to the left of the beam):
#   ("T", name)                  target        ("d", length)           drift
#   ("Q", name)                  quadrupole    ("D", angle, radius, name) dipole
#   ("W", name)                  wedge         ("F", name)             focal plane
#   ("V", length, name)          velocity (Wien) filter

# Sizes across the beam in pixels, so that a long line keeps visible elements; lengths along it in metres.
QUAD_LENGTH = 0.5
QUAD_PX, QUAD_LENGTH_PX, DIPOLE_PX, TARGET_PX, WEDGE_PX, FILTER_PX, FOCUS_PX = 34, 12, 12, 18, 16, 14, 22


def walk(elements, unit):
    """The beam path and the shapes of the elements in metres: (kind, points, colour, label, label point,
    outward direction, label distance in pixels). unit: metres per pixel."""
    x, y, heading = 0.0, 0.0, 0.0
    path = [(x, y)]
    shapes = []

    def normal():
        return -math.sin(heading), math.cos(heading)

    def ahead(length):
        nonlocal x, y
        x += length * math.cos(heading)
        y += length * math.sin(heading)
        path.append((x, y))

    def across(cx, cy, half_length, half_width):
        ux, uy = math.cos(heading), math.sin(heading)
        nx, ny = normal()
        return [(cx + sx * half_length * ux + sy * half_width * nx, cy + sx * half_length * uy + sy * half_width * ny)
                for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1))]

    for element in elements:
        kind = element[0]
        if kind == "d":
            ahead(element[1])
        elif kind == "T":
            shapes.append(("box", across(x, y, 2 * unit, TARGET_PX * unit), RED, element[1], (x, y), normal(), 20 + TARGET_PX))
        elif kind == "Q":
            ahead(QUAD_LENGTH / 2)
            half = max(QUAD_LENGTH / 2, QUAD_LENGTH_PX / 2 * unit)
            shapes.append(("box", across(x, y, half, QUAD_PX / 2 * unit), BEAM, element[1], (x, y), normal(), 16 + QUAD_PX / 2))
            ahead(QUAD_LENGTH / 2)
        elif kind == "V":
            ahead(element[1] / 2)
            nx, ny = normal()
            shapes.append(("box", across(x, y, element[1] / 2, FILTER_PX * unit), PURPLE, element[2], (x, y), (-nx, -ny),
                           30 + FILTER_PX))
            ahead(element[1] / 2)
        elif kind == "W":
            nx, ny = normal()
            ux, uy = math.cos(heading), math.sin(heading)
            w, t = WEDGE_PX * unit, 3 * unit
            wedge = [(x + w * nx - t * ux, y + w * ny - t * uy), (x + w * nx + t * ux, y + w * ny + t * uy),
                     (x - w * nx + 3 * t * ux, y - w * ny + 3 * t * uy), (x - w * nx - 3 * t * ux, y - w * ny - 3 * t * uy)]
            shapes.append(("box", wedge, DARK, element[1], (x, y), (-nx, -ny), 20 + WEDGE_PX))
        elif kind == "F":
            nx, ny = normal()
            f = FOCUS_PX * unit
            shapes.append(("focus", [(x + f * nx, y + f * ny), (x - f * nx, y - f * ny)], GREEN, element[1],
                           (x, y), normal(), 20 + FOCUS_PX))
        elif kind == "D":
            angle, radius, name = math.radians(element[1]), element[2], element[3]
            side = 1 if angle > 0 else -1
            cx, cy = x + side * radius * normal()[0], y + side * radius * normal()[1]
            start = math.atan2(y - cy, x - cx)
            steps = max(6, int(abs(math.degrees(angle)) / 3))
            gap = DIPOLE_PX * unit
            inner, outer = [], []
            for i in range(steps + 1):
                a = start + angle * i / steps
                inner.append((cx + (radius - gap) * math.cos(a), cy + (radius - gap) * math.sin(a)))
                outer.append((cx + (radius + gap) * math.cos(a), cy + (radius + gap) * math.sin(a)))
                if i:
                    path.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
            middle = start + angle / 2
            heading += angle
            x, y = path[-1]
            label_at = (cx + radius * math.cos(middle), cy + radius * math.sin(middle))
            away = (math.cos(middle) * side, math.sin(middle) * side)
            shapes.append(("box", inner + outer[::-1], ORANGE, name, label_at, away, 20 + DIPOLE_PX))
    return path, shapes


def draw_line(name, title, elements, size=(800, 460)):
    picture = Picture(*size)
    width, height = size
    picture.text(20, 14, name, NAVY, 3)
    picture.text(20, 44, title, DARK, 2)
    top, bottom, margin = 80, 60, 60

    def fit(points):
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        scale = min((width - 2 * margin) / (max(xs) - min(xs)),
                    (height - top - bottom - 2 * margin) / max(1e-9, max(ys) - min(ys)))
        ox = margin + ((width - 2 * margin) - scale * (max(xs) - min(xs))) / 2 - scale * min(xs)
        oy = top + margin + ((height - top - bottom - 2 * margin) + scale * (max(ys) - min(ys))) / 2 + scale * min(ys)
        return scale, ox, oy

    # The scale of the path alone gives the size of a pixel; the elements are then drawn at pixel sizes.
    scale, ox, oy = fit(walk(elements, 0.0)[0])
    path, shapes = walk(elements, 1.0 / scale)
    scale, ox, oy = fit(path + [p for s in shapes for p in s[1]])

    def screen(p):
        return ox + scale * p[0], oy - scale * p[1]

    for kind, shape, colour, label, at, outward, distance in shapes:
        if kind == "box":
            outline = [screen(p) for p in shape]
            picture.polygon(outline, colour)
            picture.polyline(outline + outline[:1], NAVY if colour == BEAM else BLACK, 1)
    picture.polyline([screen(p) for p in path], BEAM, 3)
    for kind, shape, colour, label, at, outward, distance in shapes:
        if kind == "focus":
            (x0, y0), (x1, y1) = screen(shape[0]), screen(shape[1])
            picture.line(x0, y0, x1, y1, colour, 2, dash=4)
        if label:
            sx, sy = screen(at)
            lx, ly = sx + distance * outward[0], sy - distance * outward[1]
            picture.text(int(lx), int(ly) - HEIGHT, label, BLACK, 2, "center")
    legend = [("T", RED, "target"), ("Q", BEAM, "quadrupole"), ("D", ORANGE, "dipole"), ("W", DARK, "wedge"),
              ("F", GREEN, "focal plane"), ("V", PURPLE, "Wien filter")]
    x = 20
    for kind, colour, text in legend:
        if any(e[0] == kind for e in elements):
            picture.rect(x, height - 34, x + 16, height - 18, colour)
            x += 24 + picture.text(x + 24, height - 33, text, BLACK, 2) + 20
    return picture


def quads(n, name=""):
    line = []
    for i in range(n):
        line += [("Q", name if i == n // 2 else ""), ("d", 0.3)]
    return line


SEPARATORS = {
    "m5678.bmp": ("M5678", "recoil separator, two dipoles bending one way",
                  [("T", "T"), ("d", 1.0)] + quads(2) + [("d", 0.6), ("D", 25, 2.5, "D1"), ("d", 1.0)] + quads(2)
                  + [("d", 0.6), ("D", 25, 2.5, "D2"), ("d", 1.2)] + quads(1) + [("d", 1.2), ("F", "F")]),
    "r2200.bmp": ("R2200", "achromatic fragment separator",
                  [("T", "T"), ("d", 0.8)] + quads(2) + [("d", 0.8), ("D", 45, 2.4, "D1"), ("d", 1.0)] + quads(1)
                  + [("d", 1.0), ("F", "F1"), ("W", ""), ("d", 1.0)] + quads(1)
                  + [("d", 1.0), ("D", -45, 2.4, "D2"), ("d", 0.8)] + quads(2) + [("d", 1.0), ("F", "F2")]),
    "RIPS.bmp": ("RIPS", "fragment separator, two 45 degree dipoles",
                 [("T", "T"), ("d", 0.8)] + quads(2) + [("d", 0.6), ("D", 45, 3.6, "D1"), ("d", 0.8)] + quads(2)
                 + [("d", 1.0), ("F", "F1"), ("W", ""), ("d", 1.0)] + quads(2)
                 + [("d", 0.6), ("D", 45, 3.6, "D2"), ("d", 0.8)] + quads(3) + [("d", 1.0), ("F", "F2")]),
    "mars.bmp": ("MARS", "momentum achromat recoil spectrometer",
                 [("T", "T"), ("d", 0.6)] + quads(2) + [("d", 0.5), ("D", -30, 2.0, "D1"), ("d", 0.8)] + quads(2)
                 + [("d", 0.6), ("V", 3.0, "Wien filter"), ("d", 0.6), ("D", 30, 2.0, "D2"), ("d", 0.8)]
                 + quads(2) + [("d", 1.2), ("F", "F")]),
    "ribf.bmp": ("RIBF", "in-flight separator, two stages of dipoles",
                 [("T", "F0"), ("d", 0.8)] + quads(3) + [("D", 30, 5.0, "D1"), ("d", 0.5), ("F", "F1"), ("W", ""),
                 ("d", 0.5), ("D", 30, 5.0, "D2"), ("d", 0.5)] + quads(2) + [("F", "F2"), ("d", 1.0)] + quads(2)
                 + [("F", "F3"), ("d", 0.5), ("D", -30, 5.0, "D3"), ("d", 0.4), ("F", "F4"), ("d", 0.4),
                 ("D", -30, 5.0, "D4"), ("d", 0.4), ("F", "F5"), ("d", 0.4), ("D", 30, 5.0, "D5"), ("d", 0.4),
                 ("F", "F6"), ("d", 0.4), ("D", 30, 5.0, "D6"), ("d", 0.8), ("F", "F7")]),
    "frs.bmp": ("FRS", "fragment separator, four dipoles in an S",
                [("T", "T"), ("d", 0.8)] + quads(3) + [("D", 30, 11.0, "D1"), ("d", 0.5)] + quads(3)
                + [("F", "F1"), ("d", 0.5)] + quads(3) + [("D", 30, 11.0, "D2"), ("d", 0.5)] + quads(3)
                + [("F", "F2"), ("W", ""), ("d", 0.5)] + quads(3) + [("D", -30, 11.0, "D3"), ("d", 0.5)]
                + quads(3) + [("F", "F3"), ("d", 0.5)] + quads(3) + [("D", -30, 11.0, "D4"), ("d", 0.5)]
                + quads(3) + [("F", "F4")]),
}


# ----------------------------------------------------------------------------------------------------------

def title_picture():
    picture = Picture(640, 400)
    # A strip of the chart of nuclides along the valley of stability: stable black, beta-minus blue below
    # it (neutron-rich), beta-plus red above it, alpha emitters yellow at the heavy end.
    cell = 10
    for n in range(58):
        z_stable = int(0.55 * n + 0.5)
        for z in range(z_stable - 5, z_stable + 6):
            if z < 0:
                continue
            colour = BLACK if abs(z - z_stable) <= (1 if n % 3 else 0) else (BEAM if z < z_stable else RED)
            if n > 48 and z >= z_stable:
                colour = YELLOW
            x, y = 30 + n * cell, 390 - (z + 1) * cell
            picture.rect(x, y, x + cell - 2, y + cell - 2, colour)
    picture.rect(60, 40, 580, 190, PAPER)
    picture.frame(60, 40, 580, 190, NAVY, 3)
    picture.text(320, 62, "ZEFO++", NAVY, 10, "center")
    picture.text(320, 150, "rates of radioactive ion beams", DARK, 2, "center")
    return picture


def twinsol_picture():
    picture = Picture(720, 400)
    picture.text(20, 14, "Two-solenoid system", NAVY, 3)
    axis = 220
    picture.line(20, axis, 700, axis, DARK, 1, dash=6)
    for cx in (230, 470):
        for sign in (-1, 1):
            y0, y1 = (axis - 120, axis - 70) if sign < 0 else (axis + 70, axis + 120)
            picture.rect(cx - 60, y0, cx + 60, y1, ORANGE)
            picture.frame(cx - 60, y0, cx + 60, y1, BROWN, 2)
            for i in range(6):
                x = cx - 50 + i * 20
                picture.line(x, y0 + 10, x + 10, y1 - 10, BROWN, 2)
    target = (70, axis)
    for spread in (-1.0, -0.6, -0.25, 0.25, 0.6, 1.0):
        h = 55 * spread
        ray = [target, (170, axis + h), (290, axis + 0.7 * h), (410, axis + 0.7 * h), (530, axis + 0.55 * h), (650, axis)]
        picture.polyline(ray, BEAM, 2)
    picture.rect(target[0] - 3, axis - 30, target[0] + 3, axis + 30, RED)
    picture.text(target[0], axis + 40, "target", BLACK, 2, "center")
    picture.text(230, axis - 150, "solenoid 1", BLACK, 2, "center")
    picture.text(470, axis - 150, "solenoid 2", BLACK, 2, "center")
    picture.line(650, axis - 40, 650, axis + 40, GREEN, 2, dash=4)
    picture.text(650, axis + 50, "focus", BLACK, 2, "center")
    picture.text(20, 360, "the coils focus the reaction products on the axis", DARK, 2)
    return picture


def deflector_picture():
    picture = Picture(640, 440)
    picture.text(20, 14, "Electrostatic deflector", NAVY, 3)
    cx, cy, r0, gap = 320, 600, 420, 34
    sweep = (math.radians(62), math.radians(118))

    def arc(radius, steps=60):
        return [(cx + radius * math.cos(sweep[0] + (sweep[1] - sweep[0]) * i / steps),
                 cy - radius * math.sin(sweep[0] + (sweep[1] - sweep[0]) * i / steps)) for i in range(steps + 1)]

    outer, inner = arc(r0 + gap), arc(r0 - gap)
    picture.polygon(arc(r0 + gap + 12) + outer[::-1], RED)
    picture.polygon(inner + arc(r0 - gap - 12)[::-1], BEAM)
    picture.polyline(arc(r0), BLACK, 2, dash=6)
    for a in sweep:
        picture.line(cx, cy, cx + (r0 + 60) * math.cos(a), cy - (r0 + 60) * math.sin(a), DARK, 1, dash=4)
    top = arc(r0 + gap + 12)[30]
    picture.text(int(top[0]), int(top[1]) - 26, "+U", RED, 2, "center")
    bottom = arc(r0 - gap - 12)[30]
    picture.text(int(bottom[0]), int(bottom[1]) + 8, "-U", BEAM, 2, "center")
    mid = arc(r0)[45]
    picture.text(int(mid[0]) + 14, int(mid[1]) - 4, "R0", BLACK, 2)
    picture.text(int(arc(r0)[8][0]) - 20, int(arc(r0)[8][1]) + 12, "gap d", BLACK, 2)
    picture.text(cx, 300, "angle PHI", DARK, 2, "center")
    picture.text(20, 400, "R0 = 2(T/q)/E with E = 2U/d", DARK, 2)
    return picture


def fit_constraints_picture():
    picture = Picture(760, 460)
    picture.text(20, 14, "Typical first-order fit constraints", NAVY, 3)
    axis, x0, x1 = 200, 40, 720
    picture.line(x0, axis, x1, axis, DARK, 1, dash=6)
    quad_x = [150, 190, 370, 410, 560, 600]
    for i, q in enumerate(quad_x):
        picture.rect(q - 12, axis - 70, q + 12, axis + 70, BEAM if i % 2 == 0 else SKY)

    # A ray from the object point, focused at the intermediate and the final image.
    def envelope(x):
        if x < 280:
            return 60 * math.sin(math.pi * (x - x0) / (280 - x0))
        return 60 * math.sin(math.pi * (x - 280) / (680 - 280))

    ray = [(x, axis - envelope(x)) for x in range(x0, 681, 4)]
    picture.polyline(ray, RED, 2)
    picture.polyline([(x, 2 * axis - y) for x, y in ray], RED, 2)
    for x, name in ((x0, "object"), (280, "image 1"), (680, "image 2")):
        picture.line(x, axis - 80, x, axis + 80, GREEN, 2, dash=4)
        picture.text(x, axis + 90, name, BLACK, 2, "center")
    rows = ["(x|a) = 0   point-to-point focus at an image",
            "(a|x) = 0   parallel-to-point",
            "(x|d) = 0   achromatic image",
            "(a|d) = 0   angular achromat",
            "(y|b) = 0   vertical focus"]
    for i, row in enumerate(rows):
        picture.text(40, 320 + i * 24, row, BLACK, 2)
    return picture


def shell_levels():
    """Single-particle levels (N, l, j, E in units of the oscillator quantum) of the modified oscillator:
    E = N + 3/2 - kappa (2 l.s + mu (l(l+1) - N(N+3)/2)).
    Ref: T. Bengtsson, I. Ragnarsson, Nucl. Phys. A 436 (1985) 14, Table 1 (neutron kappa and mu per shell)."""
    params = {0: (0.105, 0.0), 1: (0.105, 0.0), 2: (0.105, 0.0), 3: (0.090, 0.25), 4: (0.065, 0.39),
              5: (0.060, 0.43), 6: (0.054, 0.34)}
    levels = []
    for big_n in range(7):
        kappa, mu = params[big_n]
        for l in range(big_n % 2, big_n + 1, 2):
            orbit = big_n + 1.5 - kappa * mu * (l * (l + 1) - big_n * (big_n + 3) / 2)
            for twice_j in ((2 * l + 1, 2 * l - 1) if l else (1,)):
                ls = l / 2 if twice_j == 2 * l + 1 else -(l + 1) / 2
                levels.append((big_n, l, twice_j, orbit, orbit - 2 * kappa * ls))
    return levels


def levels_picture():
    picture = Picture(760, 620, WHITE)
    picture.text(20, 12, "Shells of the harmonic oscillator", NAVY, 2)
    picture.text(20, 32, "with orbit-orbit (l^2) and spin-orbit terms", DARK, 2)
    levels = shell_levels()
    e_min, e_max, y_top, y_bottom = 1.0, 7.9, 80, 600

    def y_of(e):
        return y_bottom - (e - e_min) / (e_max - e_min) * (y_bottom - y_top)

    columns = ((40, 130), (230, 320), (420, 510))
    letters = "spdfghi"
    for big_n in range(7):
        y = y_of(big_n + 1.5)
        picture.line(columns[0][0], y, columns[0][1], y, BLACK, 2)
        picture.text(columns[0][0], int(y) - 16, "N=%d" % big_n, DARK, 1)
    radial = {}
    ordered = sorted(levels, key=lambda lv: lv[4])
    labels = []
    filled = 0
    magic = {2, 8, 20, 28, 50, 82, 126}
    for big_n, l, twice_j, orbit, energy in ordered:
        key = (l, twice_j)
        radial[key] = radial.get(key, 0) + 1
        yo, ye = y_of(orbit), y_of(energy)
        picture.line(columns[0][1], y_of(big_n + 1.5), columns[1][0], yo, LIGHT, 1)
        picture.line(columns[1][0], yo, columns[1][1], yo, BEAM, 2)
        picture.line(columns[1][1], yo, columns[2][0], ye, LIGHT, 1)
        picture.line(columns[2][0], ye, columns[2][1], ye, RED, 2)
        filled += twice_j + 1
        labels.append([ye, "%d%s%d/2" % (radial[key], letters[l], twice_j), filled])
    # Labels at least 9 pixels apart, from the bottom up, each joined to its level.
    last = None
    for label in labels:
        if last is not None and label[0] > last - 9:
            label.append(last - 9)
        else:
            label.append(label[0])
        last = label[3]
    for level_y, text, filled, text_y in labels:
        picture.line(columns[2][1], level_y, columns[2][1] + 14, text_y, LIGHT, 1)
        picture.text(columns[2][1] + 18, int(text_y) - 3, text, BLACK, 1)
        picture.text(columns[2][1] + 78, int(text_y) - 3, "%d" % filled, DARK, 1)
        if filled in magic:
            picture.rect(columns[2][1] + 120, int(text_y) - 14, columns[2][1] + 160, int(text_y) + 2, YELLOW)
            picture.text(columns[2][1] + 140, int(text_y) - 11, "%d" % filled, BLACK, 2, "center")
    picture.text(85, 606, "oscillator", DARK, 1, "center")
    picture.text(275, 606, "+ l^2", DARK, 1, "center")
    picture.text(465, 606, "+ l.s", DARK, 1, "center")
    return picture


def pictures():
    made = {"zefo.bmp": title_picture(), "GraphTwinsol.bmp": twinsol_picture(), "levels4.bmp": levels_picture(),
            "ed.bmp": deflector_picture(), "FitConstraints.bmp": fit_constraints_picture()}
    for file, (name, title, elements) in SEPARATORS.items():
        made[file] = draw_line(name, title, elements)
    return {file: picture.bmp() for file, picture in made.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--verify", action="store_true", help="compare with data/ instead of writing")
    parser.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent.parent / "data"))
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    differ = []
    for file, data in sorted(pictures().items()):
        target = out / file
        if args.verify:
            if not target.exists() or target.read_bytes() != data:
                differ.append(file)
        else:
            target.write_bytes(data)
    if differ:
        print("pictures differ from tools/make_pictures.py: " + ", ".join(differ), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
