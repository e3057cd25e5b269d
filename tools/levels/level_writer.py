"""Turns one level layout (tools/levels/level_layouts.py) into a level template.

A layout lists what stands on the track by its distance from the start (z, the scooter starts at 0 and rides
toward +z) and sideways position (x, the road runs from -3 to 3). The writer lays the road around it: flat
segments, gaps under jumps, ramps up to raised decks; then the finish line, the multiplier row after it, the
camera rig, the scooter with this level's rider rules, the waiting people and the scenery of the level's theme.
"""

import math
import random

ROAD_HALF_WIDTH = 3.0
SEGMENT = 12.0
START_Z = -8.0
# The jump pad wedge of templates/track/jump_pad.json.
PAD_LENGTH = 5.0
# The gap after a jump pad at the end of a raised deck.
RAMP_JUMP_GAP = 7.0
RAMP_PIECE = 3.0
# The fatal wall template spans the road; a level narrows it to block a lane and a half.
WALL_SCALE = 0.4
# After the finish line: where the multiplier row starts, how long it is and how far the road runs on.
ROW_START = 5.0
ROW_PLATFORMS = 24
ROW_PITCH = 2.9
RUN_OFF = 14.0
# The row's platforms are 0.24 thick; sunk into the road they read as painted pads the scooter rolls over.
ROW_SINK = -0.22


def dim(colour, share=0.55):
    """A theme's ambient tint at the strength the sun leaves room for: at full strength flat colours wash out."""
    h = colour.lstrip("#")
    return "#" + "".join("%02x" % int(int(h[i:i + 2], 16) * share) for i in (0, 2, 4))


def ref(i, component=None):
    r = {"ref": i}
    if component:
        r["component"] = component
    return r


class LevelWriter:
    """The objects of one level template, with ids handed out in creation order."""

    def __init__(self, name):
        self.objects = []
        self.next_id = 1
        self.root = self.obj(name, components=[])

    def obj(self, name, parent=None, **keys):
        o = {"id": self.next_id, "name": name}
        self.next_id += 1
        if parent is not None:
            o["parent"] = parent
        o.update(keys)
        self.objects.append(o)
        return o["id"]

    def mesh(self, name, parent, kind, position, scale, color, rotation=None, collider=None, tag=None,
             layer="Props", shadows=True, emissive=None):
        c = {"type": "MeshRenderer", "_mesh": kind, "_color": color}
        if emissive:
            c["_emissive"] = emissive
        if not shadows:
            c["_castShadows"] = False
        comps = [c]
        if collider:
            comps.append(collider)
        keys = {"position": [float(v) for v in position], "scale": [float(v) for v in scale], "components": comps}
        if rotation:
            keys["rotation"] = [float(v) for v in rotation]
        if tag:
            keys["tag"] = tag
        if layer:
            keys["layer"] = layer
        return self.obj(name, parent, **keys)

    def ground(self, name, parent, z0, z1, top, color, width=2 * ROAD_HALF_WIDTH):
        """A drivable slab whose top is at `top` from z0 to z1."""
        depth = 0.5 + max(top, 0.0)
        # A slab at ground level has nothing under it to shadow; drawing it into the shadow map would only cost
        # the map's whole road area. A raised one shadows the ground below.
        return self.mesh(name, parent, "Box", [0.0, top - depth / 2, (z0 + z1) / 2], [width, depth, z1 - z0],
                         color, collider={"type": "BoxCollider"}, tag="Ground", layer="Ground",
                         shadows=top > 0.05)

    def template(self, name, parent, path, position, rotation=None, scale=None, overrides=None):
        keys = {"template": path, "position": [float(v) for v in position]}
        if rotation:
            keys["rotation"] = [float(v) for v in rotation]
        if scale:
            keys["scale"] = [float(v) for v in scale]
        if overrides:
            keys["overrides"] = overrides
        return self.obj(name, parent, **keys)

    def get(self, oid):
        return next(o for o in self.objects if o["id"] == oid)

    def data(self):
        return {"objects": self.objects}


# ---------------------------------------------------------------------------------------------------------
# Camera

def follow_target(w, root, scooter):
    """The node the camera rig and the riders' eyes follow: at the scooter's deck height, trailing it along z only."""
    return w.obj("CameraTarget", root, position=[0.0, 0.6, 0.0],
                 components=[{"type": "FollowOnZAxis", "_target": ref(scooter)}])


