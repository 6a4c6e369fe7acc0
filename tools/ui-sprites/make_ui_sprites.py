#!/usr/bin/env python3
"""Draws the interface skin into content/Resources/UI/: the rounded panel and the button's four
states in Skin/ (near white, tinted by the widgets' colours; the sprite files beside them slice
them so that the corners keep their size) and the icons in Icons/ (gems, shards, novas, pause,
resume, lock, star, the store's packs and a busy spinner), in colour on transparent; and a
progress bar's fill, and the plain square and disc of the level's warning frames."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "sprites"))
from make_onscreen_sprites import png_rgba, seg_distance  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Resources", "UI")


class Picture:
    """An RGBA picture in straight alpha; shapes are given in -1..1 coordinates, y up."""

    def __init__(self, size):
        self.size = size
        self.px = 2.0 / size
        self.rgba = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]

    def paint(self, distance, colour, alpha=1.0):
        """Lays colour over the picture where distance(x, y) (signed, negative inside) is below
        0; colour is an rgb triple or a function of (x, y) giving one."""
        for j in range(self.size):
            y = 1.0 - 2.0 * (j + 0.5) / self.size
            row = self.rgba[j]
            for i in range(self.size):
                x = -1.0 + 2.0 * (i + 0.5) / self.size
                cov = max(0.0, min(1.0, 0.5 - distance(x, y) / self.px)) * alpha
                if cov <= 0.0:
                    continue
                c = colour(x, y) if callable(colour) else colour
                p = row[i]
                a = cov + p[3] * (1.0 - cov)
                for k in range(3):
                    p[k] = (c[k] * cov + p[k] * p[3] * (1.0 - cov)) / a
                p[3] = a

    def save(self, name):
        os.makedirs(os.path.dirname(os.path.join(OUT, name)), exist_ok=True)
        pixels = [[tuple(int(round(255.0 * max(0.0, min(1.0, v)))) for v in p) for p in row] for row in self.rgba]
        png_rgba(os.path.join(OUT, name + ".png"), self.size, pixels)


def rounded_box(half_w, half_h, radius, cx=0.0, cy=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - half_w + radius, abs(y - cy) - half_h + radius
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius
    return d


def circle(radius, cx=0.0, cy=0.0):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def polygon(points):
    """Signed distance to a simple polygon (negative inside)."""
    edges = list(zip(points, points[1:] + points[:1]))

    def d(x, y):
        dist = min(seg_distance((x, y), a, b) for a, b in edges)
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -dist if inside else dist
    return d


def ring(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def vertical(top, bottom):
    return lambda x, y: tuple(b + (t - b) * (y + 1.0) / 2.0 for t, b in zip(top, bottom))


def scaled(points, k, dx=0.0, dy=0.0):
    return [(x * k + dx, y * k + dy) for x, y in points]


# ---- the skin: near-white shading, tinted by each widget's colour

SLICE = 32  # pixels of each edge that a sliced image keeps: the 4 px margin and the 24 px corner


def plate(name, top, bottom, rim, rim_width, glow=0.0, inner_shadow=False):
    """A 96 px rounded plate of radius 24 px, 4 px inside the edge (room for the glow); its
    sprite file slices it at 32 px."""
    p = Picture(96)
    box = rounded_box(0.92, 0.92, 0.5)
    if glow:
        p.paint(lambda x, y: box(x, y) - 0.06, (1.0, 1.0, 1.0), glow)
    p.paint(box, vertical(top, bottom))
    if inner_shadow:
        p.paint(lambda x, y: max(box(x, y), -rounded_box(0.92, 0.86, 0.5, 0.0, -0.06)(x, y)), (0.35, 0.35, 0.4), 0.6)
    p.paint(ring(lambda x, y: box(x, y) + rim_width / 2, rim_width), rim)
    p.save("Skin/" + name)
    with open(os.path.join(OUT, name + ".sprite.json"), "w") as f:
        json.dump({"texture": "UI/Skin/" + name, "border": [SLICE] * 4}, f)
        f.write("\n")


def skin():
    os.makedirs(OUT, exist_ok=True)
    # The panel: a dark glass plate with a light rim; its colour gives the tint and opacity.
    plate("Panel", (0.22, 0.26, 0.36), (0.12, 0.14, 0.22), (0.75, 0.82, 1.0), 0.05)
    plate("Button", (1.0, 1.0, 1.0), (0.62, 0.62, 0.68), (1.0, 1.0, 1.0), 0.05)
    plate("ButtonHover", (1.0, 1.0, 1.0), (0.82, 0.82, 0.88), (1.0, 1.0, 1.0), 0.09, glow=0.35)
    plate("ButtonPressed", (0.48, 0.48, 0.54), (0.7, 0.7, 0.76), (0.78, 0.78, 0.84), 0.05, inner_shadow=True)
    plate("ButtonDisabled", (0.78, 0.78, 0.8), (0.66, 0.66, 0.7), (0.86, 0.86, 0.9), 0.04)
    # A progress bar's track: the panel at a third of its corner size, for bars a few lines tall.
    with open(os.path.join(OUT, "BarTrack.sprite.json"), "w") as f:
        json.dump({"texture": "UI/Skin/Panel", "border": [SLICE] * 4, "pixelsPerUnit": 300}, f)
        f.write("\n")
    bar_fill()
    # The level's warning frames (a volley's border, a railgun's frame and core) as pictures a
    # sprite draws over the scene: a white unit square and a white disc, tinted by the renderer.
    square = Picture(100)
    square.paint(lambda x, y: -1.0, (1.0, 1.0, 1.0))
    square.save("Skin/White")
    dot = Picture(100)
    dot.paint(circle(0.9), (1.0, 1.0, 1.0))
    dot.save("Skin/Dot")


def bar_fill():
    """A progress bar's fill: a lit tube, the same along its length, so that a filled image may
    stretch and crop it sideways; tinted by the bar's colour."""
    p = Picture(32)
    p.paint(lambda x, y: -1.0, vertical((1.0, 1.0, 1.0), (0.5, 0.5, 0.56)))
    p.paint(lambda x, y: abs(y - 0.5) - 0.18, (1.0, 1.0, 1.0), 0.55)  # the highlight along its top
    p.paint(lambda x, y: y + 0.8, (0.3, 0.3, 0.36), 0.7)  # the shaded lower edge
    p.save("Skin/BarFill")
    with open(os.path.join(OUT, "BarFill.sprite.json"), "w") as f:
        json.dump({"texture": "UI/Skin/BarFill"}, f)
        f.write("\n")


