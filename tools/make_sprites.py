#!/usr/bin/env python3
"""Draws the game's UI sprites (icons, coin, trophy) as antialiased PNGs into assets/sprites/.

Every sprite is built from signed-distance shapes: a shape is a function from a point (pixels, y down)
to its signed distance (negative inside), and each layer paints one colour where its shape covers the
pixel, with a one-pixel soft edge. White icons are meant to be tinted by the UI image's colour.

Run from anywhere: python3 tools/make_sprites.py
"""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")


# ---- shapes ------------------------------------------------------------------------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, radius=0.0):
    """A rectangle of half sizes hw, hh with rounded corners."""
    def d(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return d


def segment(ax, ay, bx, by, r):
    """A capsule: the points within r of the segment a-b."""
    def d(x, y):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d


def polygon(points):
    """A closed polygon, any winding."""
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            px, py = x - ax, y - ay
            h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * h, py - vy * h))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def star_points(cx, cy, outer, inner, n=5, turn=-90.0):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def ring(cx, cy, r, width):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - width * 0.5


def half_plane(nx, ny, px, py):
    """Points on the side the normal (nx, ny) points away from, through (px, py)."""
    return lambda x, y: (x - px) * nx + (y - py) * ny


def shifted(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


# ---- painting ----------------------------------------------------------------------------------------

def hex_colour(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def render(size, layers):
    """layers: (shape, colour) painted in order with straight-alpha 'over' compositing."""
    w, h = size
    rows = []
    for j in range(h):
        row = bytearray()
        y = j + 0.5
        for i in range(w):
            x = i + 0.5
            r = g = b = a = 0.0
            for shape, colour in layers:
                cover = 0.5 - shape(x, y)
                if cover <= 0.0:
                    continue
                cover = min(cover, 1.0) * colour[3]
                na = cover + a * (1.0 - cover)
                if na > 0.0:
                    r = (colour[0] * cover + r * a * (1.0 - cover)) / na
                    g = (colour[1] * cover + g * a * (1.0 - cover)) / na
                    b = (colour[2] * cover + b * a * (1.0 - cover)) / na
                a = na
            row += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
        rows.append(bytes(row))
    return w, h, rows


def write_png(path, image):
    w, h, rows = image
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---- the sprites -------------------------------------------------------------------------------------

WHITE = hex_colour("#ffffff")


def coin(s=128):
    c = s / 2
    rim = circle(c, c, c - 2)
    face = circle(c, c, c - 13)
    star = polygon(star_points(c, c + 1, c * 0.48, c * 0.21))
    shine = intersect(ring(c, c, c - 22, 7), intersect(half_plane(1, 1, c, c * 0.9), half_plane(1, -1, c, c)))
    return render((s, s), [
        (shifted(rim, 0, 3), hex_colour("#b86e0a")),
        (rim, hex_colour("#f0a01c")),
        (face, hex_colour("#ffd23f")),
        (shifted(star, 0, 3), hex_colour("#e8951a")),
        (star, hex_colour("#ffe98a")),
        (shine, hex_colour("#ffffff", 0.75)),
    ])


def trophy(s=256):
    c = s / 2
    bowl = union(
        intersect(circle(c, 70, 78), half_plane(0, -1, c, 70)),
        box(c, 52, 78, 22, 4),
    )
    handles = union(
        subtract(ring(c - 70, 80, 30, 14), half_plane(-1, 0, c - 66, 0)),
        subtract(ring(c + 70, 80, 30, 14), half_plane(1, 0, c + 66, 0)),
    )
    stem = polygon([(c - 14, 140), (c + 14, 140), (c + 22, 190), (c - 22, 190)])
    base = union(box(c, 200, 52, 12, 6), box(c, 226, 70, 16, 8))
    cup = union(bowl, handles, stem, base)
    star = polygon(star_points(c, 78, 34, 15))
    shine = segment(c - 46, 50, c - 40, 108, 7)
    return render((s, s), [
        (shifted(cup, 0, 5), hex_colour("#b4690a")),
        (cup, hex_colour("#ffc12e")),
        (box(c, 226, 70, 5, 2), hex_colour("#e8951a")),
        (star, hex_colour("#fff2b0")),
        (shine, hex_colour("#ffffff", 0.6)),
    ])


def check(s=128):
    mark = union(segment(30, 66, 54, 92, 11), segment(54, 92, 100, 38, 11))
    return render((s, s), [(mark, WHITE)])


def lock(s=128):
    c = s / 2
    shackle = intersect(ring(c, 50, 24, 12), half_plane(0, 1, c, 62))
    shackle = union(shackle, segment(c - 24, 50, c - 24, 66, 6), segment(c + 24, 50, c + 24, 66, 6))
    body = box(c, 84, 38, 30, 9)
    hole = union(circle(c, 78, 8), segment(c, 80, c, 96, 4))
    return render((s, s), [(shackle, WHITE), (subtract(body, hole), WHITE)])


def vibration(s=128):
    c = s / 2
    phone = subtract(box(c, c, 20, 34, 7), box(c, c - 3, 12, 23, 2))
    button = circle(c, c + 27, 3.5)
    waves = []
    for side in (-1, 1):
        for k, r in enumerate((34, 48)):
            arc = intersect(ring(c, c, r, 7),
                            intersect(half_plane(-side, 0, c + side * (r * 0.55), 0),
                                      intersect(half_plane(0, 1, 0, c + r * 0.5),
                                                half_plane(0, -1, 0, c - r * 0.5))))
            waves.append(arc)
    return render((s, s), [(subtract(phone, button), WHITE)] + [(w, WHITE) for w in waves])


def sound(s=128):
    """The sound switch's icon: a speaker with two waves."""
    c = s / 2
    cone = polygon([(26, 50), (44, 50), (70, 26), (70, 102), (44, 78), (26, 78)])
    waves = []
    for r in (22, 38):
        waves.append(intersect(ring(70, c, r, 6),
                               intersect(half_plane(-1, 0, 78, 0),
                                         intersect(half_plane(0, -1, 0, c - r * 0.75),
                                                   half_plane(0, 1, 0, c + r * 0.75)))))
    return render((s, s), [(lambda x, y: cone(x, y) - 2, WHITE)] + [(w, WHITE) for w in waves])


def shirt(s=128):
    """The skin button's icon: a T-shirt."""
    body = polygon([(28, 30), (50, 18), (56, 18), (64, 28), (72, 18), (78, 18), (100, 30), (116, 52),
                    (98, 64), (90, 56), (90, 108), (38, 108), (38, 56), (30, 64), (12, 52)])
    return render((s, s), [(lambda x, y: body(x, y) - 4, WHITE)])


def hand(s=128):
    """The steering hint's hand: the index finger up, the other fingers folded, the thumb aside."""
    finger = segment(56, 20, 56, 68, 11)
    folded = union(segment(70, 58, 70, 70, 10), segment(84, 62, 84, 74, 10), segment(97, 68, 97, 78, 9))
    palm = box(74, 88, 28, 22, 12)
    thumb = segment(38, 76, 50, 94, 10)
    wrist = box(76, 116, 20, 10, 4)
    return render((s, s), [(union(finger, folded, palm, thumb, wrist), WHITE)])


def star(s=128):
    c = s / 2
    return render((s, s), [(polygon(star_points(c, c + 4, 58, 25)), WHITE)])


def play(s=128):
    tri = polygon([(44, 30), (100, 64), (44, 98)])
    return render((s, s), [(lambda x, y: tri(x, y) - 6, WHITE)])


def scooter(s=256):
    """The loading screen's emblem: a kick scooter in white."""
    deck = box(128, 178, 70, 10, 10)
    stem = segment(188, 172, 172, 62, 9)
    bar = segment(150, 60, 196, 60, 9)
    wheels = union(ring(76, 196, 20, 12), ring(188, 196, 20, 12))
    hubs = union(circle(76, 196, 5), circle(188, 196, 5))
    return render((s, s), [(union(deck, stem, bar), WHITE), (wheels, WHITE), (hubs, WHITE)])


def retry(s=128):
    """The retry button's icon: a circular arrow."""
    c = s / 2
    arc = subtract(ring(c, c + 4, 36, 14), intersect(half_plane(1, 0, c + 2, 0), half_plane(0, 1, 0, c + 2)))
    head = polygon([(c + 6, c - 52), (c + 38, c - 32), (c + 6, c - 10)])
    return render((s, s), [(union(arc, lambda x, y: head(x, y) - 2), WHITE)])


def cross(s=128):
    """The lose screen's mark."""
    mark = union(segment(36, 36, 92, 92, 13), segment(92, 36, 36, 92, 13))
    return render((s, s), [(mark, WHITE)])


def arrow_up(s=128):
    """The upgrade button's arrow."""
    head = polygon([(64, 14), (108, 62), (80, 62), (80, 112), (48, 112), (48, 62), (20, 62)])
    return render((s, s), [(lambda x, y: head(x, y) - 5, WHITE)])


def bolt(s=128):
    """The upgrade card's icon: a lightning bolt."""
    shape = polygon([(76, 8), (26, 72), (58, 72), (48, 120), (102, 52), (68, 52), (84, 8)])
    return render((s, s), [(lambda x, y: shape(x, y) - 3, WHITE)])


def slash(s=128):
    """Struck across the haptics icon while haptics are off."""
    return render((s, s), [(segment(24, 24, 104, 104, 8), WHITE)])


def flag(s=128):
    """The finish end of the progress bar: a chequered flag."""
    pole = segment(30, 16, 30, 116, 6)
    cloth = box(70, 44, 38, 28, 4)
    cells = []
    for j in range(3):
        for i in range(4):
            if (i + j) % 2 == 0:
                cells.append(box(41 + i * 19, 25 + j * 19, 9.5, 9.5))
    return render((s, s), [(pole, WHITE), (cloth, WHITE)] +
                  [(intersect(c, cloth), hex_colour("#22223b")) for c in cells])


def rays(s=384):
    """Soft sun rays behind the win screen's trophy; white, meant to be tinted and faded."""
    c = s / 2
    n = 12
    wedges = []
    for k in range(n):
        a0 = math.radians(k * 360.0 / n)
        a1 = math.radians(k * 360.0 / n + 360.0 / n * 0.45)
        wedges.append(polygon([(c, c), (c + c * 1.5 * math.cos(a0), c + c * 1.5 * math.sin(a0)),
                               (c + c * 1.5 * math.cos(a1), c + c * 1.5 * math.sin(a1))]))
    disc = circle(c, c, c - 2)
    layers = [(intersect(w, disc), hex_colour("#ffffff", 0.55)) for w in wedges]
    layers.append((circle(c, c, c * 0.42), hex_colour("#ffffff", 0.35)))
    return render((s, s), layers)


# The skins shop's picture of a skin: a scooter with its driver, side on, in five stacked layers of one size.
# The deck, trim and suit layers are white, tinted by the skin's colours; the outline with the wheels and the
# head layer keep their own colours and are drawn under and over the tinted ones.

def _skin_deck():
    return box(128, 190, 84, 11, 10)


def _skin_trim():
    column = segment(192, 186, 174, 70, 9)
    bar = segment(156, 64, 190, 64, 10)
    fender = segment(40, 174, 84, 174, 7)
    return union(column, bar, fender)


def _skin_suit():
    legs = union(segment(110, 180, 114, 136, 12), segment(136, 180, 132, 136, 12))
    torso = segment(122, 132, 124, 96, 22)
    arm = segment(132, 102, 166, 72, 9)
    return union(legs, torso, arm)


def _skin_head():
    return circle(122, 56, 24)


def _skin_wheels():
    return union(circle(64, 206, 26), circle(196, 206, 26))


def skin_outline(s=256):
    """The picture's bottom layer: a dark sticker edge round the whole rider, and the wheels."""
    whole = union(_skin_deck(), _skin_trim(), _skin_suit(), _skin_head(), _skin_wheels(), circle(170, 70, 9))
    return render((s, s), [
        (lambda x, y: whole(x, y) - 7, hex_colour("#22223b")),
        (ring(64, 206, 19, 14), hex_colour("#2b2d42")),
        (ring(196, 206, 19, 14), hex_colour("#2b2d42")),
        (circle(64, 206, 8), hex_colour("#ffd166")),
        (circle(196, 206, 8), hex_colour("#ffd166")),
    ])


def skin_deck(s=256):
    return render((s, s), [(_skin_deck(), WHITE)])


def skin_trim(s=256):
    return render((s, s), [(_skin_trim(), WHITE)])


def skin_suit(s=256):
    return render((s, s), [(_skin_suit(), WHITE)])


def skin_head(s=256):
    """The driver's face, helmet and hand over the tinted layers."""
    head = _skin_head()
    helmet = intersect(circle(122, 54, 27), half_plane(0, 1, 0, 54))
    return render((s, s), [
        (head, hex_colour("#ffd7b5")),
        (helmet, hex_colour("#ffffff")),
        (intersect(ring(122, 54, 20, 5), half_plane(0, 1, 0, 48)), hex_colour("#277da1")),
        (circle(134, 64, 4), hex_colour("#2b2d42")),
        (circle(170, 70, 9), hex_colour("#2b2d42")),
    ])


SPRITES = {
    "coin.png": coin,
    "trophy.png": trophy,
    "check.png": check,
    "lock.png": lock,
    "vibration.png": vibration,
    "sound.png": sound,
    "shirt.png": shirt,
    "star.png": star,
    "hand.png": hand,
    "play.png": play,
    "scooter.png": scooter,
    "retry.png": retry,
    "cross.png": cross,
    "arrow_up.png": arrow_up,
    "bolt.png": bolt,
    "slash.png": slash,
    "flag.png": flag,
    "rays.png": rays,
    "skin_outline.png": skin_outline,
    "skin_deck.png": skin_deck,
    "skin_trim.png": skin_trim,
    "skin_suit.png": skin_suit,
    "skin_head.png": skin_head,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, draw in SPRITES.items():
        write_png(os.path.join(OUT, name), draw())
        print("wrote", os.path.join("assets", "sprites", name))


if __name__ == "__main__":
    main()
