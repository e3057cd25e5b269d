#!/usr/bin/env python3
"""Writes the game's models and their animation data into assets/.

The people and the scooter are built from the renderer's primitive shapes on named nodes, and their clips
are keyframes; keeping them in one script keeps the numbers that must agree (bone lengths, the poses the
clips hold, the grips the driver's hands reach) in one place.

Usage: tools/models/build_models.py [ASSETS_DIR]    (default: the repository's assets/)

Templates other people have added game components to are safe to rebuild: every component whose type is not
one this script writes, and every object whose id it does not write, is kept from the file on disk.
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Component types this script owns; anything else found in a template on disk belongs to someone else.
ENGINE_TYPES = {"MeshRenderer", "Animator", "Rigidbody", "CapsuleCollider", "SphereCollider", "BoxCollider",
                "Joint", "SkinPainter"}

# The meshes a skin repaints, by part and mesh name; the loose pieces of a blown-up scooter are painted too.
SKIN_PARTS = {
    "_deckRenderers": {"DeckNose", "DeckBoard", "Nose", "DeckPiece1", "DeckPiece2", "DeckPiece3"},
    "_trimRenderers": {"Fork", "Bar", "Fender", "Handlebar"},
    "_suitRenderers": {"Pelvis", "Torso", "Sleeve.L", "Sleeve.R", "Forearm.L", "Forearm.R", "Thigh.L", "Thigh.R",
                       "Shin.L", "Shin.R"},
}


# ---------------------------------------------------------------------------------------------------------
# Writing

def write_json(assets, rel, data):
    path = os.path.join(assets, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(data))
        f.write("\n")


def dumps(value, indent=0):
    """JSON with short lists of plain values on one line, so keyframes and vectors stay readable."""
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        one = json.dumps(value, separators=(", ", ": "))
        if len(one) <= 90 and not any(isinstance(v, dict) for v in value.values()):
            return one
        items = [inner + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        one = json.dumps(value, separators=(", ", ": "))
        if len(one) <= 100 and not any(isinstance(v, dict) for v in value):
            return one
        items = [inner + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(value, float):
        r = round(value, 4)
        if r == int(r):
            return json.dumps(float(int(r)))
        return json.dumps(r)
    return json.dumps(value)


def merge_foreign(assets, rel, objects):
    """Keeps the components and objects that others added to a template this script rebuilds."""
    path = os.path.join(assets, rel)
    if not os.path.exists(path):
        return objects
    with open(path) as f:
        old = json.load(f)
    by_id = {o["id"]: o for o in objects}
    for o in old.get("objects", []):
        mine = by_id.get(o["id"])
        if mine is None:
            objects.append(o)
            continue
        extra = [c for c in o.get("components", []) if c.get("type") not in ENGINE_TYPES]
        if extra:
            mine.setdefault("components", []).extend(extra)
    return objects


def skin_painter(objects):
    """The SkinPainter of a template: every mesh of each skin part, in the template's order."""
    painter = {"type": "SkinPainter"}
    for field, names in SKIN_PARTS.items():
        found = [{"ref": o["id"]} for o in objects if o["name"] in names and
                 any(c["type"] == "MeshRenderer" for c in o.get("components", []))]
        if found:
            painter[field] = found
    return painter


# ---------------------------------------------------------------------------------------------------------
# Templates

class Tree:
    """Objects of one template file; ids are given explicitly for the named nodes others refer to."""

    def __init__(self, next_id):
        self.objects = []
        self.next_id = next_id

    def add(self, name, parent=0, pos=None, rot=None, scale=None, oid=None, layer=None, tag=None,
            active=True, components=None):
        if oid is None:
            oid = self.next_id
            self.next_id += 1
        o = {"id": oid, "name": name}
        if tag:
            o["tag"] = tag
        if layer:
            o["layer"] = layer
        if not active:
            o["active"] = False
        if parent:
            o["parent"] = parent
        if pos is not None and any(abs(v) > 1e-9 for v in pos):
            o["position"] = [float(v) for v in pos]
        if rot is not None and any(abs(v) > 1e-9 for v in rot):
            o["rotation"] = [float(v) for v in rot]
        if scale is not None:
            if isinstance(scale, (int, float)):
                if abs(scale - 1) > 1e-9:
                    o["scale"] = float(scale)
            else:
                o["scale"] = [float(v) for v in scale]
        if components:
            o["components"] = components
        self.objects.append(o)
        return oid

    def mesh(self, name, parent, kind, color, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, emissive=None,
             shadows=True, oid=None, active=True):
        c = {"type": "MeshRenderer", "_mesh": kind, "_color": color}
        if emissive:
            c["_emissive"] = emissive
        if not shadows:
            c["_castShadows"] = False
        return self.add(name, parent, pos, rot, list(scale), oid=oid, components=[c], active=active)


def rigidbody(mass, kinematic=True, drag=0.05, angular=0.3):
    return {"type": "Rigidbody", "_mass": mass, "_isKinematic": kinematic, "_drag": drag,
            "_angularDrag": angular}


def capsule(radius, height, center, enabled=False, trigger=False):
    c = {"type": "CapsuleCollider", "_radius": radius, "_height": height, "_center": list(center)}
    if not enabled:
        c["enabled"] = False
    if trigger:
        c["_isTrigger"] = True
    return c


def sphere(radius, center, enabled=False):
    c = {"type": "SphereCollider", "_radius": radius, "_center": list(center)}
    if not enabled:
        c["enabled"] = False
    return c


def box(size, center=(0, 0, 0), enabled=False):
    c = {"type": "BoxCollider", "_size": list(size)}
    if any(center):
        c["_center"] = list(center)
    if not enabled:
        c["enabled"] = False
    return c


def cone_twist(parent, swing1, swing2, twist):
    return {"type": "Joint", "_connectedBody": {"ref": parent}, "_type": "ConeTwist", "_axis": [0.0, 1.0, 0.0],
            "_swingAxis": [1.0, 0.0, 0.0], "_swingLimit1": float(swing1), "_swingLimit2": float(swing2),
            "_twistLimit": float(twist)}


def free_joint():
    """A joint that holds nothing until game code connects it (leg pins, grapple holds)."""
    return {"type": "Joint", "enabled": False, "_type": "Point"}


# The humanoid. Every bone rests with no rotation; limbs hang along -Y, so clips give absolute angles from a
# straight, arms-down pose. Lengths are the local offsets of the child bones.
HIPS_Y = 0.40
SPINE_Y = 0.10
NECK_Y = 0.40
SHOULDER = (0.25, 0.33)
UPPER_ARM = 0.19
LOWER_ARM = 0.17
HIP_X, HIP_Y = 0.11, -0.02
UPPER_LEG = 0.18
LOWER_LEG = 0.15

BONES = {  # name: (id, parent id, local position)
    "Hips": (4, 3, (0, HIPS_Y, 0)),
    "Spine": (5, 4, (0, SPINE_Y, 0)),
    "Head": (6, 5, (0, NECK_Y, 0)),
    "UpperArm.L": (7, 5, (-SHOULDER[0], SHOULDER[1], 0)),
    "LowerArm.L": (8, 7, (0, -UPPER_ARM, 0)),
    "Hand.L": (9, 8, (0, -LOWER_ARM, 0)),
    "UpperArm.R": (10, 5, (SHOULDER[0], SHOULDER[1], 0)),
    "LowerArm.R": (11, 10, (0, -UPPER_ARM, 0)),
    "Hand.R": (12, 11, (0, -LOWER_ARM, 0)),
    "UpperLeg.L": (13, 4, (-HIP_X, HIP_Y, 0)),
    "LowerLeg.L": (14, 13, (0, -UPPER_LEG, 0)),
    "Foot.L": (15, 14, (0, -LOWER_LEG, 0)),
    "UpperLeg.R": (16, 4, (HIP_X, HIP_Y, 0)),
    "LowerLeg.R": (17, 16, (0, -UPPER_LEG, 0)),
    "Foot.R": (18, 17, (0, -LOWER_LEG, 0)),
}

# Animation paths of the bones below the person's root.
PATH = {}
for _name, (_id, _parent, _pos) in BONES.items():
    chain = [_name]
    p = _parent
    names_by_id = {v[0]: k for k, v in BONES.items()}
    while p in names_by_id:
        chain.append(names_by_id[p])
        p = BONES[names_by_id[p]][1]
    PATH[_name] = "Visuals/" + "/".join(reversed(chain))

