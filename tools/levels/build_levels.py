#!/usr/bin/env python3
"""Writes the game parts of the rider and scooter templates and the level templates into assets/.

The models script owns the shapes, bodies and animators of the templates under templates/people and
templates/scooter and keeps whatever component types it does not write; this script owns the game
components on them (their wiring to the model's nodes lives here, next to the levels that use them) and the
level templates under templates/levels. Running it again rewrites only what it owns.

Usage: tools/levels/build_levels.py [ASSETS_DIR]    (default: the repository's assets/)
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "models"))
from build_models import dumps  # noqa: E402  (the same layout as the model files, so diffs stay small)

# Component types this script adds to the model templates.
GAME_TYPES = {"Person", "PersonAnimationEventListener", "MainPersonIkHandler", "PeopleHolder", "StandPosition",
              "HangPosition", "SpeedController", "ScooterMovement", "Scooter", "LayerCollisionTracker",
              "ScooterCollisionTracker"}
# Objects this script adds to the scooter template (ids the models script does not use).
SCOOTER_SENSOR = 500
SCOOTER_SPEED_LINES = 501
GROUND_MASK = 1 << 4  # the "Ground" layer of project.json
MOBS = ["buddy", "granny", "kid", "skater", "sunny"]


def ref(i, component=None):
    r = {"ref": i}
    if component:
        r["component"] = component
    return r


def load(assets, rel):
    with open(os.path.join(assets, rel)) as f:
        return json.load(f)


def save(assets, rel, data):
    path = os.path.join(assets, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(data))
        f.write("\n")


def strip_game_parts(data, own_ids=()):
    data["objects"] = [o for o in data["objects"] if o["id"] not in own_ids]
    for o in data["objects"]:
        if "components" in o:
            o["components"] = [c for c in o["components"] if c["type"] not in GAME_TYPES]
            if not o["components"]:
                del o["components"]
    return {o["id"]: o for o in data["objects"]}


def add(obj, *components):
    obj.setdefault("components", []).extend(components)


# ---------------------------------------------------------------------------------------------------------
# People

def person_parts(assets, name, player):
    rel = f"templates/people/{name}.json"
    data = load(assets, rel)
    by_id = strip_game_parts(data)
    person = {
        "type": "Person",
        "_hitbox": ref(2),
        "_rig": ref(4),
        "_personType": "Player" if player else "Mob",
        "_grappleJoints": [ref(9, "Joint#2"), ref(12, "Joint#2")],
        "_animator": ref(1),
        "_visualsHolder": ref(3),
        "_bounceMultiplierOnHop": [1.0, 1.3, 1.0],
        "_bounceTime": 0.25,
        "_flyForwardRange": {"From": 4.0, "To": 7.0},
        "_flyForwardRange2": {"From": 2.0, "To": 4.0},
        "_flySideRange": {"From": -3.0, "To": 3.0},
        "_flyUpRange": {"From": 4.0, "To": 6.0},
        "_leftLegJoint": ref(15, "Joint#2"),
        "_rightLegJoint": ref(18, "Joint#2"),
        "_midSpine": ref(5),
    }
    if player:
        # The driver lets go of the handlebar while it shakes; its hands are the IK handler's.
        person["_ikHandler"] = ref(1)
    add(by_id[1], person, {"type": "PersonAnimationEventListener", "_person": ref(1)})
    if player:
        add(by_id[1], {"type": "MainPersonIkHandler"})
    save(assets, rel, data)


# ---------------------------------------------------------------------------------------------------------
# Scooter

def scooter_parts(assets):
    rel = "templates/scooter/scooter.json"
    data = load(assets, rel)
    by_id = strip_game_parts(data, {SCOOTER_SENSOR, SCOOTER_SPEED_LINES})
    stand = {"type": "StandPosition"}

    def slot(i):
        # The two leg anchors are the slot's first two children (left, right).
        add(by_id[i], dict(stand, _leftLegStickPosition=ref(i + 1), _rightLegStickPosition=ref(i + 2)))
        return ref(i)

    main_slot = slot(30)
    mains = [slot(i) for i in (40, 43, 46, 49)]
    lefts = [slot(i) for i in (52, 55, 58, 61)]
    rights = [slot(i) for i in (64, 67, 70, 73)]
    left_ext = [slot(i) for i in (76, 79, 82, 85)]
    right_ext = [slot(i) for i in (88, 91, 94, 97)]
    hangs = []
    for i in (100, 101, 102):
        add(by_id[i], {"type": "HangPosition", "_connectPosition": ref(i)})
        hangs.append(ref(i))
    for probe in (3, 4):
        add(by_id[probe], {"type": "LayerCollisionTracker", "_checkDistance": 1.5, "_layerToCheck": GROUND_MASK})

    data["objects"].append({
        "id": SCOOTER_SENSOR, "name": "Sensor", "layer": "Scooter", "parent": 1,
        "components": [
            {"type": "BoxCollider", "_isTrigger": True, "_size": [1.4, 1.2, 3.6], "_center": [0.0, 0.7, -0.8]},
            {"type": "Rigidbody", "_isKinematic": True, "_useGravity": False},
            {"type": "ScooterCollisionTracker", "_gateCooldown": 0.3},
        ],
    })
    data["objects"].append({
        "id": SCOOTER_SPEED_LINES, "name": "SpeedLines", "parent": 1, "position": [0.0, 1.0, 6.0],
        "components": [{
            "type": "ParticleEmitter", "_playOnAwake": False, "_looping": True, "_emissionRate": 0.0,
            "_startLifetime": [0.4, 0.6], "_startSpeed": [-14.0, -10.0], "_startSize": [0.04, 0.07],
            "_shape": "Box", "_boxSize": [5.0, 3.0, 1.0], "_startColorMin": "#ffffffcc",
            "_startColorMax": "#ffffffff", "_endAlpha": 0.0,
        }],
    })
    add(by_id[1],
        {
            "type": "PeopleHolder",
            "_mainStandPosition": main_slot,
            "_mainPersonPrefab": {"template": "templates/people/driver.json"},
            "_mainStandPositions": mains,
            "_leftStandPositions": lefts,
            "_rightStandPositions": rights,
            "_leftExtendedPositions": left_ext,
            "_rightExtendedPositions": right_ext,
            "_hangPositions": hangs,
            "_scooterAnimator": ref(1),
            "_scooterMovement": ref(1),
            "_scooter": ref(1),
            "_leftHandPosition": ref(15),
            "_rightHandPosition": ref(16),
            "_people": [{"template": f"templates/people/{m}.json"} for m in MOBS],
            "_canGrapple": False,
            "_canExtendScooter": True,
            "_zoomOnExtendScooter": 0.8,
        },
        {
            "type": "SpeedController",
            "_initSpeed": 9.0,
            "_speedStep": 3.0,
            "_maxSpeed": 18.0,
            "_fovStep": 4.0,
            "_speedGainTime": 0.6,
            "_speedDropTime": 0.5,
            "_particleSystem": ref(SCOOTER_SPEED_LINES),
            "_emissionPerStep": 15.0,
            "_speedModifierStep": 0.3,
            "_initSpeedModifier": 1.0,
            "_initEmission": 20.0,
            "_animator": ref(1),
            "_wheelRotationSpeed": 60.0,
            "_backWheel": ref(22),
            "_rewardCountSpeed": 5.0,
            "_rewardCountFov": 55.0,
            "_rewardCountTransitionTime": 0.6,
            "_enableMovement": True,
        },
        {
            "type": "ScooterMovement",
            "_peopleHolder": ref(1),
            "_sideLimits": {"From": -2.3, "To": 2.3},
            "_animator": ref(1),
            "_layerCollisionTrackers": [ref(3), ref(4)],
            "_speedController": ref(1),
        },
        {
            "type": "Scooter",
            "_scooterMovement": ref(1),
            "_followCameraComponent": ref(2),
            "_peopleHolder": ref(1),
            "_scooterCollisionTracker": ref(SCOOTER_SENSOR),
            "_visualScooter": ref(10),
            "_destructibleScooter": ref(200),
            "_explosionPoint": ref(5),
            "_explosionForce": {"From": 300.0, "To": 500.0},
            "_resizeTime": 0.25,
            "_standsSetup": [{"StandUsage": "Main", "Size": 1}, {"StandUsage": "SideLayer", "Size": 1},
                             {"StandUsage": "ExtendedLayer", "Size": 1}],
            "_increasePart": ref(320),
            "_shrinkParts": [],
        })
    save(assets, rel, data)


# ---------------------------------------------------------------------------------------------------------
# Levels

class LevelWriter:
    """One level template: the root, the camera rig and its framings, the track, the scooter, the people."""

    def __init__(self, name):
        self.objects = []
        self.next_id = 1
        self.root = self.obj(name, components=[])  # Level filled in at the end

    def obj(self, name, parent=None, **keys):
        o = {"id": self.next_id, "name": name}
        self.next_id += 1
        if parent is not None:
            o["parent"] = parent
        o.update(keys)
        self.objects.append(o)
        return o["id"]

    def box(self, name, parent, position, scale, color, tag=None, layer=None, collider=True, trigger=False,
            shadows=True):
        comps = [{"type": "MeshRenderer", "_mesh": "Box", "_color": color}]
        if not shadows:
            comps[0]["_castShadows"] = False
        if collider:
            c = {"type": "BoxCollider"}
            if trigger:
                c["_isTrigger"] = True
            comps.append(c)
        keys = {"position": position, "scale": scale, "components": comps}
        if tag:
            keys["tag"] = tag
        if layer:
            keys["layer"] = layer
        return self.obj(name, parent, **keys)

    def data(self):
        return {"objects": self.objects}


def camera_rig(w, root):
    """The main camera and its framings, placed relative to the scooter's start at the origin."""
    framings = w.obj("CameraFramings", root)
    views = [
        # state, position, rotation (pitch, yaw, roll), glide time, ease
        ("Start", [0.0, 5.5, -7.5], [24.0, 0.0, 0.0], 0.6, "OutCubic"),
        ("ActionPhase", [0.0, 4.2, -6.2], [22.0, 0.0, 0.0], 0.8, "InOutSine"),
        ("RewardCount", [5.0, 3.2, -3.0], [18.0, -55.0, 0.0], 1.0, "InOutSine"),
        ("Finish", [-2.6, 2.4, 4.8], [12.0, 150.0, 0.0], 1.2, "InOutSine"),
        ("Lose", [0.0, 7.5, -8.0], [36.0, 0.0, 0.0], 1.0, "OutCubic"),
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
    camera = w.next_id
    w.obj("Main Camera", root, tag="MainCamera", position=views[0][1], rotation=views[0][2], components=[
        {"type": "Camera", "_fieldOfView": 60.0, "_nearClip": 0.1, "_farClip": 300.0},
        {"type": "CameraSettings", "_cameraPositions": entries},
        {"type": "CameraMovement", "_cameraSettings": ref(camera), "_confettiVfx": ref(confetti),
         "_zoomDistance": 1.0, "_zoomTime": 0.5},
    ])
    return camera


GROUND = "#5c677d"
GROUND_ALT = "#646f86"
RAIL = "#ffffff"
RAIL_POST = "#ef476f"


def level(name, length, people, props):
    """A straight track from z = -6 to the finish at `length`, with a run-off after it."""
    w = LevelWriter(name)
    root = w.root
    camera_rig(w, root)
    dropped = w.obj("DroppedPeople", root, tag="DroppedPeopleContainer")

    track = w.obj("Track", root)
    seg = 12.0
    z = -6.0
    i = 0
    end = length + 30.0
    while z < end:
        w.box(f"Ground{i}", track, [0.0, -0.25, z + seg / 2], [6.0, 0.5, seg], GROUND if i % 2 == 0 else GROUND_ALT,
              tag="Ground", layer="Ground")
        z += seg
        i += 1
    # Grass either side, below the road: no collider, so a scooter steered off the road would fall.
    w.box("Grass.L", track, [-33.0, -0.6, end / 2], [60.0, 0.4, end + 40], "#52b788", collider=False)
    w.box("Grass.R", track, [33.0, -0.6, end / 2], [60.0, 0.4, end + 40], "#52b788", collider=False)
    rails = w.obj("Rails", root)
    for side, x in (("L", -3.15), ("R", 3.15)):
        w.box(f"Rail.{side}", rails, [x, 0.55, end / 2 - 3], [0.12, 0.12, end + 6], RAIL, layer="Props",
              collider=False)
        post = 0.0
        k = 0
        while post < end:
            w.box(f"Post.{side}{k}", rails, [x, 0.25, post], [0.16, 0.6, 0.16], RAIL_POST, layer="Props",
                  collider=False)
            post += 4.0
            k += 1
    scenery = w.obj("Scenery", root)
    for k, (x, zz, h, color) in enumerate(props):
        w.box(f"Tree{k}.Trunk", scenery, [x, 0.6, zz], [0.35, 1.6, 0.35], "#9c6644", collider=False)
        w.obj(f"Tree{k}.Crown", scenery, position=[x, 1.6 + h / 2, zz], scale=[1.6, h, 1.6], components=[
            {"type": "MeshRenderer", "_mesh": "Sphere", "_color": color}])

    # The finish: an arch over the road and the line the scooter's sensor meets.
    finish = w.obj("FinishLine", root, position=[0.0, 0.0, length])
    w.box("Line", finish, [0.0, 0.01, 0.0], [6.0, 0.04, 1.0], "#ffffff", collider=False, shadows=False)
    for k in range(6):
        w.box(f"Check{k}", finish, [-2.5 + k, 0.02, 0.25 if k % 2 else -0.25], [1.0, 0.04, 0.5], "#22223b",
              collider=False, shadows=False)
    w.box("Arch.L", finish, [-3.3, 1.6, 0.0], [0.3, 3.2, 0.3], "#ffd166", collider=False)
    w.box("Arch.R", finish, [3.3, 1.6, 0.0], [0.3, 3.2, 0.3], "#ffd166", collider=False)
    w.box("Arch.Top", finish, [0.0, 3.3, 0.0], [7.0, 0.5, 0.3], "#ef476f", collider=False)
    w.box("FinishTrigger", finish, [0.0, 1.0, 0.0], [6.0, 2.0, 0.5], "#ffffff", tag="Finish", layer="Trigger",
          trigger=True)
    w.objects[-1]["components"][0]["_transparent"] = True
    w.objects[-1]["components"][0]["_color"] = "#ffffff00"

    # The scooter, at the origin facing +z.
    scooter = w.obj("Scooter", root, template="templates/scooter/scooter.json")
    spawns = [w.obj(f"Spawn{k}", scooter, position=[x, 0.0, -4.0]) for k, x in enumerate((-1.5, 0.0, 1.5))]
    inst = next(o for o in w.objects if o["id"] == scooter)
    inst["overrides"] = {"1": {"components": {"PeopleHolder": {
        "_droppedPeopleContainer": ref(dropped),
        "_spawnPositions": [ref(s) for s in spawns],
    }}}}

    waiting = w.obj("People", root)
    for k, (kind, x, zz) in enumerate(people):
        w.obj(f"Waiting{k}", waiting, template=f"templates/people/{kind}.json", position=[x, 0.0, zz],
              rotation=[0.0, 180.0, 0.0])

    w.objects[0]["components"] = [{"type": "Level", "_peopleHolder": ref(scooter, "PeopleHolder"),
                                   "_finishLine": ref(finish)}]
    return w.data()


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    for m in MOBS:
        person_parts(assets, m, player=False)
    person_parts(assets, "driver", player=True)
    scooter_parts(assets)
    trees = [(-6.0, 8.0, 2.0, "#52b788"), (7.0, 20.0, 2.6, "#40916c"), (-8.0, 34.0, 2.2, "#74c69d"),
             (6.5, 48.0, 2.0, "#52b788"), (-6.5, 62.0, 2.8, "#40916c"), (8.0, 76.0, 2.2, "#74c69d"),
             (-7.0, 90.0, 2.4, "#52b788"), (6.0, 104.0, 2.0, "#40916c")]
    save(assets, "templates/levels/level_01.json", level(
        "Level01", 60.0,
        [("buddy", 0.0, 14.0), ("kid", -1.6, 24.0), ("granny", 1.6, 34.0), ("sunny", 0.0, 46.0)], trees))
    save(assets, "templates/levels/level_02.json", level(
        "Level02", 80.0,
        [("skater", -1.5, 12.0), ("buddy", 1.5, 20.0), ("kid", 0.0, 30.0), ("granny", -1.8, 42.0),
         ("sunny", 1.8, 52.0), ("buddy", 0.0, 64.0)], trees))
    save(assets, "templates/levels/level_03.json", level(
        "Level03", 100.0,
        [("kid", 0.0, 12.0), ("sunny", -1.8, 18.0), ("skater", 1.8, 26.0), ("buddy", -1.0, 38.0),
         ("granny", 1.0, 50.0), ("kid", -1.8, 62.0), ("sunny", 1.8, 74.0), ("skater", 0.0, 86.0)], trees))


if __name__ == "__main__":
    main()
