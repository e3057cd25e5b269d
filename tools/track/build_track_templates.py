#!/usr/bin/env python3
"""Writes the track element templates into assets/: gate pairs, obstacles, nitro pads, jump pads, the finish line, the
finish multiplier platforms and their row, and the platforms' activation clip.

Everything is built from the renderer's primitive shapes. The track these are made for is 6 units wide
(x from -3 to 3) and runs along +z; every element's root sits on the track's centre line at ground level.

Usage: tools/track/build_track_templates.py [ASSETS_DIR]    (default: the repository's assets/)
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

TRACK_HALF_WIDTH = 3.0


# ---------------------------------------------------------------------------------------------------------
# Writing

def dumps(value, indent=0):
    """JSON with short lists and small records on one line, so poses and colours stay readable."""
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        one = json.dumps(value, separators=(", ", ": "), ensure_ascii=False)
        if len(one) <= 90 and not any(isinstance(v, (dict, list)) and v for v in value.values()):
            return one
        items = [inner + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        one = json.dumps(value, separators=(", ", ": "), ensure_ascii=False)
        if len(one) <= 100 and not any(isinstance(v, dict) for v in value):
            return one
        items = [inner + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(value, float):
        r = round(value, 4)
        if r == int(r):
            return json.dumps(float(int(r)))
        return json.dumps(r)
    return json.dumps(value, ensure_ascii=False)


def write_json(assets, rel, data):
    path = os.path.join(assets, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(data))
        f.write("\n")


def hex_colour(h, a=1.0):
    h = h.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)] + [a]


class Tree:
    """Objects of one template file, with ids handed out in creation order."""

    def __init__(self):
        self.objects = []
        self.next_id = 1

    def add(self, name, parent=None, position=None, rotation=None, scale=None, tag=None, layer=None,
            active=True, components=None, oid=None):
        if oid is None:
            oid = self.next_id
        self.next_id = max(self.next_id, oid + 1)
        o = {"id": oid, "name": name}
        if tag:
            o["tag"] = tag
        if layer:
            o["layer"] = layer
        if not active:
            o["active"] = False
        if parent:
            o["parent"] = parent
        if position is not None:
            o["position"] = [float(v) for v in position]
        if rotation is not None:
            o["rotation"] = [float(v) for v in rotation]
        if scale is not None:
            o["scale"] = [float(v) for v in scale] if isinstance(scale, (list, tuple)) else float(scale)
        if components:
            o["components"] = components
        self.objects.append(o)
        return oid

    def mesh(self, name, parent, kind, position, scale, colour, rotation=None, emissive=None, unlit=False,
             shadows=True, transparent=False):
        c = {"type": "MeshRenderer", "_mesh": kind, "_color": colour}
        if emissive:
            c["_emissive"] = emissive
        if unlit:
            c["_unlit"] = True
        if transparent:
            c["_transparent"] = True
        if not shadows:
            c["_castShadows"] = False
        return self.add(name, parent, position=position, rotation=rotation, scale=scale, layer="Props",
                        components=[c])

    def obj(self, oid):
        return next(o for o in self.objects if o["id"] == oid)

    def set_components(self, oid, components):
        self.obj(oid)["components"] = components

    def id_of(self, path):
        """The id of the object at a '/'-separated path of names from the root."""
        names = path.split("/")
        parent, found = None, None
        for name in names:
            found = next(o for o in self.objects if o["name"] == name and o.get("parent") == parent)
            parent = found["id"]
        return found["id"]

    def data(self):
        return {"objects": self.objects}


def ref(oid):
    return {"ref": oid}


def box_collider(size, center=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "_size": [float(v) for v in size]}
    if any(center):
        c["_center"] = [float(v) for v in center]
    if trigger:
        c["_isTrigger"] = True
    return c


def world_canvas(size):
    """A world-space canvas of `size` units, shown at 100 units per world unit."""
    return [{"type": "Canvas", "_renderMode": "WorldSpace"},
            {"type": "RectTransform", "_sizeDelta": [float(size[0]), float(size[1])]}]


def stretched_rect():
    return {"type": "RectTransform", "_anchorMin": [0.0, 0.0], "_anchorMax": [1.0, 1.0], "_sizeDelta": [0.0, 0.0]}


# ---------------------------------------------------------------------------------------------------------
# Gates

# Colour list of every gate sign: saturated blue for the kind sides, saturated red for the unkind ones, a
# shade apart within each pair (add or take away lighter, multiply or divide deeper). Blue against red stays
# apart for players who cannot tell red from green, and the four symbols tell the sides apart without colour.
# Nearly opaque, so the colour reads at a glance and the riders behind do not muddy it.
GATE_ALPHA = 0.82
GATE_COLOURS = [
    ("Plus", "#1E88FF"),
    ("Multiply", "#3D3DF5"),
    ("Minus", "#FF3B30"),
    ("Divide", "#D5002F"),
]
GATE_FRAME = hex_colour("#F4F6F7")
GATE_HEIGHT = 2.8


def gate_entrance(t, parent, name, x, label):
    width = TRACK_HALF_WIDTH - 0.1
    entrance = t.add(name, parent, position=(x, 0, 0))
    trigger = t.add("Trigger", entrance, tag="Gate", layer="Trigger",
                    components=[box_collider((width, GATE_HEIGHT, 0.3), (0, GATE_HEIGHT / 2, 0), trigger=True)])
    # The sign is the entrance's panel: a translucent image the width of the entrance with the label on it.
    panel = t.add("Panel", entrance, position=(0, GATE_HEIGHT / 2, 0), scale=0.01)
    text = t.add("Label", panel, components=[
        stretched_rect(),
        {"type": "Text", "_text": label, "_fontSize": 150.0, "_color": [1.0, 1.0, 1.0, 1.0],
         "_outlineWidth": 5.0, "_outlineColor": hex_colour("#1B2631", 0.85), "_shadowOffset": [0.0, -8.0],
         "_shadowColor": [0.0, 0.0, 0.0, 0.35], "_raycastTarget": False, "_wrap": False},
    ])
    t.set_components(panel, world_canvas((width * 100, GATE_HEIGHT * 100 - 20)) + [
        {"type": "Image", "_color": [1.0, 1.0, 1.0, GATE_ALPHA], "_shape": "Rounded", "_cornerRadius": 26.0,
         "_outlineWidth": 7.0, "_outlineColor": [1.0, 1.0, 1.0, 0.9], "_raycastTarget": False},
        {"type": "GateWidget", "_text": ref(text), "_bg": ref(panel),
         "_colorPicker": [{"Operation": op, "Color": hex_colour(h, GATE_ALPHA)} for op, h in GATE_COLOURS]},
    ])
    # The router hides the entrance's root, and the sign and the trigger go with it.
    t.set_components(entrance, [{"type": "GateEntrance", "_gateWidget": ref(panel), "_collider": ref(trigger)}])
    return entrance


def gate_pair():
    t = Tree()
    root = t.add("GatePair")
    left = gate_entrance(t, root, "Left", -TRACK_HALF_WIDTH / 2, "+5")
    right = gate_entrance(t, root, "Right", TRACK_HALF_WIDTH / 2, "-3")
    t.set_components(root, [{
        "type": "GateSetup", "_leftGateEntrance": ref(left), "_rightGateEntrance": ref(right),
        "_leftOperation": "Plus", "_leftAmount": 5, "_rightOperation": "Minus", "_rightAmount": 3}])
    frame = t.add("Frame", root)
    for x in (-TRACK_HALF_WIDTH, 0.0, TRACK_HALF_WIDTH):
        t.mesh("Post", frame, "Box", (x, GATE_HEIGHT / 2, 0), (0.16, GATE_HEIGHT, 0.16), GATE_FRAME)
        t.mesh("Foot", frame, "Box", (x, 0.04, 0), (0.4, 0.08, 0.4), hex_colour("#B3B6B7"))
    t.mesh("Beam", frame, "Box", (0, GATE_HEIGHT + 0.05, 0), (2 * TRACK_HALF_WIDTH + 0.16, 0.16, 0.16), GATE_FRAME)
    return t.data()


# ---------------------------------------------------------------------------------------------------------
# Obstacles

def obstacle(name, kind, collider_size, collider_y):
    t = Tree()
    root = t.add(name, layer="Obstacle", components=[{"type": "Obstacle", "_type": kind}])
    t.add("Hitbox", root, tag="Obstacle", layer="Obstacle",
          components=[box_collider(collider_size, (0, collider_y, 0))])
    visual = t.add("Visual", root)
    return t, root, visual


RED = hex_colour("#E53935")
WHITE = hex_colour("#FAFAFA")
ORANGE = hex_colour("#FF7043")


def barrier():
    """A striped road barrier on two legs: waist high, a gap underneath."""
    t, root, v = obstacle("Barrier", "Common", (2.2, 1.1, 0.3), 0.55)
    for x in (-0.95, 0.95):
        t.mesh("Leg", v, "Box", (x, 0.45, 0), (0.1, 0.9, 0.1), hex_colour("#546E7A"))
        t.mesh("Foot", v, "Box", (x, 0.03, 0), (0.12, 0.06, 0.6), hex_colour("#37474F"))
    stripes = 7
    for i in range(stripes):
        x = -1.1 + (i + 0.5) * 2.2 / stripes
        t.mesh("Stripe", v, "Box", (x, 0.85, 0), (2.2 / stripes, 0.32, 0.08), RED if i % 2 == 0 else WHITE)
    t.mesh("Lamp", v, "Sphere", (-0.95, 1.07, 0), (0.12, 0.12, 0.12), hex_colour("#FFB300"),
           emissive=hex_colour("#FF8F00"))
    t.mesh("Lamp", v, "Sphere", (0.95, 1.07, 0), (0.12, 0.12, 0.12), hex_colour("#FFB300"),
           emissive=hex_colour("#FF8F00"))
    return t.data()


def cone():
    """A traffic cone: orange, one white band, a black base."""
    t, root, v = obstacle("Cone", "Common", (0.6, 0.8, 0.6), 0.4)
    t.mesh("Base", v, "Box", (0, 0.025, 0), (0.62, 0.05, 0.62), hex_colour("#212121"))
    # Built-in shapes are centred on their node: the cone's middle sits half its height above the base.
    t.mesh("Body", v, "Cone", (0, 0.05 + 0.4, 0), (0.5, 0.8, 0.5), ORANGE)
    t.mesh("Band", v, "Cylinder", (0, 0.05 + 0.8 * 0.42, 0), (0.3, 0.04, 0.3), WHITE)
    return t.data()


def low_wall():
    """A knee-high wall of light bricks."""
    t, root, v = obstacle("LowWall", "Common", (2.0, 0.6, 0.45), 0.3)
    rows, per_row = 3, 5
    for r in range(rows):
        offset = 0.2 if r % 2 else 0.0
        for i in range(per_row):
            x = -1.0 + offset + (i + 0.5) * 2.0 / per_row
            if x > 1.0:
                continue
            shade = ["#D7A86E", "#C8915A", "#E0B680"][(r + i) % 3]
            width = 2.0 / per_row - 0.04
            if x + width / 2 > 1.0:
                width = 1.0 - (x - width / 2) - 0.02
                x = 1.0 - 0.02 - width / 2
            t.mesh("Brick", v, "Box", (x, 0.1 + r * 0.2, 0), (width, 0.18, 0.45), hex_colour(shade))
    t.mesh("Cap", v, "Box", (0, 0.62, 0), (2.04, 0.05, 0.5), hex_colour("#ECE5DA"))
    return t.data()


HAZARD_YELLOW = hex_colour("#FDD835")
HAZARD_BLACK = hex_colour("#212121")


def hazard_band(t, parent, width, y, z, height=0.3, stripes=10):
    for i in range(stripes):
        x = -width / 2 + (i + 0.5) * width / stripes
        t.mesh("Hazard", parent, "Box", (x, y, z), (width / stripes, height, 0.04),
               HAZARD_YELLOW if i % 2 == 0 else HAZARD_BLACK)


def big_wall():
    """A wall across the whole width and above the riders' heads: dark, hazard bands, spikes on top."""
    width, height = 2 * TRACK_HALF_WIDTH, 3.2
    t, root, v = obstacle("BigWall", "Fatal", (width, height, 0.6), height / 2)
    t.mesh("Wall", v, "Box", (0, height / 2, 0), (width, height, 0.6), hex_colour("#4A1414"))
    for y in (0.35, height - 0.35):
        hazard_band(t, v, width, y, -0.32, stripes=14)
    for i in range(9):
        x = -width / 2 + (i + 0.5) * width / 9
        t.mesh("Spike", v, "Cone", (x, height + 0.25, 0), (0.35, 0.5, 0.35), hex_colour("#9E9E9E"))
    t.mesh("Warning", v, "Box", (0, height / 2, -0.33), (0.9, 0.9, 0.04), HAZARD_YELLOW, rotation=(0, 0, 45))
    t.mesh("WarningMark", v, "Box", (0, height / 2 + 0.1, -0.36), (0.12, 0.42, 0.03), HAZARD_BLACK)
    t.mesh("WarningDot", v, "Box", (0, height / 2 - 0.22, -0.36), (0.12, 0.12, 0.03), HAZARD_BLACK)
    return t.data()


