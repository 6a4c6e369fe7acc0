#!/usr/bin/env python3
"""Draws the on-screen marker pictures (white on transparent; renderers tint them) into
content/Resources/Onscreen/. A picture loads at 100 pixels per unit; the templates scale it."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Resources", "Onscreen")


def png(path, size, alpha):
    png_rgba(path, size, [[(255, 255, 255, a) for a in row] for row in alpha])


def png_rgba(path, size, pixels):
    rows = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *px) for px in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def seg_distance(p, a, b):
    ax, ay = a
    bx, by = b
    px, py = p
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def draw(size, coverage):
    """coverage(x, y) in -1..1 coordinates (y up) gives 0..1."""
    rows = []
    for j in range(size):
        y = 1.0 - 2.0 * (j + 0.5) / size
        rows.append([int(round(255 * max(0.0, min(1.0, coverage(-1.0 + 2.0 * (i + 0.5) / size, y)))))
                     for i in range(size)])
    return rows


def stroke(size, polylines, width, closed=False):
    px = 2.0 / size

    def cov(x, y):
        d = min(seg_distance((x, y), a, b)
                for line in polylines for a, b in zip(line, line[1:] + (line[:1] if closed else [])))
        return (width / 2 - d) / px + 0.5
    return cov


def ring(radius, width):
    def cov(x, y):
        return lambda px: (width / 2 - abs(math.hypot(x, y) - radius)) / px + 0.5
    return cov


def save(name, size, cov):
    png(os.path.join(OUT, name + ".png"), size, draw(size, cov))


def main():
    os.makedirs(OUT, exist_ok=True)
    px = 2.0 / 128

    def target(x, y):
        r = math.hypot(x, y)
        outer = (0.07 - abs(r - 0.82)) / px + 0.5
        inner = (0.16 - r) / px + 0.5
        return max(outer, inner)
    save("DotRing", 128, target)

    def hand(x, y):
        r = math.hypot(x, y)
        return max((0.05 - abs(r - 0.85)) / px + 0.5, (0.05 - abs(r - 0.55)) / px + 0.5, (0.3 - r) / px + 0.5)
    save("TapHint", 128, hand)
    save("SwipeArrow", 128, stroke(128, [[(-0.8, 0.0), (0.75, 0.0)], [(0.35, 0.4), (0.8, 0.0), (0.35, -0.4)]], 0.16))

    shapes = {
        "HorizontalLine": ([[(-0.7, 0.0), (0.7, 0.0)]], False),
        "VerticalLine": ([[(0.0, -0.7), (0.0, 0.7)]], False),
        "TriangleUp": ([[(-0.7, -0.55), (0.0, 0.65), (0.7, -0.55)]], True),
        "TriangleDown": ([[(-0.7, 0.55), (0.0, -0.65), (0.7, 0.55)]], True),
        "Flash": ([[(0.35, 0.75), (-0.35, 0.05), (0.35, -0.05), (-0.35, -0.75)]], False),
    }
    for name, (lines, closed) in shapes.items():
        save("Shape" + name, 192, stroke(192, lines, 0.12, closed))
    px = 2.0 / 192
    circle = lambda x, y: (0.06 - abs(math.hypot(x, y) - 0.65)) / px + 0.5
    save("ShapeCircle", 192, circle)

    # Cards of the shapes to draw, in colour: a thick warm stroke with a dark edge on an
    # almost opaque dark plate, so the shape reads over any enemy (cyan canopies included).
    size = 256
    px = 2.0 / size
    card_lines = {name: (lines, closed) for name, (lines, closed) in shapes.items()}
    for name, (lines, closed) in list(card_lines.items()) + [("Circle", (None, True))]:
        if lines is None:
            shape = lambda x, y, w: (w / 2 - abs(math.hypot(x, y) - 0.58)) / px + 0.5
        else:
            scaled = [[(0.85 * a, 0.85 * b) for a, b in line] for line in lines]
            shape = lambda x, y, w, scaled=scaled, closed=closed: stroke(size, scaled, w, closed)(x, y)

        def card(x, y, shape=shape):
            qx, qy = abs(x) - 0.7, abs(y) - 0.7
            d = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - 0.26
            inside = max(0.0, min(1.0, -d / px + 0.5))
            rim = max(0.0, min(1.0, (0.025 - abs(d + 0.04)) / px + 0.5))
            core = max(0.0, min(1.0, shape(x, y, 0.17)))
            edge = max(0.0, min(1.0, shape(x, y, 0.26)))
            plate = (16, 22, 48)
            rgb = [p + (r - p) * rim for p, r in zip(plate, (120, 150, 210))]
            rgb = [c * (1 - edge) for c in rgb]  # dark edge round the stroke
            rgb = [c + (s - c) * core for c, s in zip(rgb, (255, 214, 72))]
            alpha = max(inside * 0.92, edge)
            return tuple(int(round(max(0, min(255, v)))) for v in rgb) + (int(round(255 * alpha)),)
        pixels = []
        for j in range(size):
            y = 1.0 - 2.0 * (j + 0.5) / size
            pixels.append([card(-1.0 + 2.0 * (i + 0.5) / size, y) for i in range(size)])
        png_rgba(os.path.join(OUT, "Card" + name + ".png"), size, pixels)

    def plate(x, y):
        # A rounded square, faint inside, with a brighter rim.
        qx, qy = abs(x) - 0.72, abs(y) - 0.72
        d = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - 0.22
        inside = max(0.0, min(1.0, -d / px + 0.5))
        rim = max(0.0, min(1.0, (0.03 - abs(d + 0.03)) / px + 0.5))
        return 0.35 * inside + 0.65 * rim
    save("ShapePlate", 192, plate)

    def label_plate(x, y):
        # A solid rounded square; stretched by its template into the pill behind a countdown.
        qx, qy = abs(x) - 0.5, abs(y) - 0.5
        d = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - 0.45
        return -d / (2.0 / 64) + 0.5
    save("LabelPlate", 64, label_plate)

    px = 2.0 / 128
    save("Success", 128, lambda x, y: max(stroke(128, [[(-0.55, 0.0), (-0.15, -0.4), (0.6, 0.45)]], 0.18)(x, y),
                                          (0.05 - abs(math.hypot(x, y) - 0.88)) / px + 0.5))
    save("Failed", 128, lambda x, y: max(stroke(128, [[(-0.45, -0.45), (0.45, 0.45)], [(-0.45, 0.45), (0.45, -0.45)]],
                                                0.18)(x, y), (0.05 - abs(math.hypot(x, y) - 0.88)) / px + 0.5))


if __name__ == "__main__":
    main()