def camera_rig(w, root, camera):
    """The main camera and its framings, as offsets from the scooter's start at the origin."""
    framings = w.obj("CameraFramings", root)
    back, height, pitch = camera.get("back", 7.6), camera.get("height", 5.0), camera.get("pitch", 24.0)
    side = camera.get("reward_side", 1.0)
    views = [
        # state, position, rotation (pitch, yaw, roll), glide time, ease
        ("Start", [0.0, height + 1.3, -back - 1.3], [pitch + 2.0, 0.0, 0.0], 0.6, "OutCubic"),
        ("ActionPhase", [0.0, height, -back], [pitch, 0.0, 0.0], 0.8, "InOutSine"),
        ("RewardCount", [side * 6.0, 5.2, -1.5], [30.0, -side * 68.0, 0.0], 1.0, "InOutSine"),
        ("Finish", [-side * 2.6, 2.4, 4.8], [12.0, 180.0 - side * 30.0, 0.0], 1.2, "InOutSine"),
        ("Lose", [0.0, height + 3.3, -back - 1.8], [pitch + 14.0, 0.0, 0.0], 1.0, "OutCubic"),
    ]
    entries = []
    for state, pos, rot, time, ease in views:
        node = w.obj(f"Framing.{state}", framings, position=pos, rotation=rot)
        entries.append({"UIState": state, "Transform": ref(node), "TransitionTime": time, "Ease": ease})
    confetti = w.obj("Confetti", root, position=[0.0, 4.0, 0.0], components=[{
        "type": "ParticleEmitter", "_looping": True, "_playOnAwake": True, "_emissionRate": 60.0,
        "_startLifetime": [1.5, 2.5], "_startSpeed": [2.0, 5.0], "_startSize": [0.08, 0.16],
        "_gravityModifier": 0.4, "_shape": "Cone", "_coneAngle": 40.0, "_rotationSpeed": [-180.0, 180.0],
        "_startColorMin": "#ff4d6dff", "_startColorMax": "#ffd166ff", "_square": True,
    }])
    # The rig's settings sit on the camera itself: the next id is the camera's.
    cam = w.next_id
    w.obj("Main Camera", root, tag="MainCamera", position=views[0][1], rotation=views[0][2], components=[
        {"type": "Camera", "_fieldOfView": camera.get("fov", 60.0), "_nearClip": 0.1, "_farClip": 300.0},
        {"type": "CameraSettings", "_cameraPositions": entries},
        {"type": "CameraMovement", "_cameraSettings": ref(cam), "_confettiVfx": ref(confetti),
         "_zoomDistance": 1.0, "_zoomTime": 0.5},
    ])


# ---------------------------------------------------------------------------------------------------------
# Road

def road_pieces(layout):
    """Splits the road into flat runs, holes (jump gaps) and ramps with their decks, in z order."""
    end = layout["length"] + ROW_START + ROW_PLATFORMS * ROW_PITCH + RUN_OFF
    holes, decks = [], []
    for e in layout["track"]:
        if e[0] == "jump":
            _, z, gap = e[:3]
            holes.append((z, z + gap))
        elif e[0] == "ramp":
            _, z, rise_len, height, deck_len, ending = e
            z2 = z + rise_len + deck_len
            decks.append((z, z + rise_len, z2, height, ending))
            if ending == "jump":
                holes.append((z2, z2 + RAMP_JUMP_GAP))
    return end, sorted(holes), sorted(decks)