# Ragdoll bodies: mass, collider, joint limits (swing about x, swing about z, twist about the bone).
RIG = {
    "Hips": (1.2, lambda g: sphere(0.15 * g, (0, 0.0, 0)), None),
    "Spine": (1.2, lambda g: capsule(0.19 * g, 0.5, (0, 0.18, 0)), (25, 20, 20)),
    "Head": (0.8, lambda g: sphere(0.24, (0, 0.22, 0)), (35, 30, 40)),
    "UpperArm.L": (0.3, lambda g: capsule(0.06, 0.22, (0, -0.09, 0)), (80, 80, 40)),
    "LowerArm.L": (0.25, lambda g: capsule(0.055, 0.2, (0, -0.08, 0)), (60, 10, 15)),
    "Hand.L": (0.12, lambda g: sphere(0.065, (0, -0.05, 0)), (30, 30, 10)),
    "UpperLeg.L": (0.45, lambda g: capsule(0.07, 0.22, (0, -0.09, 0)), (55, 30, 15)),
    "LowerLeg.L": (0.35, lambda g: capsule(0.06, 0.2, (0, -0.075, 0)), (45, 8, 8)),
    "Foot.L": (0.2, lambda g: box((0.13, 0.08, 0.2), (0, -0.01, 0.04)), (25, 15, 8)),
}
for _side in ("R",):
    for _k in list(RIG):
        if _k.endswith(".L"):
            RIG[_k[:-2] + "." + _side] = RIG[_k]


def person(kind):
    """One kind of person: colours and build come from `kind`; the bones and rig are shared."""
    t = Tree(20)
    g = kind.get("girth", 1.0)
    head = kind.get("head", 1.0)
    c = kind["colors"]
    root_components = [{"type": "Animator", "_controller": kind["controller"]}]
    if kind.get("arms"):
        root_components[0]["_leftArm"] = {"upper": {"ref": 7}, "lower": {"ref": 8}, "end": {"ref": 9}}
        root_components[0]["_rightArm"] = {"upper": {"ref": 10}, "lower": {"ref": 11}, "end": {"ref": 12}}
    t.add(kind["name"], oid=1, layer="Person", scale=kind.get("scale", 1.0), components=root_components)
    t.add("Hitbox", 1, oid=2, tag="PersonHitbox", layer="Person",
          components=[capsule(0.32, 1.35, (0, 0.67, 0), enabled=True, trigger=True)])
    t.add("Visuals", 1, oid=3, layer="Person")
    for name, (oid, parent, pos) in BONES.items():
        mass, collider, limits = RIG[name]
        comps = [rigidbody(mass), collider(g)]
        if limits:
            comps.append(cone_twist(parent, *limits))
        if name.startswith("Foot.") or name.startswith("Hand."):
            comps.append(free_joint())
        t.add(name, parent, pos, oid=oid, layer="Rig", components=comps)

    bone = {name: v[0] for name, v in BONES.items()}
    # Body.
    if kind.get("skirt"):
        t.mesh("Skirt", bone["Hips"], "Cone", c["bottom"], (0, -0.02, 0), (0.46 * g, 0.34, 0.42 * g))
    t.mesh("Pelvis", bone["Hips"], "Sphere", c["bottom"], (0, 0.0, 0), (0.34 * g, 0.26, 0.28 * g))
    t.mesh("Torso", bone["Spine"], "Capsule", c["top"], (0, 0.18, 0), (0.42 * g, 0.25, 0.34 * g))
    if c.get("belly"):
        t.mesh("Belly", bone["Spine"], "Sphere", c["belly"], (0, 0.12, 0.1 * g), (0.3 * g, 0.26, 0.2 * g))
    # Head: a big round ball with dot eyes and blushing cheeks.
    hs = 0.5 * head
    t.mesh("HeadBall", bone["Head"], "Sphere", c["skin"], (0, 0.22, 0), (hs, hs * 0.96, hs))
    fz = 0.232 * head
    for side, x in (("L", -1), ("R", 1)):
        t.mesh("Eye." + side, bone["Head"], "Sphere", "#2b2d42", (0.085 * x * head, 0.245, fz),
               (0.075, 0.085, 0.05), shadows=False)
        t.mesh("Cheek." + side, bone["Head"], "Sphere", "#ff8fa3", (0.15 * x * head, 0.17, fz - 0.03),
               (0.08, 0.045, 0.04), shadows=False)
    t.mesh("Mouth", bone["Head"], "Sphere", "#c9184a", (0, 0.135, fz + 0.004), (0.06, 0.03, 0.03),
           shadows=False)
    hair = kind.get("hair")
    if hair in ("bob", "bun", "short"):
        t.mesh("Hair", bone["Head"], "Sphere", c["hair"], (0, 0.3 * head, -0.045 * head),
               (0.54 * head, 0.44 * head, 0.52 * head))
    if hair == "bun":
        t.mesh("Bun", bone["Head"], "Sphere", c["hair"], (0, 0.52 * head, -0.08 * head), (0.2, 0.2, 0.2))
    if hair == "bob":
        t.mesh("Fringe", bone["Head"], "Sphere", c["hair"], (0, 0.39 * head, 0.12 * head),
               (0.4 * head, 0.16, 0.22 * head))
    hat = kind.get("hat")
    if hat == "cap":
        t.mesh("Cap", bone["Head"], "Sphere", c["hat"], (0, 0.33 * head, -0.01), (0.53 * head, 0.36 * head,
                                                                                   0.53 * head))
        t.mesh("Visor", bone["Head"], "Cylinder", c["hat"], (0, 0.36 * head, 0.24 * head), (0.34, 0.012, 0.26),
               rot=(-8, 0, 0))
    elif hat == "beanie":
        t.mesh("Beanie", bone["Head"], "Sphere", c["hat"], (0, 0.33 * head, -0.02), (0.55 * head, 0.42 * head,
                                                                                     0.54 * head))
        t.mesh("Pompom", bone["Head"], "Sphere", "#ffffff", (0, 0.55 * head, -0.03), (0.12, 0.12, 0.12))
    elif hat == "helmet":
        t.mesh("Helmet", bone["Head"], "Sphere", c["hat"], (0, 0.3 * head, -0.02), (0.58 * head, 0.48 * head,
                                                                                    0.57 * head))
        t.mesh("HelmetStripe", bone["Head"], "Sphere", c["stripe"], (0, 0.31 * head, -0.02),
               (0.14, 0.5 * head, 0.59 * head))
        t.mesh("Goggles", bone["Head"], "Box", "#3a86ff", (0, 0.36 * head, 0.225 * head), (0.36, 0.08, 0.06),
               rot=(-20, 0, 0), shadows=False)
    if kind.get("glasses"):
        for side, x in (("L", -1), ("R", 1)):
            t.mesh("Glass." + side, bone["Head"], "Cylinder", "#343a40", (0.085 * x * head, 0.245, fz + 0.02),
                   (0.11, 0.01, 0.11), rot=(90, 0, 0), shadows=False)
    # Limbs: chunky and short; each mesh rides on its bone.
    sleeve = c.get("sleeve", c["top"])
    arm = c.get("arm", c["skin"])
    leg_top = c.get("thigh", c["bottom"])
    leg_low = c.get("shin", c["skin"])
    for s in ("L", "R"):
        t.mesh("Sleeve." + s, bone["UpperArm." + s], "Capsule", sleeve, (0, -0.085, 0), (0.14, 0.1, 0.14))
        t.mesh("Forearm." + s, bone["LowerArm." + s], "Capsule", arm, (0, -0.075, 0), (0.115, 0.09, 0.115))
        t.mesh("Fist." + s, bone["Hand." + s], "Sphere", c.get("hand", c["skin"]), (0, -0.045, 0),
               (0.13, 0.13, 0.13))
        t.mesh("Thigh." + s, bone["UpperLeg." + s], "Capsule", leg_top, (0, -0.085, 0), (0.16, 0.1, 0.16))
        t.mesh("Shin." + s, bone["LowerLeg." + s], "Capsule", leg_low, (0, -0.07, 0), (0.13, 0.085, 0.13))
        t.mesh("Shoe." + s, bone["Foot." + s], "Sphere", c["shoes"], (0, -0.01, 0.035), (0.15, 0.1, 0.24))
    # Beside the animator, before the game components the levels script adds, whichever script runs last.
    if kind.get("skinned"):
        root_components.append(skin_painter(t.objects))
    return {"objects": t.objects}


