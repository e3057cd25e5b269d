#!/usr/bin/env python3
"""Writes the game scene (assets/scenes/game.json), the boot scene's loading screen (assets/scenes/boot.json) and
the looping UI clips the screens play.

The game scene's level lists belong to the level designers: the LevelsContainer object is copied from the current
game.json as it stands, text for text, so their edits survive a rebuild and merge cleanly.

Layout is in the canvas's 1080x1920 reference units, y up, as RectTransform reads it.

Run from anywhere: python3 tools/scenes/build_game_scene.py [ASSETS_DIR]
"""

import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

NAVY = "#22223b"
INK = "#2b2d42"
PINK = "#ef476f"
YELLOW = "#ffd23f"
GOLD = "#ffb703"
GREEN = "#06d6a0"
GREEN_DARK = "#049f76"
BLUE = "#118ab2"
PURPLE = "#7b2cbf"
GREY = "#adb5bd"
WHITE = "#ffffff"
SHADOW = {"_shadowOffset": [0, -10], "_shadowBlur": 18, "_shadowColor": "#00000045"}

LEVELS_CONTAINER_ID = 3

# Upgrade prices: entry k is the price of the next upgrade when k are owned.
UPGRADE_PRICES = [100, 250, 500, 1000, 2000]
# Ordinary stops on the trophy road before its unique level.
ROAD_STOPS = 4
# What each SPEED level adds to the scooter's pace, and the most levels that count; the offer sells no more.
PACE_STEP = 0.05
PACE_LEVELS = len(UPGRADE_PRICES)

# The skins on sale, in the order of their cards and of their saved bits (append new ones at the end): name,
# price, then the colours of the deck, the trim (fork, handlebar, fender) and the driver's suit. The first is
# everybody's: its colours are the ones the models are built with.
SKINS = [
    ("CLASSIC", 0, "#2ec4b6", "#ef476f", "#ff7b00"),
    ("LEMON", 150, "#ffd23f", "#3a86ff", "#8338ec"),
    ("BUBBLEGUM", 300, "#ff70a6", "#7b2cbf", "#ffafcc"),
    ("JUNGLE", 500, "#55a630", "#ffbe0b", "#2b9348"),
    ("MIDNIGHT", 800, "#3a0ca3", "#4cc9f0", "#22223b"),
    ("LAVA", 1200, "#d00000", "#ffba08", "#370617"),
    ("GOLDEN", 2000, "#ffb703", "#fb8500", "#ffe066"),
]
# The picture of a skin: five stacked sprites of one size; None keeps a layer's own colours.
SKIN_PICTURE = [("Outline", "skin_outline.png", None), ("Deck", "skin_deck.png", 2), ("Trim", "skin_trim.png", 3),
                ("Suit", "skin_suit.png", 4), ("Head", "skin_head.png", None)]
SKIN_CARD = (300, 400)
SKIN_CARD_GAP = 36
SKIN_STRIP_MARGIN = 60


# ---- writing ---------------------------------------------------------------------------------------------------

def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def may_inline(value):
    """Components stay on one line only with plain values; method bindings and template lists never do."""
    if isinstance(value, dict):
        if "target" in value:
            return False
        if "type" in value and any(isinstance(v, (dict, list)) for v in value.values()):
            return False
        return all(may_inline(v) for v in value.values())
    if isinstance(value, list):
        if any(isinstance(v, dict) and "template" in v for v in value):
            return False
        return all(may_inline(v) for v in value)
    return True


def fits_inline(value, indent, width):
    return len(compact(value)) + indent <= width and may_inline(value)


def fmt(value, indent, width=110):
    """JSON laid out as the scene files are by hand: small containers on one line, components and method
    bindings spread out unless they hold only plain values."""
    if not isinstance(value, (dict, list)) or not value or fits_inline(value, indent, width):
        return compact(value)
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k), fmt(v, indent + 2, width)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + fmt(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def write_scene(path, objects, verbatim=None):
    """objects: the scene's objects in order; verbatim maps an object id to the text that stands for it."""
    verbatim = verbatim or {}
    parts = []
    for o in objects:
        parts.append(verbatim[o["id"]] if o["id"] in verbatim else "    " + fmt(o, 4))
    text = '{\n  "objects": [\n' + ",\n".join(parts) + "\n  ]\n}\n"
    json.loads(text)  # the spliced text must still read as one document
    with open(path, "w") as f:
        f.write(text)


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(fmt(value, 0) + "\n")


def object_text(scene_text, object_id):
    """The lines of one top-level object of a scene file, found by its id, exactly as written."""
    lines = scene_text.split("\n")
    for start, line in enumerate(lines):
        stripped = line.strip()
        if stripped.startswith('{"id": %d,' % object_id) and line.startswith("    {"):
            if stripped.endswith("},") or stripped.endswith("}"):
                return line.rstrip(",")
        if stripped == "{" and line == "    {" and lines[start + 1].strip() == '"id": %d,' % object_id:
            for end in range(start + 1, len(lines)):
                if lines[end] in ("    },", "    }"):
                    return "\n".join(lines[start:end]) + "\n    }"
    raise SystemExit("object %d not found in the current game scene" % object_id)


# ---- building ----------------------------------------------------------------------------------------------------

def ref(oid, component=None):
    r = {"ref": oid}
    if component:
        r["component"] = component
    return r


class Scene:
    def __init__(self, first_id=1):
        self.objects = []
        self.next_id = first_id

    def add(self, name, parent=None, components=None, active=True, layer=None, **extra):
        o = {"id": self.next_id, "name": name}
        self.next_id += 1
        if parent is not None:
            o["parent"] = parent
        if layer:
            o["layer"] = layer
        o.update(extra)
        o["components"] = components or []
        if not active:
            o["active"] = False
        self.objects.append(o)
        return o["id"]

    def ui(self, name, parent, rect_fields, *components, active=True):
        return self.add(name, parent, [rect(**rect_fields)] + list(components), active=active, layer="UI")

    def obj(self, oid):
        return next(o for o in self.objects if o["id"] == oid)

    def component(self, oid, type_name):
        return next(c for c in self.obj(oid)["components"] if c["type"] == type_name)


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None, pivot=None):
    r = {"type": "RectTransform", "_anchorMin": list(anchor), "_anchorMax": list(anchor_max or anchor)}
    if pivot:
        r["_pivot"] = list(pivot)
    r["_anchoredPosition"] = list(pos)
    r["_sizeDelta"] = list(size)
    return r


