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
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "models"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The same file layout as the model files, so diffs stay small.
from build_models import write_json as save  # noqa: E402
from level_writer import ref  # noqa: E402

# Component types this script adds to the model templates.
GAME_TYPES = {"Person", "PersonAnimationEventListener", "MainPersonIkHandler", "PeopleHolder", "StandPosition",
              "HangPosition", "SpeedController", "ScooterMovement", "Scooter", "LayerCollisionTracker",
              "ScooterCollisionTracker"}
# Objects this script adds to the scooter template (ids the models script does not use).
SCOOTER_SENSOR = 500
SCOOTER_SPEED_LINES = 501
# The object this script adds to every person template: the puff of a landing on the deck.
PERSON_LAND_PUFF = 600
GROUND_MASK = 1 << 4  # the "Ground" layer of project.json
MOBS = ["buddy", "granny", "kid", "skater", "sunny"]
# The camera shakes of the scooter: file, then magnitude, roughness, fade-in and fade-out seconds. A landing
# thumps, a common hit jolts harder and shorter, a fatal crash rattles longest (its fade runs in the slowed
# time of the crash).
SHAKES = {
    "land": ("shakes/land.json", 1.2, 9.0, 0.03, 0.35),
    "hit": ("shakes/hit.json", 2.2, 14.0, 0.02, 0.4),
    "crash": ("shakes/crash.json", 3.5, 12.0, 0.02, 0.5),
}


def load(assets, rel):
    with open(os.path.join(assets, rel)) as f:
        return json.load(f)


