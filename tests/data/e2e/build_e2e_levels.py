#!/usr/bin/env python3
"""Writes the small test levels the end-to-end runs ride, as an overlay on the shipped assets tree.

Each level is a short straight road with the shipped scooter, riders and track element templates placed on
it, so a run meets one thing after another at known places. The tests copy the shipped assets, lay this
folder over the copy and point the game scene's level list at one of these levels.

Usage: tests/data/e2e/build_e2e_levels.py [OUT_DIR]    (default: this script's folder)
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "tools", "levels"))
sys.path.insert(0, os.path.join(ROOT, "tools", "models"))
from build_levels import save  # noqa: E402
from level_writer import LevelWriter, camera_rig, follow_target, ref  # noqa: E402

GROUND = "#5c677d"
GROUND_ALT = "#646f86"
LAND_SHAKE = "shakes/land.json"
# A hop up and back down over one second (the scooter's default jump time).
JUMP_CURVE = [[0.0, 0.0], [0.5, 1.6], [1.0, 0.0]]


def level(name, road, elements=(), people=(), finish_z=None, row=False):
    """`road`: (z from, z to, top) segments; `elements`: (template under templates/track, x, z[, overrides]);
    `people`: (kind, x, z). The scooter starts at the origin facing +z."""
    w = LevelWriter(name)
    root = w.root
    camera_rig(w, root, {})
    camera = next(o["id"] for o in w.objects if o["name"] == "Main Camera")
    # The landing shake needs a shaker on the camera.
    next(o for o in w.objects if o["id"] == camera)["components"].append({"type": "CameraShaker"})
    dropped = w.obj("DroppedPeople", root, tag="DroppedPeopleContainer")

    track = w.obj("Track", root)
    for i, (z0, z1, top) in enumerate(road):
        w.mesh(f"Ground{i}", track, "Box", [0.0, top - 0.25, (z0 + z1) / 2], [6.0, 0.5, z1 - z0],
               GROUND if i % 2 == 0 else GROUND_ALT, collider={"type": "BoxCollider"}, tag="Ground", layer="Ground")
    end = max(z1 for _, z1, _ in road)
    for side, x in (("L", -33.0), ("R", 33.0)):
        w.mesh(f"Grass.{side}", track, "Box", [x, -0.6, end / 2], [60.0, 0.4, end + 40], "#52b788", layer=None)

    finish = None
    if finish_z is not None:
        finish = w.obj("FinishLine", root, template="templates/track/finish_line.json", position=[0.0, 0.0, finish_z])
        if row:
            # Sunk by the platforms' thickness so their tops are level with the road before the line.
            w.obj("MultiplierRow", root, template="templates/track/multiplier_row.json",
                  position=[0.0, -0.24, finish_z + 4.0])

    for k, element in enumerate(elements):
        kind, x, z = element[:3]
        keys = {"template": f"templates/track/{kind}.json", "position": [x, 0.0, z]}
        if len(element) > 3:
            keys["overrides"] = element[3]
        w.obj(f"{kind}{k}", root, **keys)

    scooter = w.obj("Scooter", root, template="templates/scooter/scooter.json")
    spawns = [w.obj(f"Spawn{k}", scooter, position=[x, 0.0, -4.0]) for k, x in enumerate((-1.5, 0.0, 1.5))]
    follow = follow_target(w, root, scooter)
    next(o for o in w.objects if o["id"] == scooter)["overrides"] = {"1": {"components": {
        "Scooter": {"_followCameraComponent": ref(follow)},
        "PeopleHolder": {"_droppedPeopleContainer": ref(dropped), "_spawnPositions": [ref(s) for s in spawns]},
        "ScooterMovement": {"_jumpCurve": JUMP_CURVE, "_shakeOnLand": LAND_SHAKE},
    }}}

    waiting = w.obj("People", root)
    for k, (kind, x, z) in enumerate(people):
        w.obj(f"Waiting{k}", waiting, template=f"templates/people/{kind}.json", position=[x, 0.0, z],
              rotation=[0.0, 180.0, 0.0])

    level_fields = {"type": "Level", "_peopleHolder": ref(scooter, "PeopleHolder")}
    # The progress bar needs a line to measure against; a level without a finish measures to its road's end.
    if finish is None:
        finish = w.obj("RoadEnd", root, position=[0.0, 0.0, end])
    level_fields["_finishLine"] = ref(finish)
    w.objects[0]["components"] = [level_fields]
    return w


def jump_pad(w, z, length=20.0, rise=2.0):
    """A ramp across the road, tagged as a jump pad, its far edge `rise` above the road."""
    import math
    angle = math.degrees(math.atan2(rise, length))
    run = math.hypot(length, rise)
    track = next(o for o in w.objects if o["name"] == "Track")["id"]
    w.mesh("JumpPad", track, "Box", [0.0, rise / 2 - 0.1, z + length / 2], [6.0, 0.2, run], "#ffb300",
           rotation=[-angle, 0.0, 0.0], collider={"type": "BoxCollider"}, tag="JumpPad", layer="Ground")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    save(out, LAND_SHAKE, {"Magnitude": 1.5, "Roughness": 8.0, "FadeInTime": 0.05, "FadeOutTime": 0.5})

    # Start, two riders on the road, a drag, a jump pad and its landing, then the road ends.
    loco = level("E2ELocomotion", road=[(-6.0, 90.0, 0.0)], people=[("buddy", 0.0, 8.0), ("kid", 0.0, 10.0)])
    jump_pad(loco, 30.0)
    save(out, "templates/levels/e2e_locomotion.json", loco.data())

    # Two riders on the road, a gate pair (+5 left, -3 right), a nitro pad and a cone on the left, then the
    # finish and its platforms.
    track = level("E2ETrack", road=[(-6.0, 81.0, 0.0), (81.0, 160.0, -0.05)],
                  people=[("buddy", 0.0, 10.0), ("kid", 0.0, 15.0)],
                  elements=[("gate_pair", 0.0, 26.0), ("nitro_pad", -2.0, 36.0), ("cone", -2.2, 50.0)],
                  finish_z=78.0, row=True)
    save(out, "templates/levels/e2e_track.json", track.data())

    # A wall across the road: the end of the run.
    fatal = level("E2EFatal", road=[(-6.0, 60.0, 0.0)], people=[("granny", 0.0, 8.0)],
                  elements=[("big_wall", 0.0, 22.0)], finish_z=50.0)
    save(out, "templates/levels/e2e_fatal.json", fatal.data())


if __name__ == "__main__":
    main()