PEOPLE = [
    {"name": "Kid", "file": "kid", "scale": 0.86, "head": 1.06, "hair": "bob",
     "colors": {"skin": "#ffd7b5", "top": "#ff5a5f", "bottom": "#3b4cca", "shoes": "#f8f9fa", "hair": "#7f4f24"}},
    {"name": "Sunny", "file": "sunny", "scale": 0.95, "hair": "bun", "skirt": True,
     "colors": {"skin": "#f1c27d", "top": "#ffd23f", "bottom": "#ffd23f", "shoes": "#ef476f", "hair": "#ff70a6",
                "thigh": "#f1c27d"}},
    {"name": "Buddy", "file": "buddy", "scale": 1.05, "girth": 1.3, "hat": "cap",
     "colors": {"skin": "#8d5524", "top": "#3ddc97", "bottom": "#6c757d", "shoes": "#343a40", "hat": "#ff9f1c",
                "belly": "#2fbf83", "shin": "#6c757d"}},
    {"name": "Granny", "file": "granny", "scale": 0.9, "girth": 1.15, "hair": "bun", "glasses": True,
     "skirt": True,
     "colors": {"skin": "#ffe0bd", "top": "#9b5de5", "bottom": "#c8b6ff", "shoes": "#6d597a", "hair": "#f1f3f5",
                "thigh": "#ffe0bd"}},
    {"name": "Skater", "file": "skater", "scale": 1.1, "girth": 0.92, "head": 0.96, "hat": "beanie",
     "colors": {"skin": "#c68642", "top": "#00bbf9", "bottom": "#22223b", "shoes": "#b5e48c", "hat": "#f15bb5",
                "shin": "#22223b"}},
]
DRIVER = {"name": "Driver", "file": "driver", "hat": "helmet", "controller": "animation/driver.json",
          "arms": True, "skinned": True,
          "colors": {"skin": "#ffd7b5", "top": "#ff7b00", "bottom": "#ff7b00", "shoes": "#2b2d42",
                     "hat": "#ffffff", "stripe": "#277da1", "hand": "#2b2d42", "arm": "#ff7b00",
                     "shin": "#ff7b00", "belly": "#ffb347"}}


# ---------------------------------------------------------------------------------------------------------
# The scooter

DECK_Y = 0.2          # top of the deck; slots stand here
DRIVER_Z = 0.40       # the driver's slot, also where the stretchable deck starts
SLOT_STEP = 0.6       # main slots along the deck
DECK_LENGTH = 2.8     # at the recorded size
WHEEL_R = 0.16
GRIP = (0.28, 0.95, 0.74)

SCOOTER_IDS = {
    "root": 1, "CameraTarget": 2, "Probe.Front": 3, "Probe.Back": 4, "ExplosionPoint": 5,
    "Visual": 10, "Body": 11, "Front": 12, "FrontWheel": 13, "Handlebar": 14, "Grip.L": 15, "Grip.R": 16,
    "Lamps": 17, "Deck": 20, "Rear": 21, "BackWheel": 22, "DriverSlot": 30, "Destructible": 200,
}
SLOT_LISTS = [  # list name, object name prefix, first id, x, z of slot k (1-based) in the deck's frame
    ("main", "Main", 40, 0.0, lambda k: -SLOT_STEP * k),
    ("left", "SideL", 52, -0.42, lambda k: -SLOT_STEP * k + 0.3),
    ("right", "SideR", 64, 0.42, lambda k: -SLOT_STEP * k + 0.3),
    ("leftExtended", "ExtL", 76, -0.98, lambda k: -SLOT_STEP * k),
    ("rightExtended", "ExtR", 88, 0.98, lambda k: -SLOT_STEP * k),
]
HANGS = [("Hang.L", 100, -0.38), ("Hang.C", 101, 0.0), ("Hang.R", 102, 0.38)]

PAINT = {"deck": "#2ec4b6", "trim": "#ffffff", "outrigger": "#ff9f1c", "strut": "#adb5bd", "tyre": "#2b2d42",
         "hub": "#ffd166", "column": "#f8f9fa", "bar": "#ef476f", "grip": "#2b2d42", "fender": "#ef476f",
         "hangbar": "#ffd166", "pad.main": "#cbf3f0", "pad.side": "#ffe5b4", "pad.ext": "#ffd6e0",
         "lamp": "#495057", "lamp.on": "#ffe66d"}


def wheel(t, name, parent, pos, oid=None):
    """A wheel node turning about its local x axis; its meshes lie across it."""
    w = t.add(name, parent, pos, oid=oid)
    t.mesh("Tyre", w, "Cylinder", PAINT["tyre"], scale=(2 * WHEEL_R, 0.06, 2 * WHEEL_R), rot=(0, 0, 90))
    t.mesh("Hub", w, "Cylinder", PAINT["hub"], scale=(0.15, 0.065, 0.15), rot=(0, 0, 90))
    t.mesh("Spoke", w, "Box", PAINT["hub"], scale=(0.135, 0.045, 0.27), shadows=False)
    return w