def lay_road(w, root, layout, theme):
    track = w.obj("Track", root)
    end, holes, decks = road_pieces(layout)
    colours = theme["road"]
    # Flat runs between the holes, cut into segments of alternating shade.
    cuts = [(START_Z, None)]
    for a, b in holes:
        cuts.append((a, b))
    runs, z = [], START_Z
    for a, b in holes:
        runs.append((z, a))
        z = b
    runs.append((z, end))
    k = 0
    for z0, z1 in runs:
        z = z0
        while z < z1 - 1e-3:
            z2 = min(z1, z + SEGMENT)
            if z1 - z2 < 2.0:
                z2 = z1
            w.ground(f"Ground{k}", track, z, z2, 0.0, colours[k % 2])
            z = z2
            k += 1
    for i, (a, b) in enumerate(holes):
        # Water far below the gap: no collider, a scooter that missed the jump would fall past it.
        w.mesh(f"Gap{i}.Water", track, "Box", [0.0, -3.0, (a + b) / 2], [2 * ROAD_HALF_WIDTH + 0.4, 0.2, b - a],
               theme.get("water", "#3a86ff"), shadows=False)
        for side in (-1, 1):
            w.mesh(f"Gap{i}.Bank", track, "Box", [side * (ROAD_HALF_WIDTH + 0.2), -1.6, (a + b) / 2],
                   [0.4, 3.0, b - a], theme["edge"], shadows=False)
    def slope(name, z0, length, h, down):
        # Eased in and out over pieces of a few units, so each bend the probes ride over is slight. The
        # collider is the bare top surface: a solid's rounded edges would turn a probe's normal sideways
        # where two pieces meet, and a sharp bend would leave the front probe inside the slope.
        parent = w.obj(name, track, position=[0.0, 0.0, z0])
        pieces = max(2, int(round(length / RAMP_PIECE)))
        ease = lambda t: t * t * (3 - 2 * t)
        heights = [h * ease(k / pieces) for k in range(pieces + 1)]
        if down:
            heights = [h - y for y in heights]
        zs = [length * k / pieces for k in range(pieces + 1)]
        verts, tris = [], []
        for k, (z, y) in enumerate(zip(zs, heights)):
            verts += [[-ROAD_HALF_WIDTH, y, z], [ROAD_HALF_WIDTH, y, z]]
            if k:
                a, b, c, d = 2 * k - 2, 2 * k - 1, 2 * k, 2 * k + 1
                tris += [a, c, b, b, c, d]
        w.get(parent).update(tag="Ground", layer="Ground",
                             components=[{"type": "MeshCollider", "_vertices": verts, "_triangles": tris}])
        for k in range(pieces):
            ya, yb, za, zb = heights[k], heights[k + 1], zs[k], zs[k + 1]
            low, high = min(ya, yb), max(ya, yb)
            if low > 0.01:
                w.mesh("Base", parent, "Box", [0.0, low / 2, (za + zb) / 2], [2 * ROAD_HALF_WIDTH, low, zb - za],
                       theme["ramp"], layer=None)
            w.mesh("Top", parent, "Ramp", [0.0, low + (high - low) / 2, (za + zb) / 2],
                   [2 * ROAD_HALF_WIDTH, max(high - low, 0.001), zb - za], theme["ramp"],
                   rotation=[0.0, 180.0, 0.0] if down else None, layer=None)

    for i, (z0, z1, z2, h, ending) in enumerate(decks):
        slope(f"Ramp{i}", z0, z1 - z0, h, False)
        w.ground(f"Deck{i}", track, z1, z2, h, theme["ramp"])
        if ending == "down":
            slope(f"Ramp{i}.Down", z2, z1 - z0, h, True)
        else:
            w.template(f"Ramp{i}.JumpPad", track, "templates/track/jump_pad.json", [0.0, h, z2 - PAD_LENGTH])
        for side in (-1, 1):
            w.mesh(f"Deck{i}.Rail", track, "Box", [side * (ROAD_HALF_WIDTH + 0.06), h + 0.3, (z1 + z2) / 2],
                   [0.12, 0.12, z2 - z1], theme["rail"], shadows=False)
    # The ground beside the road: no collider.
    for side, name in ((-1, "L"), (1, "R")):
        w.mesh(f"Side.{name}", track, "Box", [side * 33.0, -0.6, (START_Z + end) / 2], [60.0, 0.4, end - START_Z + 60],
               theme["side"], layer=None, shadows=False)
    rails = w.obj("Rails", root)
    for side, x in (("L", -3.15), ("R", 3.15)):
        for k, (z0, z1) in enumerate(runs):
            w.mesh(f"Rail.{side}{k}", rails, "Box", [x, 0.55, (z0 + z1) / 2], [0.12, 0.12, z1 - z0], theme["rail"])
            post = z0 + 1.0
            while post < z1:
                w.mesh(f"Post.{side}", rails, "Box", [x, 0.25, post], [0.16, 0.6, 0.16], theme["post"])
                post += 4.0
    return end, holes, decks


# ---------------------------------------------------------------------------------------------------------
# Scenery