def crusher():
    """A heavy steel block between two pillars that keeps slamming down onto the track."""
    width = 2 * TRACK_HALF_WIDTH - 0.6
    t = Tree()
    root = t.add("Crusher", layer="Obstacle", components=[
        {"type": "Obstacle", "_type": "Fatal"},
        {"type": "ClipPlayer", "_clip": "animation/clips/track/CrusherSlam.json"}])
    frame = t.add("Frame", root)
    for x in (-TRACK_HALF_WIDTH, TRACK_HALF_WIDTH):
        t.mesh("Pillar", frame, "Box", (x, 2.4, 0), (0.5, 4.8, 0.5), hex_colour("#37474F"))
    t.mesh("Top", frame, "Box", (0, 4.9, 0), (2 * TRACK_HALF_WIDTH + 0.5, 0.3, 0.6), hex_colour("#263238"))
    # The hitbox rides with the block, so the gap under it is safe only while the block is up.
    block = t.add("Block", root)
    t.add("Hitbox", block, tag="Obstacle", layer="Obstacle", components=[box_collider((width, 1.6, 1.6), (0, 0.8, 0))])
    t.mesh("Steel", block, "Box", (0, 0.8, 0), (width, 1.6, 1.6), hex_colour("#607D8B"))
    hazard_band(t, block, width, 0.2, -0.82, height=0.4, stripes=12)
    t.mesh("Rivets", block, "Box", (0, 1.35, -0.82), (width - 0.4, 0.08, 0.04), hex_colour("#90A4AE"))
    return t.data()