def scooter():
    ids = SCOOTER_IDS
    t = Tree(300)
    t.add("Scooter", oid=ids["root"], layer="Scooter",
          components=[{"type": "Animator", "_controller": "animation/scooter.json"}])
    t.add("CameraTarget", ids["root"], (0, 0.6, 0.0), oid=ids["CameraTarget"])
    t.add("Probe.Front", ids["root"], (0, 0.175, 1.0), oid=ids["Probe.Front"], layer="Scooter")
    t.add("Probe.Back", ids["root"], (0, 0.175, DRIVER_Z - DECK_LENGTH), oid=ids["Probe.Back"], layer="Scooter")
    # Under the deck, so the pieces are thrown up and out rather than along the road.
    t.add("ExplosionPoint", ids["root"], (0, -0.5, -0.8), oid=ids["ExplosionPoint"])

    t.add("Visual", ids["root"], oid=ids["Visual"])
    body = t.add("Body", ids["Visual"], oid=ids["Body"])
    # Front: wheel, steering column, handlebar with the grips and the rider lamps.
    front = t.add("Front", body, oid=ids["Front"])
    wheel(t, "FrontWheel", front, (0, WHEEL_R, 1.0), oid=ids["FrontWheel"])
    top = (0, GRIP[1], 0.8)
    base = (0, WHEEL_R, 1.0)
    length = math.dist(top, base)
    # A cylinder stands along y; positive pitch tips its top forward.
    tilt = math.degrees(math.atan2(top[2] - base[2], top[1] - base[1]))
    t.mesh("Column", front, "Cylinder", PAINT["column"], ((top[0] + base[0]) / 2, (top[1] + base[1]) / 2,
                                                          (top[2] + base[2]) / 2), (0.075, length / 2, 0.075),
           rot=(tilt, 0, 0))
    t.mesh("Fork", front, "Box", PAINT["bar"], (0, WHEEL_R + 0.1, 1.0), (0.16, 0.2, 0.08))
    t.mesh("Headlight", front, "Sphere", "#fff3b0", (0, 0.62, 0.93), (0.16, 0.16, 0.1),
           emissive=[0.6, 0.55, 0.3])
    bar = t.add("Handlebar", front, (0, GRIP[1], 0.8), oid=ids["Handlebar"])
    t.mesh("Bar", bar, "Cylinder", PAINT["bar"], scale=(0.055, 0.37, 0.055), rot=(0, 0, 90))
    for side, x in (("L", -1), ("R", 1)):
        t.mesh("GripMesh." + side, bar, "Capsule", PAINT["grip"], (x * 0.31, 0, 0), (0.08, 0.075, 0.08),
               rot=(0, 0, 90))
    # The hands' targets: slightly behind the bar so a fist closes around it, pointing forward and down.
    t.add("Grip.L", bar, (-GRIP[0], 0.0, GRIP[2] - 0.8), rot=(-70, 0, 0), oid=ids["Grip.L"])
    t.add("Grip.R", bar, (GRIP[0], 0.0, GRIP[2] - 0.8), rot=(-70, 0, 0), oid=ids["Grip.R"])
    lamps = t.add("Lamps", bar, (0, 0.045, 0.0), oid=ids["Lamps"])
    for i in range(4):
        lamp = t.mesh("Lamp%d" % (i + 1), lamps, "Sphere", PAINT["lamp"], (-0.105 + 0.07 * i, 0, 0),
                      (0.05, 0.05, 0.05), shadows=False)
        t.mesh("On", lamp, "Sphere", PAINT["lamp.on"], scale=(1.25, 1.25, 1.25), emissive=[0.9, 0.8, 0.2],
               shadows=False, active=False)
    # The nose of the deck ahead of the driver does not stretch.
    t.mesh("DeckNose", body, "Box", PAINT["deck"], (0, DECK_Y - 0.045, (DRIVER_Z + 0.82) / 2),
           (1.2, 0.09, 0.82 - DRIVER_Z))
    t.mesh("NoseTrim", body, "Box", PAINT["trim"], (0, DECK_Y + 0.004, 0.8), (1.2, 0.012, 0.05), shadows=False)
    # The driver's slot stays at the handlebar whatever the length.
    slot(t, "DriverSlot", body, (0, DECK_Y, DRIVER_Z), ids["DriverSlot"], PAINT["pad.main"])

    # The deck: stretched along its z from the driver backwards; the slots and the rear ride on it.
    deck = t.add("Deck", body, (0, DECK_Y, DRIVER_Z), oid=ids["Deck"])
    t.mesh("DeckBoard", deck, "Box", PAINT["deck"], (0, -0.045, -DECK_LENGTH / 2), (1.2, 0.09, DECK_LENGTH))
    for x in (-0.52, 0.52):
        t.mesh("Trim", deck, "Box", PAINT["trim"], (x, 0.004, -DECK_LENGTH / 2), (0.07, 0.012, DECK_LENGTH),
               shadows=False)
    for side, x in (("L", -1), ("R", 1)):
        t.mesh("Outrigger." + side, deck, "Box", PAINT["outrigger"], (x * 0.98, -0.04, -1.45), (0.46, 0.08, 2.5))
        for z in (-0.45, -2.45):
            t.mesh("Strut." + side, deck, "Box", PAINT["strut"], (x * 0.7, -0.06, z), (0.3, 0.05, 0.14))
    for lst, prefix, first, x, zf in SLOT_LISTS:
        paint = PAINT["pad.main"] if lst == "main" else PAINT["pad.side"] if lst in ("left", "right") \
            else PAINT["pad.ext"]
        for k in range(1, 5):
            slot(t, "%s%d" % (prefix, k), deck, (x, 0, zf(k)), first + 3 * (k - 1), paint)
    rear = t.add("Rear", deck, (0, 0, -DECK_LENGTH), oid=ids["Rear"])
    wheel(t, "BackWheel", rear, (0, WHEEL_R - DECK_Y, 0.0), oid=ids["BackWheel"])
    t.mesh("Fender", rear, "Box", PAINT["fender"], (0, 2 * WHEEL_R - DECK_Y + 0.035, -0.02), (0.2, 0.035, 0.4))
    t.mesh("TailLight", rear, "Sphere", "#ff4d6d", (0, -0.04, -0.03), (0.18, 0.08, 0.08),
           emissive=[0.8, 0.1, 0.15], shadows=False)
    hang_y = 0.78
    t.mesh("HangBar", rear, "Cylinder", PAINT["hangbar"], (0, hang_y, -0.06), (0.05, 0.5, 0.05), rot=(0, 0, 90))
    for x in (-0.5, 0.5):
        t.mesh("HangPost", rear, "Cylinder", PAINT["hangbar"], (x, hang_y / 2, -0.06), (0.05, hang_y / 2, 0.05))
    for name, oid, x in HANGS:
        t.add(name, rear, (x, hang_y, -0.06), oid=oid, layer="Scooter", components=[rigidbody(1.0)])

    destructible(t, ids)
    t.objects[0]["components"].append(skin_painter(t.objects))
    return {"objects": t.objects}


def slot(t, name, parent, pos, oid, paint):
    """A stand slot: the pad people stand on and the two bodies a ragdoll's feet are pinned to."""
    t.add(name, parent, pos, oid=oid, layer="Scooter")
    t.add("Stick.L", oid, (-0.1, 0, 0), oid=oid + 1, layer="Scooter", components=[rigidbody(1.0)])
    t.add("Stick.R", oid, (0.1, 0, 0), oid=oid + 2, layer="Scooter", components=[rigidbody(1.0)])
    t.mesh("Pad", oid, "Cylinder", paint, (0, 0.006, 0), (0.32, 0.006, 0.32), shadows=False)


def destructible(t, ids):
    """The scooter again as loose pieces with bodies, inactive until it blows apart."""
    d = ids["Destructible"]
    t.add("Destructible", ids["root"], oid=d, active=False)
    t.next_id, saved = d + 1, t.next_id

    def piece(name, kind, color, pos, scale, mass, rot=None, collider=None):
        comps = [{"type": "MeshRenderer", "_mesh": kind, "_color": color},
                 collider or box((1, 1, 1), enabled=True), rigidbody(mass, kinematic=False, drag=0.1, angular=0.2)]
        return t.add(name, d, pos, rot, list(scale), layer="Props", components=comps)

    z0, z1 = DRIVER_Z, DRIVER_Z - DECK_LENGTH
    piece("Nose", "Box", PAINT["deck"], (0, DECK_Y - 0.045, 0.61), (1.2, 0.09, 0.4), 1.0)
    n = 3
    seg = (z0 - z1) / n
    for i in range(n):
        piece("DeckPiece%d" % (i + 1), "Box", PAINT["deck"], (0, DECK_Y - 0.045, z0 - seg * (i + 0.5)),
              (1.16, 0.09, seg - 0.04), 1.5)
    for side, x in (("L", -1), ("R", 1)):
        piece("Outrigger." + side, "Box", PAINT["outrigger"], (x * 0.98, DECK_Y - 0.04, z0 - 1.45),
              (0.46, 0.08, 2.5), 1.0)
    wheel_collider = box((1, 2, 1), enabled=True)
    piece("FrontWheel", "Cylinder", PAINT["tyre"], (0, WHEEL_R, 1.0), (2 * WHEEL_R, 0.06, 2 * WHEEL_R), 0.6,
          rot=(0, 0, 90), collider=wheel_collider)
    piece("BackWheel", "Cylinder", PAINT["tyre"], (0, WHEEL_R, z1), (2 * WHEEL_R, 0.06, 2 * WHEEL_R), 0.6,
          rot=(0, 0, 90), collider=wheel_collider)
    top, base = (0, GRIP[1], 0.8), (0, WHEEL_R, 1.0)
    length = math.dist(top, base)
    tilt = math.degrees(math.atan2(top[2] - base[2], top[1] - base[1]))
    piece("Column", "Cylinder", PAINT["column"], (0, (top[1] + base[1]) / 2 - 0.02, 0.9),
          (0.075, length / 2 - 0.03, 0.075), 0.5, rot=(tilt, 0, 0), collider=box((1, 2, 1), enabled=True))
    piece("Handlebar", "Cylinder", PAINT["bar"], (0, GRIP[1] + 0.02, 0.8), (0.055, 0.37, 0.055), 0.4,
          rot=(0, 0, 90), collider=box((1, 2, 1), enabled=True))
    piece("Fender", "Box", PAINT["fender"], (0, 2 * WHEEL_R + 0.05, z1), (0.2, 0.035, 0.4), 0.2)
    piece("HangBar", "Cylinder", PAINT["hangbar"], (0, DECK_Y + 0.8, z1 - 0.06), (0.05, 0.5, 0.05), 0.3,
          rot=(0, 0, 90), collider=box((1, 2, 1), enabled=True))
    for i, x in enumerate((-0.5, 0.5)):
        piece("HangPost%d" % (i + 1), "Cylinder", PAINT["hangbar"], (x, DECK_Y + 0.39, z1 - 0.06),
              (0.05, 0.36, 0.05), 0.2, collider=box((1, 2, 1), enabled=True))
    t.next_id = saved


# ---------------------------------------------------------------------------------------------------------
# Clips

def curve(keys, loop=False, length=None):
    """[time, value] keys to a smooth curve: Catmull-Rom slopes, wrapped for loops, flat at open ends."""
    keys = sorted(keys)
    out = []
    n = len(keys)
    for i, (t, v) in enumerate(keys):
        if n == 1:
            out.append([t, v, 0.0, 0.0])
            continue
        if 0 < i < n - 1:
            (t0, v0), (t1, v1) = keys[i - 1], keys[i + 1]
            s = (v1 - v0) / (t1 - t0) if t1 > t0 else 0.0
        elif loop and length:
            # The first and last keys are the same moment of the loop.
            (t0, v0), (t1, v1) = keys[-2], keys[1]
            span = (length - t0) + t1
            s = (v1 - v0) / span if span > 0 else 0.0
        else:
            s = 0.0
        out.append([t, v, s, s])
    return out