def prop(w, parent, kind, x, z, rng, theme):
    c = theme["props_colours"]
    pick = lambda: c[rng.randrange(len(c))]
    s = rng.uniform(0.8, 1.3)
    if kind == "tree":
        w.mesh("Trunk", parent, "Box", [x, 0.6, z], [0.35, 1.6, 0.35], theme.get("trunk", "#9c6644"))
        w.mesh("Crown", parent, "Sphere", [x, 1.6 + s, z], [1.8 * s, 2.2 * s, 1.8 * s], pick())
    elif kind == "pine":
        w.mesh("Trunk", parent, "Box", [x, 0.4, z], [0.3, 1.0, 0.3], theme.get("trunk", "#7f5539"))
        for i, (r, y) in enumerate(((1.7, 1.4), (1.3, 2.3), (0.9, 3.1))):
            w.mesh("Tier", parent, "Cone", [x, y * s, z], [r * s, 1.3 * s, r * s], pick())
    elif kind == "cactus":
        col = pick()
        w.mesh("Stem", parent, "Capsule", [x, 1.2 * s, z], [0.5, 1.4 * s, 0.5], col)
        side = rng.choice((-1, 1))
        w.mesh("Arm", parent, "Capsule", [x + side * 0.45, 1.4 * s, z], [0.3, 0.6, 0.3], col)
        w.mesh("Rock", parent, "Sphere", [x - side * 0.9, 0.0, z + 0.6], [1.0, 0.6, 0.8], theme.get("rock", "#e09f3e"))
    elif kind == "building":
        h = rng.uniform(4.0, 11.0)
        wd = rng.uniform(3.0, 5.0)
        x2 = x + math.copysign(wd / 2, x)
        col = pick()
        w.mesh("Block", parent, "Box", [x2, h / 2 - 0.4, z], [wd, h, 3.6], col)
        # The block under it casts the roof's shadow already.
        w.mesh("Roof", parent, "Box", [x2, h - 0.3, z], [wd + 0.3, 0.2, 3.9], theme.get("roof", "#ffffff"),
               shadows=False)
        for fy in range(1, int(h / 1.6)):
            w.mesh("Windows", parent, "Box", [x2 - math.copysign(wd / 2 + 0.02, x), fy * 1.5 - 0.2, z],
                   [0.05, 0.6, 2.6], theme.get("window", "#bde0fe"), shadows=False)
    elif kind == "palm":
        lean = rng.uniform(-8, 8)
        w.mesh("Trunk", parent, "Cylinder", [x, 1.6 * s, z], [0.28, 3.2 * s, 0.28], theme.get("trunk", "#b08968"),
               rotation=[0, 0, lean])
        for a in range(5):
            ang = a * 72 + rng.uniform(0, 20)
            w.mesh("Leaf", parent, "Box", [x + 0.8 * math.sin(math.radians(ang)), 3.2 * s,
                                           z + 0.8 * math.cos(math.radians(ang))],
                   [0.35, 0.08, 1.9], pick(), rotation=[18, ang, 0])
    elif kind == "lollipop":
        w.mesh("Stick", parent, "Cylinder", [x, 1.2 * s, z], [0.16, 2.4 * s, 0.16], "#ffffff")
        w.mesh("Candy", parent, "Sphere", [x, 2.6 * s, z], [1.5 * s, 1.5 * s, 0.5], pick())
    elif kind == "neon":
        col = pick()
        w.mesh("Pole", parent, "Box", [x, 2.0, z], [0.2, 4.0, 0.2], "#2b2d42")
        w.mesh("Light", parent, "Box", [x - math.copysign(0.6, x), 4.0, z], [1.3, 0.16, 0.3], col, emissive=col,
               shadows=False)
        w.mesh("Glow", parent, "Sphere", [x, 0.05, z], [1.4, 0.05, 1.4], col, emissive=col, shadows=False)
    elif kind == "rock":
        col = pick()
        w.mesh("Rock", parent, "Sphere", [x, 0.2 * s, z], [1.8 * s, 1.4 * s, 1.5 * s], col)
        w.mesh("Pebble", parent, "Sphere", [x + 0.9, 0.0, z - 0.7], [0.7, 0.5, 0.6], col)
        if theme.get("glow"):
            w.mesh("Lava", parent, "Sphere", [x - 0.8, -0.2, z + 0.8], [1.2, 0.3, 1.0], theme["glow"],
                   emissive=theme["glow"], shadows=False)
    elif kind == "hay":
        col = pick()
        w.mesh("Bale", parent, "Cylinder", [x, 0.45, z], [1.1, 0.9, 1.1], col, rotation=[0, 0, 90])
        w.mesh("Bale", parent, "Cylinder", [x, 0.45, z + 1.3], [1.1, 0.9, 1.1], col, rotation=[0, 0, 90])
        w.mesh("Fence", parent, "Box", [x - math.copysign(1.2, x), 0.6, z + 0.6], [0.1, 0.1, 4.0], "#ffffff")
    elif kind == "crate":
        col = pick()
        for i in range(rng.randint(1, 3)):
            w.mesh("Crate", parent, "Box", [x + rng.uniform(-0.4, 0.4), 0.5 + i * 1.0, z + rng.uniform(-0.3, 0.3)],
                   [1.0, 1.0, 1.0], col, rotation=[0, rng.uniform(-20, 20), 0])
        w.mesh("Barrel", parent, "Cylinder", [x + math.copysign(1.3, x), 0.55, z + 1.0], [0.7, 1.1, 0.7],
               theme.get("barrel", "#e63946"))
    elif kind == "snowman":
        w.mesh("Base", parent, "Sphere", [x, 0.5, z], [1.1, 1.1, 1.1], "#ffffff")
        w.mesh("Head", parent, "Sphere", [x, 1.3, z], [0.7, 0.7, 0.7], "#ffffff")
        w.mesh("Nose", parent, "Cone", [x, 1.3, z - 0.4], [0.12, 0.3, 0.12], "#fb8500", rotation=[-90, 0, 0])
    elif kind == "coins":
        # Stacks of coins, a few high, with one coin standing on its edge to catch the light.
        for i in range(rng.randint(2, 4)):
            cx, cz = x + rng.uniform(-1.0, 1.0), z + rng.uniform(-1.0, 1.0)
            for k in range(rng.randint(2, 6)):
                w.mesh("Coin", parent, "Cylinder", [cx, 0.08 + k * 0.17, cz], [0.9, 0.15, 0.9], pick(),
                       emissive=theme.get("glint"), shadows=k == 0)
        w.mesh("Coin", parent, "Cylinder", [x, 1.0 * s, z + 1.6], [1.6 * s, 0.2, 1.6 * s], pick(),
               rotation=[90, rng.uniform(-30, 30), 0])
    elif kind == "flower":
        for i in range(4):
            fx, fz = x + rng.uniform(-1.2, 1.2), z + rng.uniform(-1.2, 1.2)
            w.mesh("Stem", parent, "Cylinder", [fx, 0.3, fz], [0.06, 0.6, 0.06], "#2d6a4f")
            w.mesh("Bloom", parent, "Sphere", [fx, 0.65, fz], [0.4, 0.25, 0.4], pick())