def crusher_clip():
    """Up for a while, a fast fall, a short rest on the track, a slow rise: 2.4 s, looping."""
    up = 2.6
    keys = [[0.0, up, 0.0, 0.0], [0.9, up, 0.0, 0.0], [1.15, 0.0, 0.0, 0.0], [1.6, 0.0, 0.0, 0.0],
            [2.4, up, 0.0, 0.0]]
    return {"name": "CrusherSlam", "length": 2.4, "loop": True,
            "tracks": [{"path": "Block", "position": [None, keys, None]}]}


# ---------------------------------------------------------------------------------------------------------
# Nitro pads

def nitro_pad():
    """A dark plate with glowing chevrons pointing down the track. The router destroys the pad object on
    the first contact, so the plate and its chevrons are under it and go with it."""
    t = Tree()
    root = t.add("NitroPad")
    pad = t.add("Pad", root, tag="Nitro", layer="Trigger",
                components=[box_collider((1.8, 0.8, 2.6), (0, 0.4, 0), trigger=True)])
    t.mesh("Plate", pad, "Box", (0, 0.03, 0), (1.8, 0.06, 2.6), hex_colour("#1C2833"))
    rim, edge = hex_colour("#00BCD4"), hex_colour("#006064")
    for x in (-0.9, 0.9):
        t.mesh("Rim", pad, "Box", (x, 0.04, 0), (0.08, 0.07, 2.6), rim, emissive=edge, shadows=False)
    for z in (-1.3, 1.3):
        t.mesh("Rim", pad, "Box", (0, 0.04, z), (1.88, 0.07, 0.08), rim, emissive=edge, shadows=False)
    # Chevrons point down the track (+z): each arm slopes back from the tip toward its side.
    glow = hex_colour("#18FFFF")
    for z in (-0.7, 0.1, 0.9):
        for side in (-1, 1):
            t.mesh("Chevron", pad, "Box", (side * 0.28, 0.08, z - 0.22), (0.7, 0.04, 0.16), glow,
                   rotation=(0, side * 38, 0), emissive=hex_colour("#00E5FF"), shadows=False)
    return t.data()