def linear(keys):
    out = []
    for i, (t, v) in enumerate(keys):
        s_in = (v - keys[i - 1][1]) / (t - keys[i - 1][0]) if i > 0 else 0.0
        s_out = (keys[i + 1][1] - v) / (keys[i + 1][0] - t) if i + 1 < len(keys) else 0.0
        if i == 0:
            s_in = s_out
        if i == len(keys) - 1:
            s_out = s_in
        out.append([t, v, s_in, s_out])
    return out


def step(value):
    return [[0.0, value, 0.0, 0.0]]


class Clip:
    def __init__(self, name, length, loop=False):
        self.name = name
        self.length = length
        self.loop = loop
        self.tracks = []
        self.events = []

    def _c(self, keys):
        if keys is None:
            return None
        if isinstance(keys, (int, float)):
            return step(float(keys))
        if keys and isinstance(keys[0], list) and len(keys[0]) == 4:
            return keys  # already a curve
        return curve(keys, self.loop, self.length)

    def track(self, path, kind, x=None, y=None, z=None):
        self.tracks.append({"path": path, kind: [self._c(x), self._c(y), self._c(z)]})
        return self

    def rot(self, path, x=None, y=None, z=None):
        return self.track(path, "rotation", x, y, z)

    def pos(self, path, x=None, y=None, z=None):
        return self.track(path, "position", x, y, z)

    def scale(self, path, x=None, y=None, z=None):
        return self.track(path, "scale", x, y, z)

    def active(self, path, on):
        self.tracks.append({"path": path, "active": step(1.0 if on else 0.0)})
        return self

    def prop(self, path, name, curves):
        self.tracks.append({"path": path, "property": name, "curves": [self._c(k) for k in curves]})
        return self

    def event(self, time, function):
        self.events.append({"time": time, "function": function})
        return self

    def json(self):
        d = {"name": self.name, "length": self.length, "loop": self.loop, "tracks": self.tracks}
        if self.events:
            d["events"] = self.events
        return d


def side(s, value):
    """Mirrors an outward roll: the left limbs swing out toward -x, the right toward +x."""
    return -value if s == "L" else value


def legs(clip, theta_keys, sides=("L", "R"), hips=True):
    """Knees bent by theta (thigh forward, shin back, foot flat) with the hips lowered to keep the feet
    on the floor."""
    for s in sides:
        clip.rot(PATH["UpperLeg." + s], x=[(t, -a) for t, a in theta_keys])
        clip.rot(PATH["LowerLeg." + s], x=[(t, 2 * a) for t, a in theta_keys])
        clip.rot(PATH["Foot." + s], x=[(t, -a) for t, a in theta_keys])
    if hips:
        clip.pos(PATH["Hips"], y=[(t, hips_for(a)) for t, a in theta_keys])


def hips_for(theta):
    ankle = HIPS_Y + HIP_Y - UPPER_LEG - LOWER_LEG
    return ankle - HIP_Y + (UPPER_LEG + LOWER_LEG) * math.cos(math.radians(theta))


def P(bone):
    return PATH[bone]


def person_clips():
    clips = {}

    # Waiting on the track: breathing, weight shifting, looking around, a foot tapping.
    c = Clip("Idle", 3.2, loop=True)
    c.pos(P("Hips"), x=[(0, 0), (1.6, 0.012), (3.2, 0)], y=[(0, 0.4), (0.8, 0.392), (1.6, 0.4), (2.4, 0.392),
                                                            (3.2, 0.4)])
    c.rot(P("Spine"), x=[(0, 2), (0.8, -1), (1.6, 2), (2.4, -1), (3.2, 2)],
          y=[(0, 0), (1.2, 8), (2.0, 0), (2.6, -5), (3.2, 0)], z=[(0, 0), (1.6, -3), (3.2, 0)])
    c.rot(P("Head"), x=[(0, -4), (1.1, -8), (2.2, 2), (3.2, -4)],
          y=[(0, 0), (0.9, 25), (1.3, 25), (2.2, -20), (2.6, -20), (3.2, 0)],
          z=[(0, 0), (1.1, -7), (2.4, 5), (3.2, 0)])
    for s, ph in (("L", 0.0), ("R", 1.6)):
        c.rot(P("UpperArm." + s), x=[(0, 4 if s == "L" else -2), (1.6, -2 if s == "L" else 4),
                                     (3.2, 4 if s == "L" else -2)],
              z=[(0, side(s, 9)), (0.8, side(s, 13)), (1.6, side(s, 9)), (2.4, side(s, 13)), (3.2, side(s, 9))])
        c.rot(P("LowerArm." + s), x=[(0, -12), (1.6, -18), (3.2, -12)])
    c.rot(P("Foot.R"), x=[(0, 0), (2.2, 0), (2.35, -22), (2.5, 0), (2.65, -22), (2.8, 0), (3.2, 0)])
    clips["Idle"] = c

    # The run has begun: waving and hopping, eager to be picked up.
    c = Clip("Wave", 1.0, loop=True)
    c.pos(P("Hips"), y=[(0, 0.4), (0.25, 0.44), (0.5, 0.4), (0.75, 0.44), (1.0, 0.4)])
    c.rot(P("UpperLeg.L"), x=[(0, 0), (0.25, -12), (0.5, 0), (0.75, -12), (1.0, 0)])
    c.rot(P("LowerLeg.L"), x=[(0, 0), (0.25, 30), (0.5, 0), (0.75, 30), (1.0, 0)])
    c.rot(P("UpperArm.R"), x=[(0, -10)], z=[(0, 150), (0.5, 160), (1.0, 150)])
    c.rot(P("LowerArm.R"), z=[(0, -30), (0.25, 30), (0.5, -30), (0.75, 30), (1.0, -30)])
    c.rot(P("UpperArm.L"), x=[(0, -15)], z=[(0, -120), (0.5, -135), (1.0, -120)])
    c.rot(P("LowerArm.L"), z=[(0, 25), (0.25, -25), (0.5, 25), (0.75, -25), (1.0, 25)])
    c.rot(P("Spine"), x=[(0, -4)], z=[(0, 4), (0.5, -4), (1.0, 4)])
    c.rot(P("Head"), x=[(0, -10)], z=[(0, -7), (0.5, 7), (1.0, -7)])
    clips["Wave"] = c

    # Riding on a slot: soft knees bobbing with the ride, arms out for balance.
    c = Clip("Ride", 1.2, loop=True)
    legs(c, [(0, 20), (0.3, 26), (0.6, 20), (0.9, 26), (1.2, 20)])
    c.rot(P("Spine"), x=[(0, 6), (0.3, 8), (0.6, 6), (0.9, 8), (1.2, 6)], z=[(0, 3), (0.6, -3), (1.2, 3)])
    c.rot(P("Head"), x=[(0, -4), (0.3, -1), (0.6, -4), (0.9, -1), (1.2, -4)], z=[(0, -3), (0.6, 3), (1.2, -3)])
    for s in ("L", "R"):
        c.rot(P("UpperArm." + s), x=[(0, -18)],
              z=[(0, side(s, 38)), (0.6, side(s, 32)), (1.2, side(s, 38))])
        c.rot(P("LowerArm." + s), x=[(0, -28), (0.6, -20), (1.2, -28)])
    clips["Ride"] = c

    # Knocked by an obstacle: a wobble that dies out, arms flailing.
    c = Clip("Shake", 0.6)
    legs(c, [(0, 20), (0.1, 30), (0.3, 22), (0.6, 20)])
    c.rot(P("Spine"), x=[(0, 6), (0.1, -8), (0.3, 4), (0.6, 6)],
          z=[(0, 0), (0.08, 18), (0.18, -15), (0.28, 10), (0.38, -6), (0.48, 2), (0.6, 0)])
    c.rot(P("Head"), z=[(0, 0), (0.08, -15), (0.18, 12), (0.28, -8), (0.38, 4), (0.6, 0)], x=[(0, -4)])
    for s in ("L", "R"):
        c.rot(P("UpperArm." + s), x=[(0, -18), (0.1, -40), (0.3, -10), (0.6, -18)],
              z=[(0, side(s, 38)), (0.1, side(s, 95)), (0.22, side(s, 55)), (0.34, side(s, 85)), (0.6, side(s, 38))])
        c.rot(P("LowerArm." + s), x=[(0, -28), (0.12, -70), (0.3, -15), (0.6, -28)])
    clips["Shake"] = c
    return clips