def scenery(w, root, layout, theme, end):
    rng = random.Random(layout["file"])
    group = w.obj("Scenery", root)
    kinds = theme["props"]
    z = START_Z + 2.0
    k = 0
    while z < end + 20:
        for side in (-1, 1):
            x = side * rng.uniform(5.0, 8.5)
            kind = kinds[k % len(kinds)] if len(kinds) > 1 and rng.random() < 0.7 else kinds[0]
            k += 1
            p = w.obj(f"Prop{k}", group)
            prop(w, p, kind, x, z + rng.uniform(-2.0, 2.0), rng, theme)
            if rng.random() < 0.5:
                p2 = w.obj(f"Prop{k}b", group)
                prop(w, p2, kinds[rng.randrange(len(kinds))], side * rng.uniform(11.0, 16.0),
                     z + rng.uniform(-3, 3), rng, theme)
        z += rng.uniform(6.0, 9.0)


# ---------------------------------------------------------------------------------------------------------
# Level

MOBS = ["buddy", "granny", "kid", "skater", "sunny"]

# Each track element: (kind, z, ...).
#   ("people", z, x, n)            n waiting people in a line along z at x, 1.4 apart
#   ("gate", z, (op, n), (op, n))  a gate pair: left and right entrance
#   ("obstacle", z, x, name)       templates/track/NAME.json at (x, z)
#   ("wall", z, x)                 a fatal wall 2.4 wide (of the road's 6), centred at x
#   ("nitro", z, x)                a nitro pad
#   ("jump", z, gap)               a jump pad ending at z, then a gap of `gap`
#   ("ramp", z, length, height, deck, ending)  a ramp up from z over `length` (gentle: the probes must not
#                                  end up inside the slope), a raised deck of `deck` at `height`, then
#                                  ending "down" (the same slope down) or "jump" (a jump pad, then a gap)