# ---------------------------------------------------------------------------------------------------------
# Jump pads

JUMP_PAD_LENGTH = 5.0
JUMP_PAD_HEIGHT = 0.06


def jump_pad():
    """A springboard plate across the whole track. The scooter's probes read its tag as a pad, and leaving
    it over a gap throws the scooter into its jump. The plate stands lower than the probes ride above the
    road, so they never start inside it; its root sits where the plate starts."""
    t = Tree()
    root = t.add("JumpPad")
    w, h, length = 2 * TRACK_HALF_WIDTH, JUMP_PAD_HEIGHT, JUMP_PAD_LENGTH
    plate = t.add("Plate", root, position=(0, h / 2, length / 2), tag="JumpPad", layer="Ground",
                  components=[box_collider((w, h, length))])
    t.mesh("Base", plate, "Box", (0, 0, 0), (w, h, length), hex_colour("#FF8F00"))
    for i in range(6):
        x = -w / 2 + (i + 0.5) * w / 6
        t.mesh("Stripe", plate, "Box", (x, h / 2 + 0.006, -length / 4), (w / 12, 0.012, length / 2 - 0.2),
               HAZARD_YELLOW if i % 2 == 0 else HAZARD_BLACK, shadows=False)
    # Arrows up and over the edge: chevrons down the plate's far half.
    glow = hex_colour("#FFFFFF")
    for z in (0.4, 1.2, 2.0):
        for side in (-1, 1):
            t.mesh("Chevron", plate, "Box", (side * 0.5, h / 2 + 0.01, z - 0.3), (1.2, 0.02, 0.28), glow,
                   rotation=(0, side * 35, 0), shadows=False)
    t.mesh("Lip", plate, "Box", (0, h / 2 + 0.02, length / 2 - 0.08), (w, 0.05, 0.16), hex_colour("#D32F2F"),
           shadows=False)
    for x in (-TRACK_HALF_WIDTH - 0.2, TRACK_HALF_WIDTH + 0.2):
        t.mesh("Post", root, "Box", (x, 0.7, length - 0.1), (0.18, 1.4, 0.18), hex_colour("#FF8F00"))
        t.mesh("Flag", root, "Box", (x, 1.3, length - 0.5), (0.06, 0.4, 0.7), hex_colour("#FDD835"))
    return t.data()