def shared_clips():
    """Clips both kinds of person play."""
    clips = {}
    # Touching down after a jump: a squash through the knees.
    c = Clip("Land", 0.4)
    legs(c, [(0, 20), (0.1, 42), (0.25, 24), (0.4, 20)])
    c.rot(P("Spine"), x=[(0, 6), (0.1, 16), (0.4, 6)])
    c.rot(P("Head"), x=[(0, -4), (0.1, 10), (0.4, -4)])
    for s in ("L", "R"):
        c.rot(P("UpperArm." + s), x=[(0, -18)], z=[(0, side(s, 38)), (0.1, side(s, 70)), (0.4, side(s, 38))])
        c.rot(P("LowerArm." + s), x=[(0, -28), (0.1, -10), (0.4, -28)])
    clips["Land"] = c

    # The grapple jump to a hang point: crouch, spring, reach up; its length is the jump's duration.
    c = Clip("jumpEditable", 0.6)
    c.pos(P("Hips"), y=[(0, 0.4), (0.1, hips_for(30)), (0.25, 0.42), (0.6, 0.4)])
    for s in ("L", "R"):
        c.rot(P("UpperLeg." + s), x=[(0, 0), (0.1, -30), (0.25, 10), (0.4, -45), (0.6, -10)])
        c.rot(P("LowerLeg." + s), x=[(0, 0), (0.1, 60), (0.25, 5), (0.4, 80), (0.6, 20)])
        c.rot(P("Foot." + s), x=[(0, 0), (0.1, -30), (0.25, 30), (0.6, 10)])
        c.rot(P("UpperArm." + s), x=[(0, 0), (0.1, 30), (0.3, -25), (0.6, -15)],
              z=[(0, side(s, 10)), (0.1, side(s, 20)), (0.3, side(s, 165)), (0.6, side(s, 170))])
        c.rot(P("LowerArm." + s), x=[(0, -10), (0.3, -5), (0.6, 0)])
    c.rot(P("Spine"), x=[(0, 0), (0.1, 20), (0.3, -12), (0.6, -8)])
    c.rot(P("Head"), x=[(0, 0), (0.1, 10), (0.3, -20), (0.6, -15)])
    clips["jumpEditable"] = c

    # On a finish multiplier: jumping for joy, arms up.
    c = Clip("Victory", 0.9, loop=True)
    c.pos(P("Hips"), y=[(0, 0.4), (0.12, hips_for(40)), (0.4, 0.56), (0.62, 0.4), (0.72, hips_for(25)),
                        (0.9, 0.4)])
    for s in ("L", "R"):
        c.rot(P("UpperLeg." + s), x=[(0, 0), (0.12, -40), (0.3, 0), (0.45, -22), (0.6, 0), (0.72, -25), (0.9, 0)])
        c.rot(P("LowerLeg." + s), x=[(0, 0), (0.12, 80), (0.3, 0), (0.45, 44), (0.6, 0), (0.72, 50), (0.9, 0)])
        c.rot(P("Foot." + s), x=[(0, 0), (0.12, -40), (0.3, 15), (0.6, 0), (0.72, -25), (0.9, 0)])
        c.rot(P("UpperArm." + s), x=[(0, -10)],
              z=[(0, side(s, 140)), (0.12, side(s, 120)), (0.4, side(s, 165)), (0.72, side(s, 125)),
                 (0.9, side(s, 140))])
        c.rot(P("LowerArm." + s), x=[(0, -20)], z=[(0, side(s, 10)), (0.4, side(s, -10)), (0.9, side(s, 10))])
    c.rot(P("Spine"), x=[(0, -4), (0.12, 10), (0.4, -8), (0.72, 6), (0.9, -4)])
    c.rot(P("Head"), x=[(0, -8), (0.4, -18), (0.9, -8)], z=[(0, 5), (0.45, -5), (0.9, 5)])
    clips["Victory"] = c

    # The lean layer turns the hips with the scooter's tilt (the person reads it from its own roll).
    for name, roll in (("Upright", 0.0), ("LeanLeft", 9.0), ("LeanRight", -9.0)):
        clips[name] = Clip(name, 1.0, loop=True).rot(P("Hips"), x=0.0, y=0.0, z=roll)

    # Binds every bone of the rig, so a person whose ragdoll has been switched off is animated whole again
    # (values no playing clip animates are written back to their rest pose every frame).
    c = Clip("Rest", 1.0)
    for name in BONES:
        c.pos(P(name))
        c.rot(P(name))
    clips["Rest"] = c
    return clips


PUSH_EVENT = 0.38
SHAKE_END = 0.66


def driver_clips():
    clips = {}

    def reach(c):
        # Both hands go toward the handlebar; the hand IK pins them to the grips, this gives the elbows
        # their bend.
        for s in ("L", "R"):
            c.rot(P("UpperArm." + s), x=[(0, -55)], z=[(0, side(s, 14))])
            c.rot(P("LowerArm." + s), x=[(0, -40)])

    # On the scooter before the start: impatient bouncing, looking around.
    c = Clip("DriverIdle", 2.4, loop=True)
    legs(c, [(0, 10), (0.3, 16), (0.6, 10), (0.9, 16), (1.2, 10), (2.4, 10)])
    c.rot(P("Spine"), x=[(0, 8), (1.2, 10), (2.4, 8)])
    c.rot(P("Head"), x=[(0, -4)], y=[(0, 0), (0.8, -22), (1.1, -22), (1.7, 18), (2.0, 18), (2.4, 0)],
          z=[(0, 0), (0.9, 5), (1.8, -5), (2.4, 0)])
    reach(c)
    clips["DriverIdle"] = c

    # The start: crouch on the left leg and kick the road with the right; the scooter moves from the push.
    c = Clip("PushOff", 1.0)
    c.pos(P("Hips"), y=[(0, hips_for(10)), (0.2, hips_for(28)), (PUSH_EVENT, hips_for(34)), (0.55, hips_for(20)),
                        (0.75, hips_for(28)), (1.0, hips_for(12))])
    c.rot(P("UpperLeg.L"), x=[(0, -10), (0.2, -28), (PUSH_EVENT, -34), (0.55, -20), (0.75, -28), (1.0, -12)])
    c.rot(P("LowerLeg.L"), x=[(0, 20), (0.2, 56), (PUSH_EVENT, 68), (0.55, 40), (0.75, 56), (1.0, 24)])
    c.rot(P("Foot.L"), x=[(0, -10), (0.2, -28), (PUSH_EVENT, -34), (0.55, -20), (0.75, -28), (1.0, -12)])
    c.rot(P("UpperLeg.R"), x=[(0, -10), (0.2, -25), (PUSH_EVENT, 38), (0.55, -15), (0.75, 28), (1.0, -12)],
          z=[(0, 0), (0.2, 0), (PUSH_EVENT, 14), (0.55, 4), (0.75, 12), (1.0, 0)])
    c.rot(P("LowerLeg.R"), x=[(0, 20), (0.2, 50), (PUSH_EVENT, 4), (0.55, 40), (0.75, 8), (1.0, 24)])
    c.rot(P("Foot.R"), x=[(0, -10), (0.2, -20), (PUSH_EVENT, 35), (0.55, -10), (0.75, 30), (1.0, -12)])
    c.rot(P("Spine"), x=[(0, 8), (0.2, 14), (PUSH_EVENT, 20), (0.55, 12), (0.75, 16), (1.0, 10)])
    c.rot(P("Head"), x=[(0, -4), (PUSH_EVENT, -12), (1.0, -4)])
    reach(c)
    c.event(PUSH_EVENT, "OnPushOff")
    clips["PushOff"] = c

    # Driving: leaning into the bar, knees soft.
    c = Clip("DriverRide", 1.0, loop=True)
    legs(c, [(0, 12), (0.25, 17), (0.5, 12), (0.75, 17), (1.0, 12)])
    c.rot(P("Spine"), x=[(0, 10), (0.5, 12), (1.0, 10)])
    c.rot(P("Head"), x=[(0, -6), (0.25, -3), (0.5, -6), (0.75, -3), (1.0, -6)])
    reach(c)
    clips["DriverRide"] = c

    # Shaken by an obstacle: the left hand lets go of the bar and flails; the clip's end puts it back.
    c = Clip("DriverShake", 0.7)
    legs(c, [(0, 12), (0.1, 26), (0.35, 14), (0.7, 12)])
    c.rot(P("Spine"), x=[(0, 10), (0.1, 0), (0.35, 12), (0.7, 10)],
          z=[(0, 0), (0.08, 16), (0.2, -13), (0.32, 9), (0.45, -5), (0.58, 2), (0.7, 0)])
    c.rot(P("Head"), x=[(0, -6), (0.12, -16), (0.7, -6)],
          z=[(0, 0), (0.08, -14), (0.2, 11), (0.32, -7), (0.45, 3), (0.7, 0)])
    c.rot(P("UpperArm.L"), x=[(0, -55), (0.12, -20), (0.5, -30), (0.7, -55)],
          z=[(0, -14), (0.12, -150), (0.25, -115), (0.38, -155), (0.52, -120), (0.7, -14)])
    c.rot(P("LowerArm.L"), x=[(0, -40), (0.2, -10), (0.7, -40)],
          z=[(0, 0), (0.15, 30), (0.28, -30), (0.41, 30), (0.54, -20), (0.7, 0)])
    c.rot(P("UpperArm.R"), x=[(0, -55), (0.15, -35), (0.7, -55)], z=[(0, 14), (0.15, 40), (0.7, 14)])
    c.rot(P("LowerArm.R"), x=[(0, -40), (0.15, -60), (0.7, -40)])
    c.event(SHAKE_END, "OnCompleteShake")
    clips["DriverShake"] = c

    # After the first pickup: a glance back over the shoulder now and then (the mood layer owns the head).
    c = Clip("Happy", 4.0, loop=True)
    c.rot(P("Head"), x=[(0, -5), (2.6, -5), (3.0, -2), (3.4, -2), (3.8, -5), (4.0, -5)],
          y=[(0, 0), (2.6, 0), (3.0, 70), (3.4, 70), (3.8, 0), (4.0, 0)],
          z=[(0, 0), (2.6, 0), (3.0, -6), (3.4, -6), (3.8, 0), (4.0, 0)])
    clips["Happy"] = c
    return clips