def deck_height(decks, z):
    for z0, z1, z2, h, ending in decks:
        if z1 <= z <= z2:
            return h
        if z0 <= z < z1:
            return h * (z - z0) / (z1 - z0)
        if ending == "down" and z2 < z <= z2 + (z1 - z0):
            return h * (1 - (z - z2) / (z1 - z0))
    return 0.0


def build(layout, theme):
    w = LevelWriter(layout["name"])
    root = w.root
    camera_rig(w, root, layout.get("camera", {}))
    dropped = w.obj("DroppedPeople", root, tag="DroppedPeopleContainer")
    end, holes, decks = lay_road(w, root, layout, theme)
    length = layout["length"]

    elements = w.obj("Elements", root)
    waiting = w.obj("People", root)
    rng = random.Random(layout["file"] + "people")
    n_person = 0
    for e in layout["track"]:
        kind, z = e[0], e[1]
        y = deck_height(decks, z)
        if kind == "people":
            _, z, x, n = e
            for i in range(n):
                zz = z + i * 1.4
                w.obj(f"Waiting{n_person}", waiting, template=f"templates/people/{MOBS[rng.randrange(len(MOBS))]}.json",
                      position=[float(x), deck_height(decks, zz), zz], rotation=[0.0, 180.0, 0.0])
                n_person += 1
        elif kind == "gate":
            _, z, (lop, ln), (rop, rn) = e
            w.template(f"Gate@{z:g}", elements, "templates/track/gate_pair.json", [0.0, y, z], overrides={
                "1": {"components": {"GateSetup": {"_leftOperation": lop, "_leftAmount": ln,
                                                   "_rightOperation": rop, "_rightAmount": rn}}}})
        elif kind == "obstacle":
            _, z, x, name = e
            w.template(f"{name}@{z:g}", elements, f"templates/track/{name}.json", [float(x), y, z])
        elif kind == "wall":
            _, z, x = e
            w.template(f"Wall@{z:g}", elements, "templates/track/big_wall.json", [float(x), y, z],
                       scale=[WALL_SCALE, 1.0, 1.0])
        elif kind == "nitro":
            _, z, x = e
            w.template(f"Nitro@{z:g}", elements, "templates/track/nitro_pad.json", [float(x), y, z])
        elif kind == "jump":
            w.template(f"JumpPad@{z:g}", elements, "templates/track/jump_pad.json", [0.0, 0.0, z - PAD_LENGTH])

    finish = w.template("FinishLine", root, "templates/track/finish_line.json", [0.0, 0.0, length])
    w.template("MultiplierRow", root, "templates/track/multiplier_row.json", [0.0, ROW_SINK, length + ROW_START])

    # The scooter, at the origin facing +z, with this level's rider rules.
    scooter = w.obj("Scooter", root, template="templates/scooter/scooter.json")
    spawns = [w.obj(f"Spawn{k}", scooter, position=[x, 0.0, -4.0]) for k, x in enumerate((-1.5, 0.0, 1.5))]
    holder = {
        "_droppedPeopleContainer": ref(dropped),
        "_spawnPositions": [ref(s) for s in spawns],
        "_canExtendScooter": layout.get("extend", False),
        "_canGrapple": layout.get("grapple", False),
    }
    # What the camera rig follows trails the scooter along the track but keeps to the road's centre line: a
    # camera that followed the steering would move the world under a still finger and steer on by itself.
    follow = follow_target(w, root, scooter)
    w.get(scooter)["overrides"] = {"1": {"components": {"PeopleHolder": holder,
                                                         "Scooter": {"_followCameraComponent": ref(follow)}}}}

    level = {"type": "Level", "_peopleHolder": ref(scooter, "PeopleHolder"), "_finishLine": ref(finish)}
    if layout.get("award", 1) != 1:
        level["_awardFactor"] = layout["award"]
    if layout.get("title"):
        level["_title"] = layout["title"]
    w.objects[0]["components"] = [
        level,
        {"type": "RenderSettings", "_skyTop": theme["sky"][0], "_skyBottom": theme["sky"][1], "_fog": True,
         "_fogColor": theme["sky"][1], "_fogStart": 55.0, "_fogEnd": 160.0,
         "_ambientSky": dim(theme["ambient"][0]), "_ambientGround": dim(theme["ambient"][1])},
    ]
    scenery(w, root, layout, theme, end)
    return w.data()