# ---------------------------------------------------------------------------------------------------------
# Finish line

def finish_line():
    t = Tree()
    root = t.add("FinishLine")
    t.add("Trigger", root, tag="Finish", layer="Trigger",
          components=[box_collider((2 * TRACK_HALF_WIDTH, 3.0, 0.5), (0, 1.5, 0.5), trigger=True)])
    floor = t.add("Checker", root)
    cols, rows = 12, 2
    size = 2 * TRACK_HALF_WIDTH / cols
    for r in range(rows):
        for c in range(cols):
            x = -TRACK_HALF_WIDTH + (c + 0.5) * size
            t.mesh("Square", floor, "Box", (x, 0.012, (r + 0.5) * size), (size, 0.02, size),
                   WHITE if (r + c) % 2 == 0 else hex_colour("#1B1B1B"), shadows=False)
    arch = t.add("Arch", root, position=(0, 0, 0.5))
    for x in (-TRACK_HALF_WIDTH - 0.3, TRACK_HALF_WIDTH + 0.3):
        t.mesh("Pillar", arch, "Box", (x, 1.9, 0), (0.35, 3.8, 0.35), hex_colour("#ECEFF1"))
    t.mesh("Banner", arch, "Box", (0, 3.75, 0), (2 * TRACK_HALF_WIDTH + 1.0, 0.8, 0.15), hex_colour("#D32F2F"))
    sign = t.add("Sign", arch, position=(0, 3.75, -0.09), scale=0.01, components=world_canvas((560, 70)))
    t.add("Text", sign, components=[
        stretched_rect(),
        {"type": "Text", "_text": "FINISH", "_fontSize": 62.0, "_color": [1.0, 1.0, 1.0, 1.0],
         "_raycastTarget": False, "_wrap": False}])
    return t.data()