BODY = "Visual/Body"


def scooter_clips():
    clips = {}
    c = Clip("ScooterRide", 0.4, loop=True)
    c.pos(BODY, y=[(0, 0.0), (0.1, 0.004), (0.2, 0.0), (0.3, 0.003), (0.4, 0.0)])
    clips["ScooterRide"] = c
    # A pickup or a landing: the whole scooter squashes and springs back.
    c = Clip("Bounce", 0.36)
    c.pos(BODY, y=[(0, 0.0), (0.08, -0.05), (0.18, 0.04), (0.28, -0.01), (0.36, 0.0)])
    c.scale(BODY, x=[(0, 1), (0.08, 1.06), (0.18, 0.97), (0.36, 1)], y=[(0, 1), (0.08, 0.9), (0.18, 1.06),
                                                                         (0.28, 0.98), (0.36, 1)],
            z=[(0, 1), (0.08, 1.02), (0.18, 0.99), (0.36, 1)])
    clips["Bounce"] = c
    for name, roll in (("Upright", 0.0), ("LeanLeft", 10.0), ("LeanRight", -10.0)):
        clips["Scooter" + name] = Clip("Scooter" + name, 1.0, loop=True).rot(BODY, x=0.0, y=0.0, z=roll)
    c = Clip("FrontWheelRoll", 1.0, loop=True)
    c.rot(BODY + "/Front/FrontWheel", x=linear([(0, 0.0), (1.0, 360.0)]))
    clips["FrontWheelRoll"] = c
    # The rider lamps on the handlebar: one lit per occupied main slot.
    for n in range(5):
        c = Clip("Bodies%d" % n, 1.0, loop=True)
        for k in range(1, 5):
            c.active(BODY + "/Front/Handlebar/Lamps/Lamp%d/On" % k, k <= n)
        clips["Bodies%d" % n] = c
    return clips


def ui_clips():
    clips = {}
    c = Clip("ShowPanel", 0.4)
    c.scale("", x=[(0, 0.6), (0.22, 1.08), (0.4, 1.0)], y=[(0, 0.6), (0.22, 1.08), (0.4, 1.0)])
    c.prop("", "CanvasGroup.alpha", [[(0, 0.0), (0.18, 1.0)]])
    clips["ShowPanel"] = c
    # The lose screen waits for the explosion to be seen, then fades its dim in and pops its card.
    c = Clip("ShowLosePanel", 1.45)
    c.prop("", "CanvasGroup.alpha", [[[0, 0.0, 0.0, 0.0], [1.0, 0.0, 0.0, 0.0], [1.25, 1.0, 0.0, 0.0]]])
    pop = [[0, 0.6, 0.0, 0.0], [1.0, 0.6, 0.0, 0.0], [1.25, 1.08, 0.0, 0.0], [1.45, 1.0, 0.0, 0.0]]
    c.scale("Card", x=pop, y=pop)
    clips["ShowLosePanel"] = c
    c = Clip("ShowLogo", 0.6)
    c.scale("", x=[(0, 0.0), (0.35, 1.15), (0.5, 0.95), (0.6, 1.0)], y=[(0, 0.0), (0.35, 1.15), (0.5, 0.95),
                                                                         (0.6, 1.0)])
    c.rot("", z=[(0, -12), (0.35, 6), (0.6, 0)])
    clips["ShowLogo"] = c
    c = Clip("LogoIdle", 1.6, loop=True)
    c.scale("", x=[(0, 1.0), (0.8, 1.04), (1.6, 1.0)], y=[(0, 1.0), (0.8, 1.04), (1.6, 1.0)])
    clips["LogoIdle"] = c
    c = Clip("FlyText", 1.1)
    c.prop("", "RectTransform.anchoredPosition", [None, [(0, 0.0), (1.1, 260.0)]])
    c.scale("", x=[(0, 0.4), (0.15, 1.2), (0.3, 1.0)], y=[(0, 0.4), (0.15, 1.2), (0.3, 1.0)])
    c.prop("", "Text.color", [None, None, None, [(0, 1.0), (0.7, 1.0), (1.1, 0.0)]])
    clips["FlyText"] = c
    c = Clip("SkinBtnShow", 0.42)
    c.scale("", x=[(0, 1.0), (0.1, 1.25), (0.22, 0.92), (0.32, 1.04), (0.42, 1.0)],
            y=[(0, 1.0), (0.1, 1.25), (0.22, 0.92), (0.32, 1.04), (0.42, 1.0)])
    c.rot("", z=[(0, 0), (0.1, -8), (0.22, 6), (0.42, 0)])
    clips["SkinBtnShow"] = c
    return clips


# ---------------------------------------------------------------------------------------------------------
# Controllers

PERSON_PARAMETERS = [{"name": "apActive", "type": "bool"}, {"name": "jump", "type": "trigger"},
                     {"name": "onScooter", "type": "bool"}, {"name": "direction", "type": "float"},
                     {"name": "shake", "type": "trigger"}, {"name": "hasPickedUp", "type": "bool"},
                     {"name": "land", "type": "trigger"}]


def when(parameter, mode=None, value=None):
    c = {"parameter": parameter}
    if mode:
        c["mode"] = mode
    if value is not None:
        c["value"] = value
    return c


def go(to, conditions=None, exit_time=None, duration=0.1, self_ok=False):
    t = {"to": to}
    if conditions:
        t["conditions"] = conditions
    if exit_time is not None:
        t["exitTime"] = exit_time
    t["duration"] = duration
    if self_ok:
        t["canTransitionToSelf"] = True
    return t


def lean_layer(prefix, threshold, back):
    """Upright, LeanLeft, LeanRight by the float "direction", with a little hysteresis."""
    return {
        "name": "Lean", "ikPass": False, "defaultState": "Upright",
        "states": [
            {"name": "Upright", "clip": prefix + "Upright",
             "transitions": [go("LeanLeft", [when("direction", "greater", threshold)], duration=0.2),
                             go("LeanRight", [when("direction", "less", -threshold)], duration=0.2)]},
            {"name": "LeanLeft", "clip": prefix + "LeanLeft",
             "transitions": [go("LeanRight", [when("direction", "less", -threshold)], duration=0.25),
                             go("Upright", [when("direction", "less", back)], duration=0.25)]},
            {"name": "LeanRight", "clip": prefix + "LeanRight",
             "transitions": [go("LeanLeft", [when("direction", "greater", threshold)], duration=0.25),
                             go("Upright", [when("direction", "greater", -back)], duration=0.25)]},
        ]}