# ---- icons, 128 px

GEM_TOP = (0.55, 1.0, 0.85)
GEM_MID = (0.1, 0.85, 0.65)
GEM_DARK = (0.02, 0.45, 0.4)


def gem(p, k=1.0, dx=0.0, dy=0.0):
    """A cut gem: a table, a crown of facets and a pointed pavilion."""
    outline = scaled([(-0.8, 0.25), (-0.45, 0.65), (0.45, 0.65), (0.8, 0.25), (0.0, -0.8)], k, dx, dy)
    p.paint(lambda x, y: polygon(outline)(x, y) - 0.05 * k, (0.02, 0.12, 0.14))  # dark edge
    p.paint(polygon(outline), GEM_MID)
    p.paint(polygon(scaled([(-0.45, 0.65), (0.45, 0.65), (0.25, 0.25), (-0.25, 0.25)], k, dx, dy)), GEM_TOP)
    p.paint(polygon(scaled([(-0.8, 0.25), (-0.25, 0.25), (0.0, -0.8)], k, dx, dy)), (0.3, 0.95, 0.75))
    p.paint(polygon(scaled([(0.8, 0.25), (0.25, 0.25), (0.0, -0.8)], k, dx, dy)), GEM_DARK)
    p.paint(polygon(scaled([(-0.3, 0.55), (-0.1, 0.55), (-0.2, 0.38)], k, dx, dy)), (1.0, 1.0, 1.0), 0.8)


def shard_in(base, lit, shade, edge):
    """The collectible shard: a tall crystal splinter with a lit face."""
    def draw(p):
        outline = [(0.0, 0.92), (0.42, 0.3), (0.22, -0.9), (-0.22, -0.9), (-0.42, 0.3)]
        p.paint(lambda x, y: polygon(outline)(x, y) - 0.05, edge)
        p.paint(polygon(outline), base)
        p.paint(polygon([(0.0, 0.92), (0.0, -0.9), (-0.22, -0.9), (-0.42, 0.3)]), lit)
        p.paint(polygon([(0.0, 0.92), (0.42, 0.3), (0.22, -0.9), (0.0, -0.9)]), shade)
        p.paint(polygon([(-0.12, 0.5), (-0.02, 0.62), (-0.08, 0.1), (-0.2, 0.2)]), (1.0, 1.0, 1.0), 0.7)
    return draw


shard = shard_in((0.0, 0.6, 1.0), (0.45, 0.85, 1.0), (0.0, 0.42, 0.85), (0.02, 0.08, 0.2))


def star_points(n, outer, inner, turn=0.0):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.pi / 2 + turn + i * math.pi / n
        pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


