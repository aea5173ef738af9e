#!/usr/bin/env python3
"""Draws the program icon and the toolbar icons as 32x32 PNG files (run it in this folder).

Shapes are filled on a 4x finer grid and averaged down, which gives smooth edges without any
imaging library."""
import math
import struct
import zlib

SIZE = 32
FINE = 4
N = SIZE * FINE


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * N for _ in range(N)]

    def fill(self, inside, colour, box=(0, 0, SIZE, SIZE)):
        x0, y0, x1, y1 = box
        for fy in range(max(0, int(y0 * FINE)), min(N, int(math.ceil(y1 * FINE)))):
            y = (fy + 0.5) / FINE
            row = self.px[fy]
            for fx in range(max(0, int(x0 * FINE)), min(N, int(math.ceil(x1 * FINE)))):
                if inside((fx + 0.5) / FINE, y):
                    row[fx] = colour

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            dx = max(x0 + radius - x, 0, x - (x1 - radius))
            dy = max(y0 + radius - y, 0, y - (y1 - radius))
            return dx * dx + dy * dy <= radius * radius
        self.fill(inside, colour, (x0, y0, x1, y1))

    def circle(self, cx, cy, r, colour, inner=0.0):
        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            return inner * inner <= d <= r * r
        self.fill(inside, colour, (cx - r, cy - r, cx + r, cy + r))

    def line(self, x0, y0, x1, y1, width, colour):
        half = width / 2
        length2 = (x1 - x0) ** 2 + (y1 - y0) ** 2 or 1e-9

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / length2))
            px, py = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
            return (x - px) ** 2 + (y - py) ** 2 <= half * half
        self.fill(inside, colour, (min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half))

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    hit = not hit
            return hit
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def pixels(self):
        out = []
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                r = g = b = a = 0
                for fy in range(y * FINE, (y + 1) * FINE):
                    for fx in range(x * FINE, (x + 1) * FINE):
                        pr, pg, pb, pa = self.px[fy][fx]
                        r, g, b, a = r + pr * pa, g + pg * pa, b + pb * pa, a + pa
                n = FINE * FINE
                row.append((r // a, g // a, b // a, a // n) if a else (0, 0, 0, 0))
            out.append(row)
        return out


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


INK = (40, 52, 72, 255)
BLUE = (46, 112, 200, 255)
LIGHT = (214, 230, 250, 255)
PAPER = (255, 255, 255, 255)
GREEN = (40, 170, 90, 255)
RED = (210, 50, 45, 255)
GREY = (150, 158, 170, 255)


def scanner(c):
    c.rect(3, 14, 29, 26, INK, 3)
    c.rect(5, 16, 27, 24, GREY, 2)
    c.polygon([(5, 13), (27, 13), (24, 6), (8, 6)], BLUE)
    c.rect(7, 18.5, 25, 20.5, GREEN)


def page(c, x0, y0, x1, y1):
    c.polygon([(x0, y0), (x1 - 6, y0), (x1, y0 + 6), (x1, y1), (x0, y1)], INK)
    c.polygon([(x0 + 1.5, y0 + 1.5), (x1 - 6.5, y0 + 1.5), (x1 - 1.5, y0 + 6.5), (x1 - 1.5, y1 - 1.5),
               (x0 + 1.5, y1 - 1.5)], PAPER)
    c.polygon([(x1 - 6.5, y0 + 1.5), (x1 - 6.5, y0 + 6.5), (x1 - 1.5, y0 + 6.5)], LIGHT)


def program_icon(c):
    page(c, 6, 2, 26, 30)
    for y in (10, 14, 22, 26):
        c.line(10, y, 22, y, 1.6, GREY)
    c.line(3, 18, 29, 18, 2.6, RED)


def settings(c):
    for y, knob in ((8, 20), (16, 10), (24, 17)):
        c.line(5, y, 27, y, 2.4, INK)
        c.circle(knob, y, 4, BLUE)
        c.circle(knob, y, 1.6, PAPER)


def fit_window(c):
    c.rect(4, 4, 28, 28, INK, 2)
    c.rect(6, 6, 26, 26, LIGHT, 1)
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        cx, cy = 16 + 5 * sx, 16 + 5 * sy
        tip_x, tip_y = 16 + 9 * sx, 16 + 9 * sy
        c.line(cx, cy, tip_x, tip_y, 2.2, BLUE)
        c.polygon([(tip_x, tip_y), (tip_x - 5 * sx, tip_y), (tip_x, tip_y - 5 * sy)], BLUE)


def actual_size(c):
    c.rect(3, 5, 29, 27, INK, 3)
    c.rect(5, 7, 27, 25, PAPER, 2)
    for x in (9.5, 21.5):
        c.line(x, 11, x, 22, 2.6, BLUE)
        c.line(x, 11, x - 2.5, 13.5, 2.2, BLUE)
    c.circle(15.5, 13.5, 1.5, INK)
    c.circle(15.5, 19.5, 1.5, INK)


def magnifier(c, plus):
    c.line(19, 19, 28, 28, 4.2, INK)
    c.circle(13, 13, 10, INK)
    c.circle(13, 13, 7.8, LIGHT)
    c.line(8.5, 13, 17.5, 13, 2.6, BLUE)
    if plus:
        c.line(13, 8.5, 13, 17.5, 2.6, BLUE)


def clear(c):
    c.rect(7, 9, 25, 29, INK, 2)
    c.rect(9, 11, 23, 27, LIGHT, 1)
    for x in (12.5, 16, 19.5):
        c.line(x, 13.5, x, 24.5, 1.6, GREY)
    c.rect(4, 5.5, 28, 8.5, INK, 1)
    c.rect(12.5, 2.5, 19.5, 5.5, INK, 1)
    c.line(22, 3, 30, 11, 2.4, RED)
    c.line(30, 3, 22, 11, 2.4, RED)


ICONS = {
    "program.png": program_icon,
    "scan_settings.png": settings,
    "scan.png": scanner,
    "fit_window.png": fit_window,
    "actual_size.png": actual_size,
    "enlarge.png": lambda c: magnifier(c, True),
    "reduce.png": lambda c: magnifier(c, False),
    "clear.png": clear,
}

# The toolbar's buttons from left to right, for its button strip.
STRIP = ["scan_settings.png", "scan.png", "fit_window.png", "actual_size.png", "enlarge.png", "reduce.png",
         "clear.png"]


def main():
    drawn = {}
    for name, draw in ICONS.items():
        canvas = Canvas()
        draw(canvas)
        drawn[name] = canvas.pixels()
        write_png(name, drawn[name])
    write_png("toolbar.png", [sum((drawn[name][y] for name in STRIP), []) for y in range(SIZE)])


if __name__ == "__main__":
    main()