def write_shakes(assets):
    for path, magnitude, roughness, fade_in, fade_out in SHAKES.values():
        save(assets, path, {"Magnitude": magnitude, "Roughness": roughness, "FadeInTime": fade_in,
                            "FadeOutTime": fade_out})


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
    by_id = strip_game_parts(data, {PERSON_LAND_PUFF})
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
        # Landing on the deck: flattened wide, thrown tall and thin, then settled, with a puff at the feet.
        "_landSquash": [1.35, 0.65, 1.35],
        "_landStretch": [0.85, 1.2, 0.85],
        "_landTime": 0.32,
        "_landPuff": ref(PERSON_LAND_PUFF),
        "_landPuffCount": 10,
        # Riders a gate adds fly from its sign to their slot over this arc.
        "_flyInTime": 0.4,
        "_flyInHeight": 1.5,
        # A person with no place on the scooter hops this far aside, clear of a full-width crowd.
        "_stepAsideDistance": 2.6,
        "_flyForwardRange": {"From": 4.0, "To": 7.0},
        "_flyForwardRange2": {"From": 2.0, "To": 4.0},
        "_flySideRange": {"From": -3.0, "To": 3.0},
        "_flyUpRange": {"From": 4.0, "To": 6.0},
        "_leftLegJoint": ref(15, "Joint#2"),
        "_rightLegJoint": ref(18, "Joint#2"),
        "_midSpine": ref(5),
        # Hands and feet first, then the forearms and shins that take them on to the upper arms and thighs,
        # then the thighs that take the whole legs on to the hips: a hanging rider's legs dangle under the
        # pile as one piece each. The arms stay jointed at the shoulder, where they flop in sight.
        "_hangCarriedLimbs": [ref(9), ref(12), ref(15), ref(18), ref(8), ref(11), ref(14), ref(17), ref(13),
                              ref(16)],
        # Knocked limp by a hit: thrown up off the slot, tumbling over the leg that still holds it.
        "_ragdollFlingUp": {"From": 4.5, "To": 6.0},
        "_ragdollSpin": {"From": 540.0, "To": 800.0},
    }
    add(by_id[1], person, {"type": "PersonAnimationEventListener", "_person": ref(1)})
    data["objects"].append({
        "id": PERSON_LAND_PUFF, "name": "LandPuff", "parent": 1, "position": [0.0, 0.05, 0.0],
        # The cone opens along +Z: turned to open upwards.
        "rotation": [-90.0, 0.0, 0.0],
        "components": [{
            "type": "ParticleEmitter", "_playOnAwake": False, "_looping": False, "_emissionRate": 0.0,
            "_startLifetime": [0.3, 0.45], "_startSpeed": [1.2, 2.2], "_startSize": [0.18, 0.3],
            "_shape": "Cone", "_coneAngle": 80.0, "_radius": 0.25, "_startColorMin": "#ffffffdd",
            "_startColorMax": "#fff4c2ff", "_endSizeScale": 2.0, "_endAlpha": 0.0, "_speedModifier": 0.6,
            "_maxParticles": 24,
        }],
    })
    if player:
        # The driver lets go with one hand when shaken: its IK handler sits next to its animator.
        person["_ikHandler"] = ref(1, "MainPersonIkHandler")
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

    # The gate window outlasts the sensor's pass through a gate at the slowest pace (3.9 units at 9 a
    # second), so a scooter that swerves while it straddles the pair is not counted through both sides.
    data["objects"].append({
        "id": SCOOTER_SENSOR, "name": "Sensor", "layer": "Scooter", "parent": 1,
        "components": [
            {"type": "BoxCollider", "_isTrigger": True, "_size": [1.4, 1.2, 3.6], "_center": [0.0, 0.7, -0.8]},
            {"type": "Rigidbody", "_isKinematic": True, "_useGravity": False},
            {"type": "ScooterCollisionTracker", "_gateCooldown": 0.6},
        ],
    })
    data["objects"].append({
        "id": SCOOTER_SPEED_LINES, "name": "SpeedLines", "parent": 1, "position": [0.0, 3.5, 4.0],
        "components": [{
            # Streaks, not dots: each trails 0.3 s of its travel, so they lengthen and brighten as the speed
            # steps raise the particles' speed modifier. Born in a wide box ahead, they rush past the camera
            # along the screen's edges; a faint blue keeps them visible over white roads.
            "type": "ParticleEmitter", "_playOnAwake": False, "_looping": True, "_emissionRate": 0.0,
            "_startLifetime": [0.6, 0.8], "_startSpeed": [-14.0, -10.0], "_startSize": [0.09, 0.15],
            "_shape": "Box", "_boxSize": [9.0, 5.0, 3.0], "_startColorMin": "#b8dcffee",
            "_startColorMax": "#ffffffff", "_endAlpha": 0.3, "_stretch": 0.3, "_fullAlphaSpeed": 18.0,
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
            "_zoomOnExtendScooter": 2.5,
        },
        {
            "type": "SpeedController",
            "_initSpeed": 9.0,
            "_speedStep": 3.0,
            "_maxSpeed": 18.0,
            "_fovStep": 4.0,
            # Each speed step opens the view out smoothly over the gain time.
            "_fovCurve": [[0.0, 0.0, 0.0, 0.0], [1.0, 1.0, 0.0, 0.0]],
            "_speedGainTime": 0.6,
            "_speedDropTime": 0.5,
            "_particleSystem": ref(SCOOTER_SPEED_LINES),
            "_emissionPerStep": 25.0,
            "_speedModifierStep": 0.3,
            "_initSpeedModifier": 1.0,
            "_initEmission": 40.0,
            "_animator": ref(1),
            "_wheelRotationSpeed": 60.0,
            "_backWheel": ref(22),
            "_rewardCountSpeed": 5.0,
            "_rewardCountFov": 60.0,
            "_rewardCountTransitionTime": 0.6,
            "_enableMovement": True,
        },
        {
            "type": "ScooterMovement",
            "_peopleHolder": ref(1),
            "_sideLimits": {"From": -2.3, "To": 2.3},
            # Up to two units over the take-off height half way through, back down at the end: at the slowest
            # pace (9 units a second) that clears a gap of eight.
            "_jumpCurve": [[0.0, 0.0, 8.0, 8.0], [0.5, 2.0, 0.0, 0.0], [1.0, 0.0, -8.0, -8.0]],
            "_jumpTime": 0.9,
            # Off the road there is no ground to land on: a fall this long ends the level as a loss.
            "_maxFallTime": 4.0,
            "_shakeOnLand": SHAKES["land"][0],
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
            "_explosionForce": {"From": 900.0, "To": 1300.0},
            "_resizeTime": 0.25,
            # The deck doubles in length when riders spill over to the side layers and triples with the
            # extended ones. Everything riding on it (the slots with their riders, the rear with its wheel
            # and hang bar) is shrunk back along z, so only the gaps between them grow.
            "_standsSetup": [{"StandUsage": "Main", "Size": 1}, {"StandUsage": "SideLayer", "Size": 2},
                             {"StandUsage": "ExtendedLayer", "Size": 3}],
            "_increasePart": ref(20),
            "_shrinkParts": mains + lefts + rights + left_ext + right_ext + [ref(21)],
            "_shakeOnHit": SHAKES["hit"][0],
            "_shakeOnCrash": SHAKES["crash"][0],
            # A fatal hit plays a second of real time at a quarter of the pace before the lose panel.
            "_crashTime": 1.0,
            "_crashTimeScale": 0.25,
            "_landSquash": [1.18, 0.72, 1.18],
            "_landSquashTime": 0.35,
            # At the reward pace four platforms pass in about two and a half seconds: a crowd of any size
            # is counted off over those four.
            "_countOffPlatforms": 4,
            "_countOffSpread": 0.5,
        })
    save(assets, rel, data)


# ---------------------------------------------------------------------------------------------------------
# Levels

from level_layouts import BONUS, LEVELS, THEMES, TUTORIALS  # noqa: E402
import level_writer  # noqa: E402


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    for m in MOBS:
        person_parts(assets, m, player=False)
    person_parts(assets, "driver", player=True)
    write_shakes(assets)
    scooter_parts(assets)
    old = os.path.join(assets, "templates", "levels")
    for f in os.listdir(old) if os.path.isdir(old) else []:
        if f.endswith(".json"):
            os.remove(os.path.join(old, f))
    for layout in TUTORIALS + LEVELS + [BONUS]:
        save(assets, f"templates/levels/{layout['file']}.json", level_writer.build(layout, THEMES[layout["theme"]]))
    write_level_list(assets)


def road_stops(text):
    """The trophy road's ordinary stops in the game scene: the bonus is played at the stop after them."""
    for o in json.loads(text)["objects"]:
        for c in o.get("components", []):
            if c["type"] == "UITrophyRoad":
                return len(c["_listLevels"])
    raise SystemExit("scenes/game.json: no UITrophyRoad")


def write_level_list(assets):
    """Points the game scene's level list at the templates and its bonus stop at the bonus level. Only those
    entries are rewritten, in place, so the rest of that scene keeps its layout and whatever others changed
    there."""
    path = os.path.join(assets, "scenes/game.json")
    with open(path) as f:
        text = f.read()
    def bonus(pad):
        return (f',\n{pad}"_bonusLevel": {{"template": "templates/levels/{BONUS["file"]}.json"}},'
                f'\n{pad}"_roadStops": {road_stops(text)}')

    m = re.search(r',\n( *)"_bonusLevel": [^\n]*\n *"_roadStops": -?\d+', text)
    if m:
        text = text[:m.start()] + bonus(m.group(1)) + text[m.end():]
    else:
        # The first time: after the regular list of the level list.
        container = text.index('"type": "LevelsContainer"')
        m = re.compile(r'( *)"_listLevels": \[[^\]]*\]').search(text, container)
        text = text[:m.end()] + bonus(m.group(1)) + text[m.end():]

    def entries(layouts, indent):
        pad = " " * indent
        return "[\n" + ",\n".join(f'{pad}  {{"template": "templates/levels/{t["file"]}.json"}}' for t in layouts) + \
            "\n" + pad + "]"

    for key, layouts in (("_listTutors", TUTORIALS), ("_listLevels", LEVELS)):
        m = re.search(r'( *)"' + key + r'": \[[^\]]*\]', text)
        if not m:
            raise SystemExit(f"{path}: no {key} list")
        indent = len(m.group(1))
        text = text[:m.start()] + " " * indent + f'"{key}": ' + entries(layouts, indent) + text[m.end():]
    json.loads(text)
    with open(path, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