def nova(p):
    """The ultra-hard collectible: a purple burst round a bright core."""
    p.paint(lambda x, y: circle(0.55)(x, y) - 0.1, (0.7, 0.04, 1.0), 0.35)
    p.paint(lambda x, y: polygon(star_points(8, 0.95, 0.38))(x, y) - 0.04, (0.15, 0.0, 0.25))
    p.paint(polygon(star_points(8, 0.95, 0.38)), (0.7, 0.04, 1.0))
    p.paint(polygon(star_points(4, 0.6, 0.22, math.pi / 8)), (0.88, 0.5, 1.0))
    p.paint(circle(0.2), (1.0, 0.92, 1.0))


def pause(p):
    p.paint(circle(0.92), (0.06, 0.08, 0.18), 0.75)
    p.paint(ring(circle(0.86), 0.08), (0.8, 0.86, 1.0))
    p.paint(union(rounded_box(0.12, 0.42, 0.05, -0.22), rounded_box(0.12, 0.42, 0.05, 0.22)), (1.0, 1.0, 1.0))


def resume(p):
    """The pause icon's partner: the same ring round a play triangle."""
    p.paint(circle(0.92), (0.06, 0.08, 0.18), 0.75)
    p.paint(ring(circle(0.86), 0.08), (0.8, 0.86, 1.0))
    p.paint(lambda x, y: polygon([(-0.26, 0.42), (0.42, 0.0), (-0.26, -0.42)])(x, y) - 0.04, (1.0, 1.0, 1.0))


def lock(p):
    shackle = cut(rounded_box(0.42, 0.5, 0.42, 0.0, 0.3), rounded_box(0.24, 0.36, 0.24, 0.0, 0.3))
    body = rounded_box(0.62, 0.45, 0.12, 0.0, -0.35)
    p.paint(lambda x, y: union(shackle, body)(x, y) - 0.05, (0.05, 0.05, 0.08))
    p.paint(shackle, vertical((0.9, 0.92, 0.98), (0.55, 0.58, 0.66)))
    p.paint(body, vertical((1.0, 0.85, 0.35), (0.75, 0.5, 0.1)))
    p.paint(union(circle(0.12, 0.0, -0.28), rounded_box(0.05, 0.2, 0.04, 0.0, -0.45)), (0.25, 0.15, 0.02))


def star(p):
    pts = star_points(5, 0.95, 0.42)
    p.paint(lambda x, y: polygon(pts)(x, y) - 0.05, (0.25, 0.12, 0.0))
    p.paint(polygon(pts), vertical((1.0, 0.92, 0.4), (1.0, 0.62, 0.05)))
    p.paint(polygon(scaled(pts, 0.45, -0.08, 0.1)), (1.0, 1.0, 0.85), 0.5)


def pack(count_rows):
    """A store pack: gems heaped in rows (bottom row first), on a glowing disc."""
    def draw(p):
        p.paint(circle(0.95), (0.1, 0.85, 0.65), 0.18)
        rows = len(count_rows)
        k = 0.62 if rows == 1 else 0.42 if rows == 2 else 0.32
        for r, n in enumerate(count_rows):
            y = -0.1 if rows == 1 else -0.45 + r * (1.2 / (rows - 1)) * 0.75
            for i in range(n):
                x = (i - (n - 1) / 2.0) * k * 1.45
                gem(p, k, x, y)
    return draw


def spinner(p):
    """A busy ring of dots, near white for the screen's tint: the brightest at the top, fading
    round anticlockwise, so that its head leads as the screens turn it clockwise."""
    for i in range(24):
        a = math.pi / 2 + i * (2 * math.pi / 24)
        cx, cy = 0.72 * math.cos(a), 0.72 * math.sin(a)
        p.paint(circle(0.13 - 0.004 * i, cx, cy), (1.0, 1.0, 1.0), max(0.08, 1.0 - i / 18.0))


ICONS = {
    "Gem": gem,
    "Shard": shard,
    # In greys, for the screens that tint the collectible (blue in normal play, purple in ultra hard).
    "ShardTint": shard_in((0.78, 0.78, 0.78), (1.0, 1.0, 1.0), (0.55, 0.55, 0.55), (0.06, 0.06, 0.08)),
    "Nova": nova,
    "Pause": pause,
    "Resume": resume,
    "Lock": lock,
    "Star": star,
    "PackSmall": pack([1]),
    "PackMedium": pack([2, 1]),
    "PackLarge": pack([3, 2, 1]),
    "Spinner": spinner,
}


def main():
    skin()
    for name, draw in ICONS.items():
        p = Picture(128)
        draw(p)
        p.save("Icons/" + name)


if __name__ == "__main__":
    main()
