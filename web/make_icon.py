#!/usr/bin/env python3
"""Draws the home-screen icon of the browser build (web/icon-512.png): the loading screen's scooter emblem in
white on the loading screen's sky blue, with the logo's pink as a round badge behind it.

Run from anywhere: python3 web/make_icon.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tools"))

from make_sprites import WHITE, box, circle, hex_colour, render, ring, segment, union, write_png  # noqa: E402


def icon(s=512):
    k = s / 256.0  # the emblem is drawn on a 256 grid
    def scaled(shape):
        return lambda x, y: shape(x / k, y / k) * k
    deck = box(128, 170, 66, 10, 10)
    stem = segment(184, 164, 168, 62, 9)
    bar = segment(146, 60, 192, 60, 9)
    wheels = union(ring(76, 188, 20, 12), ring(184, 188, 20, 12))
    hubs = union(circle(76, 188, 5), circle(184, 188, 5))
    return render((s, s), [
        (box(s / 2, s / 2, s / 2, s / 2, s * 0.18), hex_colour("#4cc9f0")),
        (circle(s / 2, s / 2, s * 0.36), hex_colour("#ef476f")),
        (scaled(union(deck, stem, bar)), WHITE),
        (scaled(wheels), WHITE),
        (scaled(hubs), WHITE),
    ])


if __name__ == "__main__":
    write_png(os.path.join(HERE, "icon-512.png"), icon())