def stretch(inset=0):
    return {"anchor": (0, 0), "anchor_max": (1, 1), "pos": (0, 0), "size": (-2 * inset, -2 * inset)}


def image(color=WHITE, shape="Rect", radius=0, sprite=None, raycast=False, shadow=False, **extra):
    c = {"type": "Image", "_color": color, "_shape": shape, "_cornerRadius": radius}
    if sprite:
        c["_sprite"] = "sprites/" + sprite
        c["_preserveAspect"] = True
    if shadow:
        c.update(SHADOW)
    c.update(extra)
    if not raycast:
        c["_raycastTarget"] = False
    return c


def pill(color, height, **extra):
    return image(color, "Rounded", height / 2, **extra)


def text(value, size, color=WHITE, align="MiddleCenter", outline=0.0, outline_color=NAVY, shadow=False, **extra):
    c = {"type": "Text", "_text": value, "_fontSize": size, "_color": color, "_alignment": align,
         "_raycastTarget": False}
    if outline:
        c["_outlineWidth"] = outline
        c["_outlineColor"] = outline_color
    if shadow:
        c["_shadowOffset"] = [0, -6]
        c["_shadowColor"] = "#00000055"
    c.update(extra)
    return c


def button(target, normal, on_click, pressed=None, disabled=None, sound="button"):
    """Every button clicks audibly unless told otherwise; the click is the sound bank's "button"."""
    c = {"type": "Button", "_targetGraphic": target, "_normalColor": normal,
         "_pressedColor": pressed or "#d8d8d8ff", "_onClick": on_click}
    if disabled:
        c["_disabledColor"] = disabled
    if sound:
        c["_clickSound"] = sound
    return c