# ---------------------------------------------------------------------------------------------------------
# Finish multipliers

PLATFORM_DEPTH = 2.6
PLATFORM_GAP = 0.3
# The platforms sit a few centimetres inside the road's sides: sides in the same plane would fight over
# their pixels.
PLATFORM_WIDTH = 2 * TRACK_HALF_WIDTH - 0.1


def multiplier():
    """One platform: the label on its top, a stand point for the rider it receives, a pop clip and a burst."""
    t = Tree()
    root = t.add("Multiplier")
    t.add("Trigger", root, tag="Multiplier", layer="Trigger",
          components=[box_collider((2 * TRACK_HALF_WIDTH, 2.0, 0.6), (0, 1.0, 0), trigger=True)])
    platform = t.add("Platform", root)
    t.mesh("Top", platform, "Box", (0, 0.12, 0), (PLATFORM_WIDTH, 0.24, PLATFORM_DEPTH), hex_colour("#43A047"))
    t.mesh("Edge", platform, "Box", (0, 0.245, -PLATFORM_DEPTH / 2 + 0.06),
           (PLATFORM_WIDTH, 0.02, 0.12), WHITE, shadows=False)
    stand = t.add("Stand", root, position=(2.0, 0.25, 0.4))
    # Flat on the platform, reading from behind the scooter.
    label = t.add("Label", platform, position=(0, 0.26, 0.1), rotation=(90, 0, 0), scale=0.01,
                  components=world_canvas((300, 160)))
    text = t.add("Text", label, components=[
        stretched_rect(),
        {"type": "Text", "_text": "x2", "_fontSize": 130.0, "_color": [1.0, 1.0, 1.0, 1.0],
         "_outlineWidth": 4.0, "_outlineColor": [0.0, 0.0, 0.0, 0.5], "_raycastTarget": False, "_wrap": False}])
    t.obj(label)["components"].append({"type": "MultiplierWidget", "_text": ref(text), "_prefix": "x"})
    burst = t.add("Burst", root, position=(0, 0.3, 0), rotation=(-90, 0, 0), components=[{
        "type": "ParticleEmitter", "_duration": 1.0, "_looping": False, "_playOnAwake": False,
        "_emissionRate": 0.0, "_bursts": [{"_time": 0.0, "_minCount": 40, "_maxCount": 50}],
        "_startLifetime": [0.6, 1.1], "_startSpeed": [4.0, 7.5], "_startSize": [0.12, 0.22],
        "_startRotation": [0.0, 360.0], "_rotationSpeed": [-360.0, 360.0],
        "_startColorMin": hex_colour("#FFD54F"), "_startColorMax": hex_colour("#FFFFFF"),
        "_endAlpha": 0.0, "_gravityModifier": 1.2, "_shape": "Cone", "_coneAngle": 35.0, "_square": True}])
    t.set_components(root, [
        {"type": "ClipPlayer", "_clip": "animation/clips/track/MultiplierPop.json", "_playOnEnable": False},
        {"type": "Multiplier", "_value": 2, "_widget": ref(label), "_personPosition": ref(stand),
         "_onActivateAnimation": ref(root), "_onActivateVfx": ref(burst)},
    ])
    return t