def person_controller(clip_files):
    return {
        "parameters": PERSON_PARAMETERS,
        "clips": clip_files,
        "layers": [
            {"name": "Base", "defaultState": "Idle",
             "states": [
                 {"name": "Idle", "clip": "Idle",
                  "transitions": [go("Ride", [when("onScooter")], duration=0.15),
                                  go("Wave", [when("apActive")], duration=0.25)]},
                 {"name": "Wave", "clip": "Wave", "transitions": [go("Ride", [when("onScooter")], duration=0.15)]},
                 {"name": "Ride", "clip": "Ride"},
                 {"name": "Jump", "clip": "jumpEditable", "transitions": [go("Ride", exit_time=1.0)]},
                 {"name": "Shake", "clip": "Shake", "transitions": [go("Ride", exit_time=1.0, duration=0.15)]},
                 {"name": "Land", "clip": "Land", "transitions": [go("Ride", exit_time=1.0, duration=0.12)]},
                 {"name": "Victory", "clip": "Victory"},
             ],
             # A waiting person jumps from wherever it is; riders are shaken and land from any pose.
             "anyState": [go("Jump", [when("jump")], duration=0.05),
                          go("Shake", [when("shake")], duration=0.05, self_ok=True),
                          go("Land", [when("land")], duration=0.05, self_ok=True)]},
            lean_layer("", 0.2, 0.12),
        ]}


def driver_controller(clip_files):
    # No any-state transitions here: the push-off must run to its event, or the scooter never starts. A
    # shake or a landing that comes early waits for the ride.
    return {
        "parameters": PERSON_PARAMETERS,
        "clips": clip_files,
        "layers": [
            {"name": "Base", "defaultState": "Idle",
             "states": [
                 {"name": "Idle", "clip": "DriverIdle",
                  "transitions": [go("PushOff", [when("apActive")], duration=0.1),
                                  go("IdleLand", [when("land")], duration=0.05)]},
                 {"name": "IdleLand", "clip": "Land", "transitions": [go("Idle", exit_time=1.0)]},
                 {"name": "PushOff", "clip": "PushOff", "transitions": [go("Ride", exit_time=1.0, duration=0.15)]},
                 {"name": "Ride", "clip": "DriverRide",
                  "transitions": [go("Shake", [when("shake")], duration=0.05),
                                  go("Land", [when("land")], duration=0.05),
                                  go("Jump", [when("jump")], duration=0.05)]},
                 # Two states play the shake so that a second shake restarts it.
                 {"name": "Shake", "clip": "DriverShake",
                  "transitions": [go("ShakeAgain", [when("shake")], duration=0.05),
                                  go("Ride", exit_time=1.0, duration=0.15)]},
                 {"name": "ShakeAgain", "clip": "DriverShake",
                  "transitions": [go("Shake", [when("shake")], duration=0.05),
                                  go("Ride", exit_time=1.0, duration=0.15)]},
                 {"name": "Land", "clip": "Land",
                  "transitions": [go("Shake", [when("shake")], duration=0.05),
                                  go("Ride", exit_time=1.0, duration=0.12)]},
                 {"name": "Jump", "clip": "jumpEditable", "transitions": [go("Ride", exit_time=1.0)]},
                 {"name": "Victory", "clip": "Victory"},
             ]},
            {"name": "Mood", "ikPass": False, "defaultState": "Focused",
             "states": [{"name": "Focused", "transitions": [go("Happy", [when("hasPickedUp")], duration=0.4)]},
                        {"name": "Happy", "clip": "Happy"}]},
            lean_layer("", 0.2, 0.12),
        ]}


def scooter_controller(clip_files):
    bodies = [go("Bodies%d" % n, [when("bodies", "equals", n)], duration=0) for n in range(4)]
    bodies.append(go("Bodies4", [when("bodies", "greater", 3)], duration=0))
    lean = lean_layer("Scooter", 0.04, 0.02)
    return {
        "parameters": [{"name": "direction", "type": "float"}, {"name": "move", "type": "trigger"},
                       {"name": "bodies", "type": "int"}, {"name": "speed", "type": "float"}],
        "clips": clip_files,
        "layers": [
            {"name": "Base", "defaultState": "Ride",
             "states": [{"name": "Ride", "clip": "ScooterRide"},
                        {"name": "Bounce", "clip": "Bounce",
                         "transitions": [go("Ride", exit_time=1.0, duration=0.08)]}],
             "anyState": [go("Bounce", [when("move")], duration=0.03, self_ok=True)]},
            lean,
            {"name": "Wheels", "ikPass": False, "defaultState": "Roll",
             "states": [{"name": "Roll", "clip": "FrontWheelRoll", "speed": 8, "speedParameter": "speed"}]},
            {"name": "Bodies", "ikPass": False, "defaultState": "Bodies0",
             "states": [{"name": "Bodies%d" % n, "clip": "Bodies%d" % n} for n in range(5)],
             "anyState": bodies},
        ]}


def ui_controllers():
    return {
        "show_panel": {"clips": ["animation/clips/ui/ShowPanel.json"],
                       "layers": [{"name": "Base", "defaultState": "Shown",
                                   "states": [{"name": "Shown"}, {"name": "ShowPanel", "clip": "ShowPanel"}]}]},
        "show_lose": {"clips": ["animation/clips/ui/ShowLosePanel.json"],
                      "layers": [{"name": "Base", "defaultState": "Shown",
                                  "states": [{"name": "Shown"}, {"name": "ShowPanel", "clip": "ShowLosePanel"}]}]},
        "show_logo": {"clips": ["animation/clips/ui/ShowLogo.json", "animation/clips/ui/LogoIdle.json"],
                      "layers": [{"name": "Base", "defaultState": "ShowLogo",
                                  "states": [{"name": "ShowLogo", "clip": "ShowLogo",
                                              "transitions": [go("LogoIdle", exit_time=1.0, duration=0.1)]},
                                             {"name": "LogoIdle", "clip": "LogoIdle"}]}]},
        "fly_text": {"clips": ["animation/clips/ui/FlyText.json"],
                     "layers": [{"name": "Base", "defaultState": "FlyText",
                                 "states": [{"name": "FlyText", "clip": "FlyText"}]}]},
        "skin_button": {"clips": ["animation/clips/ui/SkinBtnShow.json"],
                        "layers": [{"name": "Base", "defaultState": "Idle",
                                    "states": [{"name": "Idle"}, {"name": "SkinBtnShow", "clip": "SkinBtnShow"}]}]},
    }


# ---------------------------------------------------------------------------------------------------------

def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")

    def clip_set(folder, clips):
        files = {}
        for name, clip in clips.items():
            rel = "animation/clips/%s/%s.json" % (folder, name)
            write_json(assets, rel, clip.json())
            files[name] = rel
        return files

    shared = clip_set("person", {**person_clips(), **shared_clips()})
    mob = [shared[n] for n in ("Idle", "Wave", "Ride", "Shake", "Land", "jumpEditable", "Victory", "Upright",
                               "LeanLeft", "LeanRight", "Rest")]
    drv = clip_set("driver", driver_clips())
    driver = [drv[n] for n in ("DriverIdle", "PushOff", "DriverRide", "DriverShake", "Happy")] + \
             [shared[n] for n in ("Land", "jumpEditable", "Victory", "Upright", "LeanLeft", "LeanRight", "Rest")]
    sc = clip_set("scooter", scooter_clips())
    clip_set("ui", ui_clips())

    write_json(assets, "animation/person.json", person_controller(mob))
    write_json(assets, "animation/driver.json", driver_controller(driver))
    write_json(assets, "animation/scooter.json", scooter_controller(list(sc.values())))
    for name, c in ui_controllers().items():
        write_json(assets, "animation/ui/%s.json" % name, c)

    for kind in PEOPLE + [DRIVER]:
        kind.setdefault("controller", "animation/person.json")
        rel = "templates/people/%s.json" % kind["file"]
        data = person(kind)
        data["objects"] = merge_foreign(assets, rel, data["objects"])
        write_json(assets, rel, data)
    rel = "templates/scooter/scooter.json"
    data = scooter()
    data["objects"] = merge_foreign(assets, rel, data["objects"])
    write_json(assets, rel, data)


if __name__ == "__main__":
    main()
