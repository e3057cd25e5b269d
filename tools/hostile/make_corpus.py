#!/usr/bin/env python3
"""Writes the hostile corpus under tests/data/hostile/: broken data files and scripted inputs of many kinds,
each with where it goes and what the game must say about it (cases.json). Files derived from shipped ones are
cut from the shipped file as it is now, so running this again after the data changes keeps them current.

    python3 tools/hostile/make_corpus.py
"""
import copy
import json
import os
import random

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ROOT, "tests", "data", "hostile")

cases = []


def shipped(rel):
    with open(os.path.join(ASSETS, rel), encoding="utf-8") as f:
        return json.load(f)


def text_of(value):
    return json.dumps(value, indent=1, ensure_ascii=False) + "\n"


def write(folder, name, data):
    path = os.path.join(OUT, folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def data_case(name, at, says, data, play=False):
    """A broken data file `name`, put at `at` in a copy of the assets; --check-data (and, with play, a run of
    the game) must exit 2 and say `says`."""
    write("data", name, data)
    cases.append({"name": name, "kind": "data", "file": "data/" + name, "at": at, "says": says, "play": play})


def special_case(name, at, make, says, play=False):
    """A file replaced by something that is not a file: made by the test (a folder, a link loop, a pipe)."""
    cases.append({"name": name, "kind": "data", "make": make, "at": at, "says": says, "play": play})


def input_case(name, says, data=None, make=None):
    entry = {"name": name, "kind": "input", "says": says}
    if data is not None:
        write("input", name, data)
        entry["file"] = "input/" + name
    if make:
        entry["make"] = make
    cases.append(entry)


def component(tree, type_name):
    for o in tree["objects"]:
        for c in o.get("components", []):
            if c.get("type") == type_name:
                return c
    raise KeyError(type_name)


def edited(rel, edit):
    tree = copy.deepcopy(shipped(rel))
    edit(tree)
    return text_of(tree)


CONE = "templates/track/cone.json"
EXTRA = "templates/extra/broken.json"
cone_text = open(os.path.join(ASSETS, CONE), encoding="utf-8").read()
rng = random.Random(26)

# ---- Text that is not a data file ----
data_case("deep_arrays.json", CONE, "brackets nest deeper than 100 levels", "[" * 100000 + "]" * 100000, play=True)
data_case("deep_objects.json", EXTRA, "brackets nest deeper than 100 levels",
          '{"objects": [' + '{"a": ' * 20000 + "1" + "}" * 20000 + "]}")
data_case("deep_unclosed.json", EXTRA, "brackets nest deeper than 100 levels", "[" * 20000)
data_case("deep_in_a_field.json", CONE, "brackets nest deeper than 100 levels",
          cone_text.replace('"name": "Cone"', '"name": ' + "[" * 5000 + "]" * 5000, 1), play=True)
data_case("truncated.json", CONE, "syntax error", cone_text[: len(cone_text) // 2], play=True)
data_case("empty.json", CONE, "unexpected end of input", "", play=True)
data_case("random_bytes.json", EXTRA, "syntax error", bytes(rng.randrange(256) for _ in range(4096)))
data_case("utf16.json", EXTRA, "syntax error", cone_text.encode("utf-16"))
data_case("nul_bytes.json", EXTRA, "syntax error", cone_text[:200] + "\0\0\0" + cone_text[200:])
data_case("trailing_text.json", CONE, "syntax error", cone_text + "}\n{\"objects\": []}\n", play=True)
data_case("key_twice.json", EXTRA, 'key "name" appears twice in one object',
          '{"objects": [{"id": 1, "name": "A", "name": "B"}]}')
data_case("number_beyond_double.json", EXTRA, "number overflow", '{"objects": [{"id": 1e400}]}')
data_case("top_level_list.json", EXTRA, 'expected {"objects": [...]}', "[]")
data_case("objects_not_a_list.json", EXTRA, "expected a list of objects", '{"objects": {"id": 1}}')
data_case("missing_id.json", EXTRA, "missing id", '{"objects": [{"name": "A"}]}')
data_case("duplicate_id.json", EXTRA, "duplicate id 1", '{"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]}')
data_case("two_roots.json", EXTRA, "exactly one root object", '{"objects": [{"id": 1}, {"id": 2}]}')
data_case("parent_cycle.json", EXTRA, "parent", '{"objects": [{"id": 1, "parent": 2}, {"id": 2, "parent": 1}]}')
data_case("unknown_component.json", EXTRA, 'unknown component type "Teleporter"',
          '{"objects": [{"id": 1, "name": "A", "components": [{"type": "Teleporter"}]}]}')
data_case("unknown_field.json", CONE, "unknown field",
          edited(CONE, lambda t: t["objects"][0]["components"][0].__setitem__("_colour", 3)), play=True)
data_case("wrong_type.json", EXTRA, 'expected [x, y, z], got ["big",1,1]',
          '{"objects": [{"id": 1, "name": "A", "components": [{"type": "BoxCollider", "_size": ["big", 1, 1]}]}]}')
data_case("int_out_of_range.json", EXTRA, "out of the 32-bit range",
          '{"objects": [{"id": 1, "name": "G", "components": [{"type": "GateSetup", "_leftAmount": 99999999999}]}]}')
data_case("float_out_of_range.json", EXTRA, "expected [x, y, z], got [1e+39,1,1]",
          '{"objects": [{"id": 1, "name": "A", "components": [{"type": "BoxCollider", "_size": [1e39, 1, 1]}]}]}')
data_case("dangling_ref.json", EXTRA, "reference to object 77 which does not exist",
          '{"objects": [{"id": 1, "name": "A", "components": [{"type": "Level", "_finishLine": {"ref": 77}}]}]}')
data_case("self_instance.json", EXTRA, "contains an instance of itself",
          '{"objects": [{"id": 1, "name": "Loop", "template": "templates/extra/broken.json"}]}')
data_case("escaping_path.json", EXTRA, "must name a file inside the assets folder",
          '{"objects": [{"id": 1, "name": "Out", "template": "../../../etc/passwd"}]}')
data_case("absolute_path.json", EXTRA, "must be relative to the assets folder",
          '{"objects": [{"id": 1, "name": "Out", "template": "/etc/passwd"}]}')
data_case("missing_template.json", EXTRA, "templates/extra/nowhere.json: file not found",
          '{"objects": [{"id": 1, "name": "Gone", "template": "templates/extra/nowhere.json"}]}')
data_case("huge_value.json", EXTRA, 'unknown layer "' + "L" * 77 + '..."',
          '{"objects": [{"id": 1, "name": "A", "layer": "' + "L" * 100_000 + '"}]}')
data_case("bad_utf8.json", EXTRA, "ill-formed UTF-8",
          b'{"objects": [{"id": 1, "name": "A", "tag": "\xff\xfe\xc3"}]}')
data_case("many_faults.json", EXTRA, "more errors",
          text_of({"objects": [{"id": i + 1, "name": "N%d" % i, "colour": i} for i in range(500)]}))

# ---- Data that reads fine but cannot be played ----
SCOOTER = "templates/scooter/scooter.json"
data_case("scooter_scale_zero.json", SCOOTER, "has an axis of no size",
          edited(SCOOTER, lambda t: t["objects"][0].__setitem__("scale", [0, 0, 0])), play=True)
data_case("side_limits_reversed.json", SCOOTER, "must not be greater than To",
          edited(SCOOTER, lambda t: component(t, "ScooterMovement").__setitem__("_sideLimits", {"From": 2.3, "To": -2.3})),
          play=True)
data_case("jump_curve_empty.json", SCOOTER, "_jumpCurve: no keys",
          edited(SCOOTER, lambda t: component(t, "ScooterMovement").__setitem__("_jumpCurve", [])))
data_case("jump_time_zero.json", SCOOTER, "_jumpTime: must be more than 0 seconds",
          edited(SCOOTER, lambda t: component(t, "ScooterMovement").__setitem__("_jumpTime", 0)))
BOOT = "scenes/boot.json"
data_case("canvas_negative.json", BOOT, "_referenceResolution: must be positive",
          edited(BOOT, lambda t: component(t, "Canvas").__setitem__("_referenceResolution", [-1080, 1920])), play=True)
data_case("entry_scene_missing.json", BOOT, 'no scene named "Gaem"',
          edited(BOOT, lambda t: component(t, "AppManager").__setitem__("_gameEntrySceneName", "Gaem")), play=True)
GATES = "templates/track/gate_pair.json"
data_case("gate_plus_million.json", GATES, "takes a value from 0 to 100, not 1000000",
          edited(GATES, lambda t: component(t, "GateSetup").update({"_leftOperation": "Plus", "_leftAmount": 1000000})),
          play=True)
data_case("gate_times_max_int.json", GATES, "takes a value from 0 to 10, not 2147483647",
          edited(GATES, lambda t: component(t, "GateSetup").update({"_rightOperation": "Multiply", "_rightAmount": 2147483647})))
data_case("gate_divide_zero.json", GATES, "a Divide entrance needs a value of at least 1",
          edited(GATES, lambda t: component(t, "GateSetup").update({"_leftOperation": "Divide", "_leftAmount": 0})))
GAME = "scenes/game.json"
data_case("levels_empty.json", GAME, "_listLevels: empty",
          edited(GAME, lambda t: component(t, "LevelsContainer").__setitem__("_listLevels", [])), play=True)
data_case("state_views_empty.json", GAME, "_stateViews: no entry for the state Start",
          edited(GAME, lambda t: component(t, "UIManager").__setitem__("_stateViews", [])), play=True)
TUTORIAL = "templates/levels/tutorial_01.json"
data_case("drop_container_untagged.json", TUTORIAL, 'tagged "DroppedPeopleContainer"',
          edited(TUTORIAL, lambda t: [o.__setitem__("tag", "Untagged") for o in t["objects"]
                                      if o.get("tag") == "DroppedPeopleContainer"]), play=True)

# ---- The project file ----
PROJECT = "project.json"
data_case("project_scene_missing.json", PROJECT, "scenes/extra.json: file not found",
          edited(PROJECT, lambda t: t["scenes"].__setitem__("Extra", "scenes/extra.json")))
data_case("project_deep.json", PROJECT, "brackets nest deeper than 100 levels", "[" * 20000, play=True)
data_case("project_garbage.json", PROJECT, "syntax error", bytes(rng.randrange(256) for _ in range(512)), play=True)
data_case("project_boot_missing.json", PROJECT, 'no scene named "Bot"',
          edited(PROJECT, lambda t: t.__setitem__("boot", "Bot")), play=True)

# ---- Things that are not files ----
special_case("folder_for_template", CONE, "folder", "is a folder, not a file", play=True)
special_case("link_loop_for_template", CONE, "link-loop", "symbolic link loop", play=True)
special_case("pipe_for_template", CONE, "fifo", "not a regular file", play=True)
special_case("folder_for_scene", BOOT, "folder", "is a folder, not a file", play=True)
special_case("folder_for_project", PROJECT, "folder", "is a folder, not a file", play=True)

# ---- Scripted input ----
input_case("deep.jsonl", "brackets nest deeper than 100 levels",
           '{"frame": 1, "down": ' + "[" * 20000 + "]" * 20000 + "}\n")
input_case("garbage_lines.jsonl", "more lines that cannot be read", "x\n" * 20000)
input_case("random_bytes.jsonl", "not valid JSON", bytes(rng.randrange(1, 256) for _ in range(2048)))
input_case("negative_frame.jsonl", '"frame" must not be negative', '{"frame": -5, "up": true}\n')
input_case("huge_frame.jsonl", '"frame" is too large', '{"frame": 18446744073709551615, "up": true}\n')
input_case("time_beyond_double.jsonl", "not valid JSON", '{"time": 1e400, "up": true}\n')
input_case("frame_and_time.jsonl", 'has both "frame" and "time"', '{"frame": 1, "time": 1, "up": true}\n')
input_case("key_with_line_break.jsonl", 'unknown key "up\\ntrue"', '{"frame": 1, "up\\ntrue": 1}\n')
input_case("huge_key.jsonl", 'unknown key "' + "k" * 36 + "...", '{"frame": 1, "' + "k" * 100_000 + '": 1}\n')
input_case("list_line.jsonl", "expected a JSON object", "[1, 2]\n")
input_case("utf16.jsonl", "not valid JSON", '{"frame": 1, "up": true}\n'.encode("utf-16"))
input_case("truncated.jsonl", "not valid JSON", '{"frame": 1, "down": [270, ')
input_case("no_action.jsonl", "needs one action", '{"frame": 3}\n')
input_case("point_not_numbers.jsonl", '"down" must be [x, y]', '{"frame": 3, "down": ["a", "b"]}\n')
input_case("input_folder", "is a folder, not a file", make="folder")
input_case("input_missing", "file not found", make="missing")

with open(os.path.join(OUT, "cases.json"), "w", encoding="utf-8") as f:
    f.write(json.dumps(cases, indent=1) + "\n")
print("wrote %d cases to %s" % (len(cases), os.path.relpath(OUT, ROOT)))