def multiplier_pop_clip():
    """The platform dips under the scooter and springs back, and its label pulses."""
    k = lambda pts: [[tt, v, 0.0, 0.0] for tt, v in pts]
    return {"name": "MultiplierPop", "length": 0.45, "loop": False, "tracks": [
        {"path": "Platform", "position": [None, k([(0, 0), (0.08, -0.12), (0.22, 0.06), (0.45, 0)]), None]},
        {"path": "Platform/Label", "scale": [k([(0, 0.01), (0.12, 0.014), (0.45, 0.01)]),
                                             k([(0, 0.01), (0.12, 0.014), (0.45, 0.01)]),
                                             k([(0, 0.01), (0.12, 0.014), (0.45, 0.01)])]},
    ]}


# Green at the start of the row through yellow to red at its end.
ROW_COLOURS = ["#43A047", "#7CB342", "#C0CA33", "#FDD835", "#FFB300", "#FB8C00", "#F4511E", "#E53935"]


def multiplier_row(platform, count=24):
    """The platforms after the finish line, numbered from 1; overrides name the platform's objects by the
    ids the platform template gave them."""
    top, stand, text = platform.id_of("Multiplier/Platform/Top"), platform.id_of("Multiplier/Stand"), \
        platform.id_of("Multiplier/Platform/Label/Text")
    t = Tree()
    root = t.add("MultiplierRow")
    for i in range(count):
        value = i + 1
        colour = ROW_COLOURS[min(len(ROW_COLOURS) - 1, i * len(ROW_COLOURS) // count)]
        # Riders stand to the left and right in turn, so they line the row on both sides.
        side = 2.0 if i % 2 == 0 else -2.0
        t.add("x%d" % value, root, position=(0, 0, i * (PLATFORM_DEPTH + PLATFORM_GAP)))
        o = t.objects[-1]
        o["template"] = "templates/track/multiplier.json"
        o["overrides"] = {
            "1": {"components": {"Multiplier": {"_value": value}}},
            str(top): {"components": {"MeshRenderer": {"_color": hex_colour(colour)}}},
            str(stand): {"position": [side, 0.25, 0.4]},
            str(text): {"components": {"Text": {"_text": "x%d" % value}}},
        }
    return t.data()


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    write_json(assets, "templates/track/gate_pair.json", gate_pair())
    write_json(assets, "templates/track/barrier.json", barrier())
    write_json(assets, "templates/track/cone.json", cone())
    write_json(assets, "templates/track/low_wall.json", low_wall())
    write_json(assets, "templates/track/big_wall.json", big_wall())
    write_json(assets, "templates/track/crusher.json", crusher())
    write_json(assets, "animation/clips/track/CrusherSlam.json", crusher_clip())
    write_json(assets, "templates/track/nitro_pad.json", nitro_pad())
    write_json(assets, "templates/track/jump_pad.json", jump_pad())
    write_json(assets, "templates/track/finish_line.json", finish_line())
    platform = multiplier()
    write_json(assets, "templates/track/multiplier.json", platform.data())
    write_json(assets, "animation/clips/track/MultiplierPop.json", multiplier_pop_clip())
    write_json(assets, "templates/track/multiplier_row.json", multiplier_row(platform))


if __name__ == "__main__":
    main()