def bind(target, method, arg=None):
    b = {"target": target, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def animator(controller):
    return {"type": "Animator", "_controller": "animation/ui/%s.json" % controller}


def clip_player(clip):
    return {"type": "ClipPlayer", "_clip": "animation/clips/ui/%s.json" % clip}


# ---- clips ----------------------------------------------------------------------------------------------------

def keys(points):
    return [[t, v, 0.0, 0.0] for t, v in points]


def pulse_clip(name, length, peak):
    """A gentle breathing of the whole object's size, for things that ask to be tapped."""
    k = keys([(0, 1.0), (length / 2, peak), (length, 1.0)])
    return {"name": name, "length": length, "loop": True, "tracks": [{"path": "", "scale": [k, k, None]}]}


def hand_swipe_clip(length=1.6, reach=90.0):
    """The steering hint's hand sweeps from one end of its track to the other and back, resting a moment
    at each end, as a finger dragging the scooter would."""
    x = keys([(0, -reach), (0.1, -reach), (length / 2, reach), (length / 2 + 0.1, reach), (length, -reach)])
    return {"name": "HandSwipe", "length": length, "loop": True,
            "tracks": [{"path": "Hand", "property": "RectTransform.anchoredPosition", "curves": [x, None]}]}


def loading_dots_clip(count=3, length=1.2, hop=28.0):
    """The loading screen's dots hop one after another."""
    tracks = []
    for i in range(count):
        t0 = i * 0.18
        tracks.append({"path": "Dot%d" % i, "property": "RectTransform.anchoredPosition", "curves": [
            None, keys([(0, 0.0), (t0, 0.0), (t0 + 0.15, hop), (t0 + 0.3, 0.0), (length, 0.0)])]})
    return {"name": "LoadingDots", "length": length, "loop": True, "tracks": tracks}


# ---- the game scene -------------------------------------------------------------------------------------------

def game_scene(current_text):
    s = Scene()
    s.add("PlayerDataManager", components=[{"type": "PlayerDataManager"}])
    manager = s.add("UIManager", components=[{"type": "UIManager", "_stateViews": []}])
    levels = s.add("LevelsContainer")  # copied verbatim from the current file
    assert levels == LEVELS_CONTAINER_ID
    s.add("GameManager", components=[{"type": "GameManager", "_levelsContainer": ref(levels), "_coinsAddByLvl": 10}])
    s.add("Directional Light", position=[0, 10, 0], rotation=[50, -35, 0], components=[
        {"type": "Light", "_color": "#fff4e0", "_intensity": 1.1, "_shadows": True, "_shadowDistance": 45.0,
         "_shadowStrength": 0.45}])
    s.add("RenderSettings", components=[
        {"type": "RenderSettings", "_skyTop": "#4ea8ff", "_skyBottom": "#d8f0ff", "_fog": True,
         "_fogColor": "#d8f0ff", "_fogStart": 60.0, "_fogEnd": 170.0, "_ambientSky": "#bcd8ff",
         "_ambientGround": "#9bb77a"}])
    ui = s.add("UI", layer="UI", components=[
        {"type": "Canvas", "_referenceResolution": [1080, 1920], "_matchWidthOrHeight": 0.5, "_sortingOrder": 0}])
    mgr = ref(manager, "UIManager")

    # Later siblings draw on top and take the pointer first: the whole-screen start button lies under every
    # other control of the start screen, the end screens over the HUD, the coin counter over the end screens
    # (the win screen's coins land on it) and the flying coins over everything.
    start_view = start_screen(s, ui, mgr)
    title = level_title(s, ui, "LevelTitle", (0, -225), 84)
    progress = progress_bar(s, ui)
    riders = rider_count(s, ui)
    callouts = run_callouts(s, ui)
    road = trophy_road(s, ui)
    haptic = haptic_switch(s, ui)
    sound = sound_switch(s, ui)
    upgrade = upgrade_offer(s, ui)
    skin = skin_button(s, ui)
    win, win_title, flight_parent = win_screen(s, ui, mgr)
    lose, lose_title = lose_screen(s, ui, mgr)
    # Over the start screen and under the coin counter, so the balance shows while shopping.
    shop = skin_shop(s, ui)
    s.component(skin, "Button")["_onClick"].append(bind(ref(shop, "UISkinShop"), "Open"))
    coins, coin_icon = coin_counter(s, ui)
    flight = s.ui("CoinFlight", ui, {"anchor": (0.5, 0.5), "pos": flight_parent, "size": (0, 0)})
    win_component = s.component(win, "UIWinScreen")
    win_component["_canvas"] = ref(flight)
    win_component["_needPos"] = ref(coin_icon)
    count_off = count_off_tally(s, ui)

    views = [
        ("Start", [coins, title, road, haptic, sound, upgrade, skin, start_view]),
        ("ActionPhase", [coins, title, progress, riders, callouts]),
        # The count-off tally takes over from the rider bubble, which it would otherwise cover.
        ("RewardCount", [coins, title, count_off]),
        ("Finish", [coins, win_title, win]),
        ("Lose", [lose_title, lose]),
    ]
    s.component(manager, "UIManager")["_stateViews"] = [
        {"title": state, "uIState": state, "activeElements": [ref(e) for e in elements]} for state, elements in views]

    s.add("Skins", components=[{"type": "SkinCatalog", "_skins": [
        {"_name": name, "_price": price, "_deckColor": deck, "_trimColor": trim, "_suitColor": suit}
        for name, price, deck, trim, suit in SKINS]}])
    pace = s.add("SpeedUpgrade", components=[{"type": "SpeedUpgrade", "_paceStep": PACE_STEP,
                                               "_maxLevels": PACE_LEVELS}])
    s.component(upgrade, "UIUpgrade")["_speedUpgrade"] = ref(pace)

    verbatim = {LEVELS_CONTAINER_ID: object_text(current_text, LEVELS_CONTAINER_ID)}
    return s.objects, verbatim


def level_title(s, parent, name, pos, size, anchor=(0.5, 1), prefix="LEVEL"):
    oid = s.ui(name, parent, {"anchor": anchor, "pos": pos, "size": (760, size * 1.4)},
               text("LEVEL 1", size, WHITE, outline=5.0, shadow=True))
    s.obj(oid)["components"].append({"type": "UILevelTitle", "titleText": ref(oid), "prefix": prefix})
    return oid


def count_off_tally(s, parent):
    """Under the title during the reward count: the riders counted off onto the platforms so far, in big
    digits that pop at every step."""
    tally = s.ui("CountOff", parent, {"anchor": (0.5, 1), "pos": (0, -450), "size": (420, 250)},
                 pill("#22223bb3", 250), active=False)
    s.ui("CountOffLabel", tally, {"anchor": (0.5, 1), "pos": (0, -48), "size": (400, 70)},
         text("COUNTED", 50, YELLOW))
    count = s.ui("CountOffCount", tally, {"anchor": (0.5, 0), "pos": (0, 92), "size": (400, 160)},
                 text("0", 140, WHITE, outline=6.0, shadow=True))
    s.obj(tally)["components"].append({"type": "UICountOff", "_countText": ref(count), "_popScale": 1.25,
                                       "_popTime": 0.22})
    return tally


def coin_counter(s, parent):
    """Top right: the balance on a dark pill, its coin hanging over the pill's left end."""
    coins = s.ui("Coins", parent, {"anchor": (1, 1), "pos": (-180, -92), "size": (290, 96)},
                 pill("#22223bb3", 96), {"type": "UICoins"})
    icon = s.ui("CoinIcon", coins, {"anchor": (0, 0.5), "pos": (14, 0), "size": (116, 116)},
                image(sprite="coin.png", shape="Rect"))
    count = s.ui("CoinsCount", coins, {"anchor": (0, 0), "anchor_max": (1, 1), "pos": (38, 0), "size": (-96, 0)},
                 text("0", 58, WHITE))
    s.component(coins, "UICoins")["_textCoinsCnt"] = ref(count)
    return coins, icon


def progress_bar(s, parent):
    bar = s.ui("ProgressBar", parent, {"anchor": (0.5, 1), "pos": (-20, -330), "size": (700, 46)},
               pill("#22223b80", 46, _outlineWidth=5.0, _outlineColor=WHITE),
               {"type": "Slider", "_minValue": 0.0, "_maxValue": 1.0, "_value": 0.0, "_interactable": False},
               {"type": "UIProgress"})
    area = s.ui("FillArea", bar, stretch(9))
    fill = s.ui("Fill", area, {"anchor": (0, 0), "anchor_max": (0, 1), "pos": (0, 0), "size": (0, 0)},
                pill(YELLOW, 28))
    s.ui("Flag", bar, {"anchor": (1, 0.5), "pos": (58, 8), "size": (96, 96)},
         image(WHITE, sprite="flag.png"))
    s.component(bar, "Slider")["_fillRect"] = ref(fill, "RectTransform")
    s.component(bar, "UIProgress")["_slider"] = ref(bar)
    return bar


def rider_count(s, parent):
    """The riders' number on a bubble that hangs over the crowd (the component moves it there)."""
    view = s.ui("RiderCount", parent, stretch(), {"type": "UIRiderCount", "_worldOffset": [0.0, 2.7, 0.0]})
    bubble = s.ui("Bubble", view, {"size": (210, 116)},
                  pill(NAVY + "e6", 116, shadow=True, _outlineWidth=7.0, _outlineColor=YELLOW))
    count = s.ui("Count", bubble, stretch(), text("0", 76, WHITE))
    component = s.component(view, "UIRiderCount")
    component["_bubble"] = ref(bubble, "RectTransform")
    component["_text"] = ref(count)
    return view


def pop_text(s, parent, name, size, box, outline_color, rise=240.0):
    holder = s.ui(name, parent, stretch(), {"type": "UIPopText", "_riseDistance": rise})
    label = s.ui(name + "Label", holder, {"size": box}, {"type": "CanvasGroup"},
                 text("", size, WHITE, outline=12.0, outline_color=outline_color, shadow=True, _wrap=False))
    component = s.component(holder, "UIPopText")
    component["_rect"] = ref(label, "RectTransform")
    component["_text"] = ref(label, "Text")
    component["_group"] = ref(label, "CanvasGroup")
    return holder


def run_callouts(s, parent):
    """A gate's big sign and value, and FULL over a person with nowhere to stand; both pop and float up."""
    view = s.ui("Callouts", parent, stretch(), {"type": "UICallouts"})
    gate = pop_text(s, view, "GatePop", 210, (760, 280), WHITE)
    # FULL climbs less, so it stays under the rider count hanging over the crowd.
    full = pop_text(s, view, "FullMarker", 96, (520, 140), NAVY, rise=110.0)
    component = s.component(view, "UICallouts")
    component.update({"_gatePop": ref(gate, "UIPopText"), "_fullMarker": ref(full, "UIPopText"),
                      "_kindColor": "#00c853", "_unkindColor": "#ff1744", "_fullColor": YELLOW,
                      "_fullText": "FULL"})
    return view


def start_screen(s, parent, mgr):
    view = s.ui("StartView", parent, stretch(), {"type": "UIElement"})
    # Tapping anywhere off the other controls starts the run.
    tap = s.ui("StartButton", view, stretch(), image("#00000000", raycast=True))
    s.obj(tap)["components"].append(button(ref(tap, "Image"), "#00000000", [bind(mgr, "OnStartGameClick")],
                                           pressed="#00000000"))
    pill_id = s.ui("TapPill", view, {"anchor": (0.5, 0), "pos": (0, 560), "size": (620, 150)},
                   pill(PINK, 150, shadow=True, _outlineWidth=6.0, _outlineColor="#ffffff80"),
                   clip_player("TapPulse"))
    s.ui("TapText", pill_id, stretch(), text("TAP TO START", 66, WHITE, shadow=True))
    steer_hint(s, view)
    return view


def steer_hint(s, parent):
    """A dark pill whatever the road's colour: a hand swiping along a short track, then the words."""
    hint = s.ui("Hint", parent, {"anchor": (0.5, 0), "pos": (0, 432), "size": (700, 100)},
                pill(NAVY + "d9", 100, _outlineWidth=5.0, _outlineColor="#ffffff66"))
    swipe = s.ui("Swipe", hint, {"anchor": (0, 0.5), "pos": (150, 0), "size": (220, 100)},
                 clip_player("HandSwipe"))
    s.ui("Track", swipe, {"size": (200, 10)}, pill("#ffffff55", 10))
    for side in (-1, 1):
        s.ui("End", swipe, {"pos": (side * 100, 0), "size": (22, 22)}, image("#ffffff88", "Circle"))
    s.ui("Hand", swipe, {"pos": (0, -14), "size": (110, 110)}, image(WHITE, sprite="hand.png"))
    s.ui("HintText", hint, {"anchor": (0, 0), "anchor_max": (1, 1), "pos": (130, 0), "size": (-300, 0)},
         text("drag to steer", 54, WHITE))
    return hint


def trophy_road(s, parent):
    """Under the title: the ordinary stops on a line, then the unique level's trophy."""
    # Tucked under the title at three quarters of its size: at full size it hid the first gates of a level.
    road = s.ui("TrophyRoad", parent, {"anchor": (0.5, 1), "pos": (0, -322), "size": (900, 170)},
                pill("#22223b66", 170), {"type": "UITrophyRoad"})
    s.obj(road)["scale"] = [0.72, 0.72, 1.0]
    s.ui("Line", road, {"anchor": (0.5, 0.5), "pos": (-70, 0), "size": (600, 16)}, pill("#ffffffaa", 16))
    stops = []
    for i in range(ROAD_STOPS):
        x = -370 + i * 170
        stop = s.ui("Stop%d" % i, road, {"anchor": (0.5, 0.5), "pos": (x, 0), "size": (130, 130)})
        done = s.ui("Complete", stop, {"size": (96, 96)},
                    image(GREEN, "Circle", _outlineWidth=6.0, _outlineColor=WHITE))
        s.ui("Check", done, stretch(18), image(WHITE, sprite="check.png"))
        current = s.ui("Current", stop, {"size": (124, 124)},
                       image(YELLOW, "Circle", _outlineWidth=9.0, _outlineColor=WHITE, shadow=True))
        s.ui("Rider", current, stretch(20), image(NAVY, sprite="scooter.png"))
        ahead = s.ui("Next", stop, {"size": (84, 84)},
                     image("#ffffffd9", "Circle", _outlineWidth=5.0, _outlineColor="#ffffff"))
        s.ui("Lock", ahead, stretch(20), image("#8d99ae", sprite="lock.png"))
        stops.append({"_complete": ref(done), "_current": ref(current), "_next": ref(ahead)})
    unique = s.ui("UniqueLevel", road, {"anchor": (0.5, 0.5), "pos": (340, 8), "size": (176, 176)},
                  image(GOLD, "Circle", _outlineWidth=8.0, _outlineColor=WHITE, shadow=True),
                  clip_player("UniquePulse"))
    s.ui("Trophy", unique, stretch(24), image(WHITE, sprite="trophy.png"))
    s.ui("Bonus", unique, {"anchor": (0.5, 0), "pos": (0, -10), "size": (220, 60)},
         text("BONUS", 40, WHITE, outline=5.0))
    component = s.component(road, "UITrophyRoad")
    component["_uniqueLevel"] = ref(unique, "ClipPlayer")
    component["_listLevels"] = stops
    return road


def toggle_switch(s, parent, name, x, component, icon, on_name, on_field):
    """A round switch of the top left row: grey with its icon struck out when off, green when on."""
    switch = s.ui(name, parent, {"anchor": (0, 1), "pos": (x, -98), "size": (140, 140)},
                  image("#8d99ae", "Circle", raycast=True, shadow=True, _outlineWidth=6.0, _outlineColor=WHITE),
                  {"type": component})
    s.ui("IconOff", switch, stretch(30), image("#ffffffb0", sprite=icon))
    s.ui("Slash", switch, stretch(30), image(WHITE, sprite="slash.png"))
    on = s.ui(on_name, switch, stretch(), image(GREEN, "Circle", _outlineWidth=6.0, _outlineColor=WHITE))
    s.ui("IconOn", on, stretch(30), image(WHITE, sprite=icon))
    s.obj(switch)["components"].append(
        button(ref(switch, "Image"), "#8d99ae", [bind(ref(switch, component), "OnClickBtn")], pressed="#6c7686"))
    s.component(switch, component)[on_field] = ref(on)
    return switch


def haptic_switch(s, parent):
    return toggle_switch(s, parent, "HapticButton", 110, "UIButtonHaptic", "vibration.png", "HapticOn",
                         "_hapticOnImage")


def sound_switch(s, parent):
    """Beside the haptics switch: music and effects."""
    return toggle_switch(s, parent, "SoundButton", 270, "UIButtonSound", "sound.png", "SoundOn", "_soundOnImage")


def upgrade_offer(s, parent):
    """Bottom left: a card with the count owned and a buy button in its three looks."""
    card = s.ui("Upgrade", parent, {"anchor": (0.5, 0), "pos": (-150, 210), "size": (500, 290)},
                image(WHITE, "Rounded", 48, shadow=True), {"type": "UIUpgrade"})
    badge = s.ui("Badge", card, {"anchor": (0, 1), "pos": (74, -72), "size": (104, 104)},
                 image(BLUE, "Circle"))
    s.ui("Bolt", badge, stretch(18), image(YELLOW, sprite="bolt.png"))
    s.ui("Name", card, {"anchor": (0, 1), "pos": (310, -58), "size": (300, 60)},
         text("SPEED", 48, NAVY, align="MiddleLeft"))
    # What one more level adds to the pace.
    gain = s.ui("PaceStep", card, {"anchor": (0, 1), "pos": (408, -60), "size": (124, 58)}, pill(GREEN, 58))
    step = s.ui("PaceStepText", gain, stretch(), text("+5 %", 36, WHITE))
    level = s.ui("UpgradeLevel", card, {"anchor": (0, 1), "pos": (310, -108), "size": (300, 44)},
                 text("0/5", 38, "#8d99ae", align="MiddleLeft"))
    buy = s.ui("UpgradeButton", card, {"anchor": (0.5, 0), "pos": (0, 80), "size": (440, 120)},
               image("#00000000", "Rounded", 60, raycast=True))
    s.obj(buy)["components"].append(
        button(ref(buy, "Image"), "#00000000", [bind(ref(card, "UIUpgrade"), "Upgrade")],
               pressed="#00000030", disabled="#00000000"))
    can = s.ui("CanUpgrade", buy, stretch(), pill(GREEN, 120, _shadowOffset=[0, -8], _shadowBlur=0.0,
                                                     _shadowColor=GREEN_DARK))
    s.ui("Arrow", can, {"anchor": (0, 0.5), "pos": (62, 0), "size": (64, 64)}, image(WHITE, sprite="arrow_up.png"))
    gray = s.ui("BtnGray", buy, stretch(), pill(GREY, 120, _shadowOffset=[0, -8], _shadowBlur=0.0,
                                                   _shadowColor="#868e96"))
    s.ui("PriceCoin", buy, {"anchor": (0.5, 0.5), "pos": (-72, 0), "size": (78, 78)}, image(sprite="coin.png"))
    price = s.ui("Price", buy, {"anchor": (0.5, 0.5), "pos": (75, 0), "size": (180, 90)},
                 text("100", 58, WHITE, align="MiddleLeft", shadow=True))
    # Shown by the offer only once everything is bought; it covers the price from then on.
    most = s.ui("Max", card, {"anchor": (0.5, 0), "pos": (0, 80), "size": (440, 120)},
                pill(GOLD, 120, _shadowOffset=[0, -8], _shadowBlur=0.0, _shadowColor="#e09600"), active=False)
    s.ui("MaxText", most, stretch(), text("MAX", 60, WHITE, shadow=True))
    component = s.component(card, "UIUpgrade")
    component.update({"_listPrices": UPGRADE_PRICES, "_button": ref(buy), "_textCurUpgrade": ref(level),
                      "_objCanUpgrade": ref(can), "_btnGray": ref(gray), "_textPrice": ref(price),
                      "_objMax": ref(most), "_textPaceStep": ref(step)})
    return card


def skin_button(s, parent):
    skin = s.ui("SkinButton", parent, {"anchor": (0.5, 0), "pos": (280, 210), "size": (280, 290)},
                image(WHITE, "Rounded", 48, raycast=True, shadow=True), animator("skin_button"),
                {"type": "UIButtonSkin"})
    s.ui("Shirt", skin, {"anchor": (0.5, 1), "pos": (0, -120), "size": (150, 150)}, image(PURPLE, sprite="shirt.png"))
    s.ui("Label", skin, {"anchor": (0.5, 0), "pos": (0, 62), "size": (260, 70)}, text("SKINS", 50, NAVY))
    s.obj(skin)["components"].append(
        button(ref(skin, "Image"), WHITE, [bind(ref(skin, "UIButtonSkin"), "OnBtnClick")], pressed="#e6e6e6"))
    return skin


# ---- the skins shop ---------------------------------------------------------------------------------------------

def skin_picture(s, parent, skin, inset=0):
    """A skin's scooter and driver, its tinted layers in the skin's colours (the catalogue's first by default)."""
    layers = {}
    for name, sprite, colour in SKIN_PICTURE:
        tint = SKINS[skin][colour] if colour is not None else WHITE
        layers[name] = s.ui(name, parent, stretch(inset), image(tint, sprite=sprite))
    return layers


def price_tag(s, parent, name, colour, shadow, price, height=76, width=236, text_colour=WHITE):
    """A pill with a coin and a price."""
    tag = s.ui(name, parent, {"anchor": (0.5, 0), "pos": (0, 64), "size": (width, height)},
               pill(colour, height, _shadowOffset=[0, -6], _shadowBlur=0.0, _shadowColor=shadow))
    s.ui("Coin", tag, {"anchor": (0, 0.5), "pos": (44, 0), "size": (62, 62)}, image(sprite="coin.png"))
    label = s.ui("Price", tag, {"anchor": (0, 0), "anchor_max": (1, 1), "pos": (30, 0), "size": (-80, 0)},
                 text(str(price), 46, text_colour, shadow=True))
    return tag, label


def skin_card(s, content, strip, index):
    name, price = SKINS[index][0], SKINS[index][1]
    w, h = SKIN_CARD
    x = SKIN_STRIP_MARGIN + w / 2 + index * (w + SKIN_CARD_GAP)
    card = s.ui("SkinCard%d" % index, content, {"anchor": (0, 0.5), "pos": (x, 0), "size": (w, h)},
                image(WHITE, "Rounded", 44, raycast=True, shadow=True),
                {"type": "UISkinCard", "_groupScrollRect": ref(strip, "SelectionGroupScrollRect"),
                 "buttonIndex": index})
    # The look of the skin in use: a gold edge round a warmer card; drawn first, under the card's picture.
    selected = s.ui("Selected", card, stretch(-10), image(GOLD, "Rounded", 54), active=index == 0)
    s.ui("Inner", selected, stretch(16), image("#fff8e1", "Rounded", 42))
    backdrop = s.ui("Backdrop", card, {"anchor": (0.5, 1), "pos": (0, -130), "size": (240, 220)},
                    image("#eef0ff", "Rounded", 40))
    picture = skin_picture(s, backdrop, index, inset=-6)
    label = s.ui("Name", card, {"anchor": (0.5, 0), "pos": (0, 150), "size": (w - 20, 56)}, text(name, 40, NAVY))
    locked, locked_price = price_tag(s, card, "Locked", GREEN, GREEN_DARK, price)
    dear, dear_price = price_tag(s, card, "TooDear", GREY, "#868e96", price, text_colour="#f1f3f5")
    lock = s.ui("Lock", dear, {"anchor": (0.5, 1), "pos": (98, 210), "size": (76, 76)},
                image(PINK, "Circle", _outlineWidth=5.0, _outlineColor=WHITE))
    s.ui("Icon", lock, stretch(16), image(WHITE, sprite="lock.png"))
    owned = s.ui("Owned", card, {"anchor": (0.5, 0), "pos": (0, 64), "size": (236, 76)},
                 pill(BLUE, 76, _shadowOffset=[0, -6], _shadowBlur=0.0, _shadowColor="#0b6583"))
    s.ui("Label", owned, stretch(), text("OWNED", 42, WHITE, shadow=True))
    in_use = s.ui("InUse", selected, {"anchor": (0.5, 0), "pos": (0, 74), "size": (236, 76)},
                  pill(GOLD, 76, _shadowOffset=[0, -6], _shadowBlur=0.0, _shadowColor="#e09600"))
    s.ui("Check", in_use, {"anchor": (0, 0.5), "pos": (42, 0), "size": (50, 50)}, image(WHITE, sprite="check.png"))
    s.ui("Label", in_use, {"anchor": (0, 0), "anchor_max": (1, 1), "pos": (26, 0), "size": (-70, 0)},
         text("IN USE", 40, WHITE, shadow=True))
    for look, on in ((locked, index != 0), (dear, False), (owned, False)):
        if not on:
            s.obj(look)["active"] = False
    s.component(card, "UISkinCard").update({
        "_pictureDeck": ref(picture["Deck"], "Image"), "_pictureTrim": ref(picture["Trim"], "Image"),
        "_pictureSuit": ref(picture["Suit"], "Image"), "_textName": ref(label), "_objLocked": ref(locked),
        "_textPrice": ref(locked_price), "_objTooDear": ref(dear), "_textPriceTooDear": ref(dear_price),
        "_objOwned": ref(owned), "_objSelected": ref(selected)})
    return card


def shop_button(s, parent, name, colour, shadow, active=True):
    look = s.ui(name, parent, stretch(), pill(colour, 170, _shadowOffset=[0, -12], _shadowBlur=0.0,
                                              _shadowColor=shadow), active=active)
    return look


def skin_shop(s, parent):
    """A sheet up from the bottom over a dimmed start screen: the skin in focus, the strip of cards, the buy
    button; the close button at the sheet's top corner."""
    shop = s.ui("SkinShop", parent, stretch(), {"type": "UISkinShop"}, active=False)
    s.ui("Dim", shop, stretch(), image("#1d1b4cd0", raycast=True))
    # Its lower corners lie below the screen's edge.
    sheet = s.ui("Sheet", shop, {"anchor": (0, 0), "anchor_max": (1, 0), "pivot": (0.5, 0), "pos": (0, -80),
                                 "size": (0, 1560)}, image("#f6f4ff", "Rounded", 72, raycast=True, shadow=True))
    ribbon = s.ui("Ribbon", sheet, {"anchor": (0.5, 1), "pos": (0, 0), "size": (520, 132)},
                  pill(PURPLE, 132, shadow=True, _outlineWidth=7.0, _outlineColor=WHITE))
    s.ui("Shirt", ribbon, {"anchor": (0, 0.5), "pos": (92, 0), "size": (84, 84)}, image(WHITE, sprite="shirt.png"))
    s.ui("Title", ribbon, {"anchor": (0, 0), "anchor_max": (1, 1), "pos": (40, 0), "size": (-100, 0)},
         text("SKINS", 80, WHITE, shadow=True))
    close = s.ui("SkinShopClose", sheet, {"anchor": (1, 1), "pos": (-92, -10), "size": (116, 116)},
                 image(PINK, "Circle", raycast=True, shadow=True, _outlineWidth=6.0, _outlineColor=WHITE))
    s.ui("Cross", close, stretch(30), image(WHITE, sprite="cross.png"))
    s.obj(close)["components"].append(
        button(ref(close, "Image"), PINK, [bind(ref(shop, "UISkinShop"), "Close")], pressed="#d43d62"))

    # The skin in focus, big.
    stage = s.ui("Preview", sheet, {"anchor": (0.5, 1), "pos": (0, -350), "size": (900, 480)},
                 image(WHITE, "Rounded", 60, shadow=True))
    s.ui("Glow", stage, {"pos": (0, 40), "size": (380, 380)}, image("#ece8ff", "Circle"))
    s.ui("Rays", stage, {"pos": (0, 40), "size": (470, 470)}, image("#ffe9a870", sprite="rays.png"),
         clip_player("RaysPulse"))
    picture = s.ui("Picture", stage, {"pos": (0, 40), "size": (360, 360)})
    layers = skin_picture(s, picture, 0)
    name = s.ui("SkinName", stage, {"anchor": (0.5, 0), "pos": (0, 52), "size": (860, 80)},
                text(SKINS[0][0], 64, NAVY))

    # The strip of cards: the whole sheet's width is its window, so cards slide in and out at the screen's edges.
    # The kit holds the strip's content at its parent's middle height, so the strip keeps a middle pivot.
    strip = s.ui("Strip", sheet, {"anchor": (0, 1), "anchor_max": (1, 1), "pos": (0, -870), "size": (0, 480)},
                 {"type": "SelectionGroupScrollRect", "scrollThreshold": 20.0})
    viewport = s.ui("Viewport", strip, stretch())
    width = 2 * SKIN_STRIP_MARGIN + len(SKINS) * SKIN_CARD[0] + (len(SKINS) - 1) * SKIN_CARD_GAP
    content = s.ui("Content", strip, {"anchor": (0, 0), "anchor_max": (0, 1), "pos": (width / 2, 0),
                                      "size": (width, 0)}, image("#00000000", raycast=True))
    component = s.component(strip, "SelectionGroupScrollRect")
    component["content"] = ref(content, "RectTransform")
    component["viewport"] = ref(viewport, "RectTransform")
    cards = [skin_card(s, content, strip, i) for i in range(len(SKINS))]

    # One button for the skin in focus: buy it, too dear, or already in use.
    buy = s.ui("SkinBuyButton", sheet, {"anchor": (0.5, 0), "pos": (0, 300), "size": (640, 170)},
               image("#00000000", "Rounded", 85, raycast=True))
    s.obj(buy)["components"].append(button(ref(buy, "Image"), "#00000000", [bind(ref(shop, "UISkinShop"), "Buy")],
                                           pressed="#00000030", disabled="#00000000"))
    can = shop_button(s, buy, "BuyLook", GREEN, GREEN_DARK, active=False)
    s.ui("Label", can, {"anchor": (0, 0.5), "pos": (170, 0), "size": (220, 100)}, text("BUY", 72, WHITE, shadow=True))
    s.ui("Coin", can, {"anchor": (0.5, 0.5), "pos": (40, 0), "size": (86, 86)}, image(sprite="coin.png"))
    buy_price = s.ui("Price", can, {"anchor": (0.5, 0.5), "pos": (180, 0), "size": (190, 100)},
                     text("0", 64, WHITE, align="MiddleLeft", shadow=True))
    dear = shop_button(s, buy, "TooDearLook", GREY, "#868e96", active=False)
    s.ui("Lock", dear, {"anchor": (0, 0.5), "pos": (110, 0), "size": (76, 76)}, image(WHITE, sprite="lock.png"))
    s.ui("Coin", dear, {"anchor": (0.5, 0.5), "pos": (-30, 0), "size": (86, 86)}, image(sprite="coin.png"))
    dear_price = s.ui("Price", dear, {"anchor": (0.5, 0.5), "pos": (110, 0), "size": (190, 100)},
                      text("0", 64, "#f1f3f5", align="MiddleLeft", shadow=True))
    s.ui("Hint", dear, {"anchor": (0.5, 0), "pos": (0, -44), "size": (640, 50)},
         text("win more coins to buy it", 38, "#8d99ae"))
    in_use = shop_button(s, buy, "InUseLook", GOLD, "#e09600")
    s.ui("Check", in_use, {"anchor": (0, 0.5), "pos": (150, 0), "size": (80, 80)}, image(WHITE, sprite="check.png"))
    s.ui("Label", in_use, {"anchor": (0, 0), "anchor_max": (1, 1), "pos": (40, 0), "size": (-120, 0)},
         text("IN USE", 72, WHITE, shadow=True))

    s.component(shop, "UISkinShop").update({
        "_cards": [ref(c, "UISkinCard") for c in cards], "_scroll": ref(strip, "SelectionGroupScrollRect"),
        "_previewDeck": ref(layers["Deck"], "Image"), "_previewTrim": ref(layers["Trim"], "Image"),
        "_previewSuit": ref(layers["Suit"], "Image"), "_textPreviewName": ref(name),
        "_buyButton": ref(buy, "Button"), "_objBuy": ref(can), "_textBuyPrice": ref(buy_price),
        "_objTooDear": ref(dear), "_textTooDearPrice": ref(dear_price), "_objInUse": ref(in_use)})
    return shop


def win_screen(s, parent, mgr):
    view = s.ui("WinView", parent, stretch(), {"type": "UIWinScreen", "_coinsSpeeds": [1100, 1500]})
    s.ui("Dim", view, stretch(), image("#1d1b4ccc", raycast=True))
    panel = s.ui("Panel", view, stretch(), {"type": "CanvasGroup"}, animator("show_panel"))
    title = level_title(s, panel, "WinLevelTitle", (0, 700), 80, anchor=(0.5, 0.5))
    s.ui("Completed", panel, {"pos": (0, 590), "size": (1000, 150)},
         text("COMPLETED!", 118, YELLOW, outline=7.0, shadow=True))
    s.ui("Rays", panel, {"pos": (0, 210), "size": (980, 980)}, image("#fff3b070", sprite="rays.png"),
         clip_player("RaysPulse"))
    s.ui("Trophy", panel, {"pos": (0, 210), "size": (430, 430)}, image(sprite="trophy.png", shadow=False))
    award = s.ui("Award", panel, {"pos": (0, -150), "size": (520, 160)}, pill("#22223bd9", 160,
                                                                         _outlineWidth=6.0, _outlineColor=YELLOW))
    s.ui("AwardCoin", award, {"anchor": (0, 0.5), "pos": (96, 0), "size": (130, 130)}, image(sprite="coin.png"))
    amount = s.ui("AwardText", award, {"anchor": (0, 0), "anchor_max": (1, 1), "pos": (60, 0), "size": (-150, 0)},
                  text("x50", 96, WHITE, shadow=True))
    collect = s.ui("ContinueButton", view, {"pos": (0, -500), "size": (600, 170)},
                   pill(GREEN, 170, raycast=True, _shadowOffset=[0, -12], _shadowBlur=0.0, _shadowColor=GREEN_DARK),
                   {"type": "CanvasGroup"}, animator("show_panel"), active=False)
    s.obj(collect)["components"].append(
        button(ref(collect, "Image"), GREEN, [bind(mgr, "OnEndScreenBtnClick", True)], pressed="#05b888"))
    s.ui("Label", collect, stretch(), text("COLLECT", 72, WHITE, shadow=True))
    s.component(view, "UIWinScreen").update({
        "_animator": ref(panel, "Animator"), "_btnCollect": ref(collect),
        "_coinPrefab": {"template": "templates/ui/fly_coin.json"}, "_textCoins": ref(amount)})
    return view, title, (0, -150)


def lose_screen(s, parent, mgr):
    view = s.ui("LoseView", parent, stretch(), {"type": "UILoseScreen"}, active=False)
    # The panel's animation holds it clear while the scooter blows apart, then fades the dim in under the card.
    fade = s.ui("Panel", view, stretch(), {"type": "CanvasGroup"}, animator("show_lose"))
    s.ui("Dim", fade, stretch(), image("#1d1b4ccc", raycast=True))
    panel = s.ui("Card", fade, stretch())
    title = level_title(s, panel, "LoseLevelTitle", (0, 700), 80, anchor=(0.5, 0.5))
    s.ui("Failed", panel, {"pos": (0, 590), "size": (1000, 150)}, text("FAILED", 118, PINK, outline=7.0,
                                                                         outline_color=WHITE, shadow=True))
    mark = s.ui("Mark", panel, {"pos": (0, 200), "size": (360, 360)},
                image(PINK, "Circle", shadow=True, _outlineWidth=14.0, _outlineColor=WHITE))
    s.ui("Cross", mark, stretch(70), image(WHITE, sprite="cross.png"))
    s.ui("Tip", panel, {"pos": (0, -120), "size": (900, 130)},
         text("Mind the walls and keep your riders on board!", 46, WHITE, _wrap=True))
    # Named as the win screen's button: whichever end screen is up, its button is the one to tap.
    retry = s.ui("ContinueButton", panel, {"pos": (0, -500), "size": (600, 170)},
                 pill(GOLD, 170, raycast=True, _shadowOffset=[0, -12], _shadowBlur=0.0, _shadowColor="#e09600"))
    s.obj(retry)["components"].append(
        button(ref(retry, "Image"), GOLD, [bind(mgr, "OnEndScreenBtnClick", False)], pressed="#e8a500"))
    s.ui("Icon", retry, {"anchor": (0, 0.5), "pos": (100, 0), "size": (88, 88)}, image(WHITE, sprite="retry.png"))
    s.ui("Label", retry, {"anchor": (0, 0), "anchor_max": (1, 1), "pos": (44, 0), "size": (-120, 0)},
         text("TRY AGAIN", 64, WHITE, shadow=True))
    s.component(view, "UILoseScreen")["_animator"] = ref(fade, "Animator")
    return view, title


def fly_coin_template():
    s = Scene()
    s.add("FlyCoin", layer="UI", components=[rect(size=(104, 104)), image(sprite="coin.png")])
    return {"objects": s.objects}


# ---- the boot scene ---------------------------------------------------------------------------------------------

def boot_scene():
    s = Scene()
    s.add("AppManager", components=[
        {"type": "AppManager", "_targetFramerate": 60, "_gameEntrySceneName": "Game", "_loadingScreenTime": 1.0},
        {"type": "CustomAttribution"}])
    s.add("Camera", tag="MainCamera", position=[0, 1, -10], components=[{"type": "Camera", "_fieldOfView": 60.0}])
    s.add("RenderSettings", components=[
        {"type": "RenderSettings", "_skyTop": "#5fa8ff", "_skyBottom": "#cfe8ff", "_fog": False}])
    canvas = s.add("LoadingCanvas", layer="UI", components=[
        {"type": "Canvas", "_referenceResolution": [1080, 1920], "_matchWidthOrHeight": 0.5}])
    screen = s.ui("LoadingScreen", canvas, stretch(), {"type": "UILoadingScreen"})
    s.ui("Background", screen, stretch(), image("#4cc9f0"))
    # Soft blobs behind the logo, so the screen is not one flat colour.
    for name, pos, size, colour in [("BlobTop", (760, 1640), 760, "#ffffff22"), ("BlobLow", (220, 380), 900,
                                                                                         "#3a86ff33"),
                                    ("BlobMid", (900, 700), 420, "#ffffff18")]:
        s.ui(name, screen, {"anchor": (0, 0), "pos": pos, "size": (size, size)}, image(colour, "Circle"))
    logo = s.ui("Logo", screen, {"pos": (0, 220), "size": (420, 420)},
                image(PINK, "Circle", shadow=True, _outlineWidth=16.0, _outlineColor=WHITE),
                animator("show_logo"))
    s.ui("Emblem", logo, stretch(60), image(WHITE, sprite="scooter.png"))
    s.ui("Title", screen, {"pos": (0, -110), "size": (1000, 200)},
         text("HOP ON", 150, WHITE, outline=9.0, shadow=True))
    s.ui("Tagline", screen, {"pos": (0, -230), "size": (1000, 80)},
         text("pick them up, ride them home", 46, "#ffffffe0"))
    dots = s.ui("Loading", screen, {"anchor": (0.5, 0), "pos": (0, 260), "size": (220, 100)},
                clip_player("LoadingDots"))
    for i in range(3):
        s.ui("Dot%d" % i, dots, {"anchor": (0.5, 0.5), "pos": (-70 + i * 70, 0), "size": (44, 44)},
             image(WHITE, "Circle", shadow=True))
    s.component(screen, "UILoadingScreen")["_logoAnimator"] = ref(logo, "Animator")
    return s.objects


def main():
    assets = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets"))
    game_path = os.path.join(assets, "scenes", "game.json")
    with open(game_path) as f:
        current = f.read()
    objects, verbatim = game_scene(current)
    write_scene(game_path, objects, verbatim)
    write_scene(os.path.join(assets, "scenes", "boot.json"), boot_scene())
    write_json(os.path.join(assets, "templates", "ui", "fly_coin.json"), fly_coin_template())
    clips = os.path.join(assets, "animation", "clips", "ui")
    write_json(os.path.join(clips, "TapPulse.json"), pulse_clip("TapPulse", 1.1, 1.06))
    write_json(os.path.join(clips, "UniquePulse.json"), pulse_clip("UniquePulse", 0.9, 1.12))
    write_json(os.path.join(clips, "RaysPulse.json"), pulse_clip("RaysPulse", 2.4, 1.08))
    write_json(os.path.join(clips, "LoadingDots.json"), loading_dots_clip())
    write_json(os.path.join(clips, "HandSwipe.json"), hand_swipe_clip())
    for path in ("scenes/game.json", "scenes/boot.json", "templates/ui/fly_coin.json"):
        print("wrote", os.path.join("assets", path))


if __name__ == "__main__":
    main()
