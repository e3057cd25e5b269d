"""The game's levels: four tutorials, then the regular levels that repeat in a cycle, and the bonus level.

Each layout is read by level_writer.build. Distances are along the track from the scooter's start (z) and across
it (x, the road runs from -3 to 3; people in three lanes at -1.8, 0 and 1.8). A scooter that cannot extend
carries four riders behind the driver; one that can carries twenty; one that grapples hangs the rest behind.

Every regular level can be lost: a fatal wall stands where a careless line meets it (riding straight down the
middle, or holding the scooter against one side), and its best result needs steering. The built-in player's
results, and those of the careless lines, are in docs/levels.md.
"""

# Colours: road shades (two, alternating), road edge, ground beside the road, rails, rail posts, ramps, sky
# (top, horizon), ambient (sky, ground) and the props beside the track.
THEMES = {
    "meadow": dict(road=("#5c677d", "#646f86"), edge="#3d405b", side="#6ccf8e", rail="#ffffff", post="#ef476f",
                   ramp="#f4a261", sky=("#4ea8ff", "#d8f0ff"), ambient=("#bcd8ff", "#9bb77a"),
                   props=["tree", "flower"], props_colours=["#52b788", "#40916c", "#74c69d", "#ffd166", "#ef476f"]),
    "desert": dict(road=("#b08968", "#bc9a78"), edge="#7f5539", side="#f2cc8f", rail="#fefae0", post="#e76f51",
                   ramp="#e76f51", sky=("#ff9f1c", "#ffe8c2"), ambient=("#ffe0b0", "#d4a373"),
                   props=["cactus", "rock"], props_colours=["#2a9d8f", "#52b788", "#e09f3e"], rock="#e09f3e"),
    "beach": dict(road=("#8ecae6", "#9dd3ec"), edge="#219ebc", side="#ffe8a3", rail="#ffffff", post="#fb8500",
                  ramp="#fb8500", sky=("#00b4d8", "#caf0f8"), ambient=("#caf0f8", "#ffe8a3"),
                  props=["palm", "rock"], props_colours=["#2d6a4f", "#40916c", "#95d5b2"], water="#0077b6"),
    "autumn": dict(road=("#6d597a", "#776483"), edge="#355070", side="#e9c46a", rail="#ffffff", post="#b56576",
                   ramp="#e56b6f", sky=("#f9844a", "#ffe5d9"), ambient=("#ffd6c0", "#c9a227"),
                   props=["tree", "hay"], props_colours=["#f77f00", "#d62828", "#fcbf49", "#e76f51"]),
    "city": dict(road=("#495057", "#52595f"), edge="#212529", side="#adb5bd", rail="#ffd60a", post="#ffd60a",
                 ramp="#4cc9f0", sky=("#4895ef", "#e0f0ff"), ambient=("#cfe2ff", "#8d99ae"),
                 props=["building"], props_colours=["#f72585", "#4361ee", "#4cc9f0", "#ffd166", "#06d6a0"],
                 roof="#f8f9fa", window="#caf0f8"),
    "snow": dict(road=("#a9bcd0", "#b5c6d8"), edge="#58a4b0", side="#f8f9fa", rail="#e63946", post="#e63946",
                 ramp="#58a4b0", sky=("#90e0ef", "#f1faff"), ambient=("#eaf4ff", "#dde7f0"),
                 props=["pine", "snowman"], props_colours=["#2d6a4f", "#1b4332", "#40916c"], trunk="#6f4518"),
    "candy": dict(road=("#ffafcc", "#ffc2d8"), edge="#cdb4db", side="#bde0fe", rail="#ffffff", post="#ff006e",
                  ramp="#8338ec", sky=("#ff99c8", "#fcf6bd"), ambient=("#ffe5f1", "#d0f4de"),
                  props=["lollipop", "flower"], props_colours=["#ff006e", "#8338ec", "#3a86ff", "#ffbe0b"]),
    "farm": dict(road=("#8d6e63", "#97796d"), edge="#5d4037", side="#a7c957", rail="#ffffff", post="#bc4749",
                 ramp="#bc4749", sky=("#56cfe1", "#e0fbfc"), ambient=("#e0fbfc", "#a7c957"),
                 props=["hay", "tree"], props_colours=["#ffd166", "#e9c46a", "#6a994e", "#386641"]),
    "industrial": dict(road=("#5a5a66", "#64646f"), edge="#2b2d42", side="#8d99ae", rail="#ffb703", post="#fb8500",
                       ramp="#fb8500", sky=("#8ecae6", "#edf2f4"), ambient=("#e0e6ee", "#8d99ae"),
                       props=["crate"], props_colours=["#bc6c25", "#dda15e", "#606c38"], barrel="#219ebc"),
    "neon": dict(road=("#22223b", "#2a2a48"), edge="#4a4e69", side="#3c096c", rail="#f72585", post="#4cc9f0",
                 ramp="#7209b7", sky=("#10002b", "#7b2cbf"), ambient=("#9d8df1", "#5a189a"),
                 props=["neon", "building"], props_colours=["#f72585", "#4cc9f0", "#80ffdb", "#ffbe0b"],
                 roof="#4cc9f0", window="#f72585", water="#4cc9f0"),
    "volcano": dict(road=("#463f3a", "#4f4843"), edge="#1b1b1e", side="#6b705c", rail="#ff7b00", post="#ff4800",
                    ramp="#9d0208", sky=("#dc2f02", "#ffba08"), ambient=("#ffd6a5", "#6b705c"),
                    props=["rock"], props_colours=["#353535", "#5c5c5c", "#3d3d3d"], glow="#ff5400",
                    water="#ff5400"),
    # The bonus level's: a road paved in gold with stacks of coins beside it.
    "gold": dict(road=("#e9b949", "#f2c75c"), edge="#b8860b", side="#fff3b0", rail="#fff8dc", post="#d4a017",
                 ramp="#d4a017", sky=("#ffb703", "#fff5cc"), ambient=("#fff1c1", "#e9c46a"),
                 props=["coins", "coins", "lollipop"], props_colours=["#ffd60a", "#ffc300", "#ffea00"],
                 water="#ffd166"),
    "forest": dict(road=("#6b705c", "#757a66"), edge="#3a5a40", side="#588157", rail="#ffffff", post="#e9c46a",
                   ramp="#dda15e", sky=("#48cae4", "#d8f3dc"), ambient=("#d8f3dc", "#588157"),
                   props=["pine", "tree", "flower"], props_colours=["#344e41", "#3a5a40", "#a3b18a", "#ffb4a2"]),
}

L, C, R = -1.8, 0.0, 1.8
# Fatal walls are 2.4 wide. One in the middle leaves a narrow way past at either side; one set in from a side
# blocks that side and the middle; one at the very edge blocks only a scooter held against that side.
WALL_L, WALL_R = -1.5, 1.5
EDGE_L, EDGE_R = -2.2, 2.2


def people(z, x, n):
    return ("people", z, x, n)


def gate(z, left, right):
    return ("gate", z, left, right)


def wall(z, x):
    return ("wall", z, x)


def plus(n):
    return ("Plus", n)


def minus(n):
    return ("Minus", n)


def times(n):
    return ("Multiply", n)


def div(n):
    return ("Divide", n)


# One new thing each, in this order.
TUTORIALS = [
    # Steering to pick people up: one in the middle, the rest to the sides.
    dict(file="tutorial_01", name="Tutorial01", theme="meadow", length=70.0, track=[
        people(10, C, 1), people(22, L, 2), people(36, R, 2), people(50, L, 1),
    ]),
    # Gates: pick the better side. Both are kind; one is kinder.
    dict(file="tutorial_02", name="Tutorial02", theme="beach", length=80.0, extend=True, track=[
        people(10, C, 2),
        gate(24, plus(2), plus(5)),
        people(38, L, 2), people(38, R, 2),
        gate(56, times(2), plus(3)),
    ]),
    # Obstacles: cones and barriers knock the rearmost rider off; steer round them.
    dict(file="tutorial_03", name="Tutorial03", theme="candy", length=90.0, track=[
        people(8, C, 3),
        ("obstacle", 22, L, "cone"), ("obstacle", 22, R, "cone"),
        ("obstacle", 36, C, "barrier"),
        people(46, L, 1),
        ("obstacle", 58, L, "low_wall"),
        people(66, R, 2),
        ("obstacle", 78, R + 0.2, "barrier"),
    ]),
    # Nitro and jump pads: a pad speeds the scooter up, a jump pad throws it over a gap.
    dict(file="tutorial_04", name="Tutorial04", theme="desert", length=100.0, track=[
        people(8, C, 2),
        ("nitro", 20, C),
        people(30, L, 2),
        ("jump", 46, 6.0),
        people(58, R, 2),
        ("nitro", 70, R),
        ("jump", 84, 6.0),
    ]),
]

LEVELS = [
    # The first fatal wall: alone in the middle, with the riders to pick up leading round it.
    dict(file="level_01", name="Level01", theme="meadow", length=100.0, track=[
        people(10, R, 1),
        gate(24, plus(1), plus(2)),
        people(38, L, 1),
        wall(50, C),
        ("obstacle", 64, L - 0.2, "barrier"), ("obstacle", 64, R + 0.2, "barrier"),
        people(76, C, 1),
    ]),
    # The first unkind gate, beside a kind one while the scooter still has room.
    dict(file="level_02", name="Level02", theme="desert", length=110.0, track=[
        people(10, C, 1),
        gate(22, minus(1), plus(2)),
        ("obstacle", 34, L, "cone"), ("obstacle", 34, R, "cone"),
        ("nitro", 44, C),
        people(54, R, 1),
        wall(68, WALL_L),
        gate(80, minus(2), minus(1)),
        people(92, L, 1),
        ("obstacle", 102, C, "low_wall"),
    ]),
    # The first divide gate, halving two riders; a jump over water.
    dict(file="level_03", name="Level03", theme="beach", length=120.0, track=[
        people(10, R, 2),
        gate(22, div(2), plus(1)),
        people(34, L, 1),
        ("jump", 50, 6.0),
        wall(64, C),
        gate(80, minus(1), div(2)),
        people(92, R, 1),
        ("obstacle", 104, R, "cone"),
    ]),
    # A ramp to a deck with a multiply gate on it, then a wall to each side in turn.
    dict(file="level_04", name="Level04", theme="autumn", length=130.0, track=[
        people(10, C, 1),
        ("ramp", 22, 20.0, 1.2, 10.0, "down"),
        gate(46, times(2), minus(1)),
        people(80, L, 2),
        wall(92, WALL_R),
        ("obstacle", 104, L - 0.2, "barrier"),
        gate(114, minus(1), div(2)),
        people(124, R, 1),
    ]),
    # From here the scooter extends into its side and extended layers.
    dict(file="level_05", name="Level05", theme="city", length=140.0, extend=True, track=[
        people(10, L, 3), people(10, R, 3),
        gate(28, plus(4), times(2)),
        wall(42, C),
        people(48, R, 3),
        gate(64, times(2), plus(6)),
        ("obstacle", 80, C, "barrier"),
        ("nitro", 90, L),
        wall(104, WALL_R),
        people(110, L, 3),
        gate(124, minus(3), div(2)),
    ]),
    dict(file="level_06", name="Level06", theme="snow", length=150.0, extend=True, track=[
        people(10, C, 3),
        gate(24, times(3), plus(5)),
        ("obstacle", 38, L, "cone"), ("obstacle", 38, R, "cone"),
        ("jump", 54, 6.0),
        people(64, L, 3), people(64, R, 3),
        gate(82, plus(3), times(2)),
        wall(98, WALL_L),
        ("obstacle", 112, R, "low_wall"),
        ("nitro", 120, L),
        gate(132, minus(4), div(3)),
    ]),
    dict(file="level_07", name="Level07", theme="candy", length=160.0, extend=True, track=[
        people(10, R, 3),
        ("ramp", 22, 20.0, 1.2, 10.0, "jump"),
        people(34, C, 3),
        gate(74, plus(4), times(2)),
        ("obstacle", 86, L - 0.2, "barrier"), ("obstacle", 86, R, "cone"),
        ("jump", 102, 6.0),
        people(112, L, 3),
        wall(126, WALL_R),
        gate(138, times(2), minus(5)),
        wall(150, EDGE_L),
    ]),
    # From here a full scooter hangs its extra riders behind it. The first time, no jump shakes them off.
    dict(file="level_08", name="Level08", theme="neon", length=140.0, grapple=True, track=[
        people(10, C, 3),
        gate(24, plus(3), plus(1)),
        people(38, L, 2),
        wall(56, WALL_R),
        gate(72, plus(4), minus(2)),
        ("obstacle", 86, C, "cone"),
        people(96, L, 3),
        wall(110, EDGE_R),
        gate(122, plus(2), times(2)),
        wall(132, EDGE_L),
    ]),
    # Hanging riders again, and jumps and hits that shake them off.
    dict(file="level_09", name="Level09", theme="volcano", length=160.0, grapple=True, track=[
        people(10, L, 3), people(10, R, 2),
        wall(28, WALL_L),
        gate(40, plus(3), times(2)),
        ("obstacle", 54, R, "cone"),
        people(62, L, 3),
        ("jump", 80, 6.0),
        people(90, C, 3),
        gate(106, minus(2), div(2)),
        wall(120, WALL_R),
        gate(134, plus(5), plus(2)),
        wall(146, C),
    ]),
    dict(file="level_10", name="Level10", theme="farm", length=170.0, extend=True, track=[
        people(10, L, 2), people(10, R, 2),
        gate(24, plus(3), times(2)),
        people(36, C, 3),
        gate(50, minus(2), div(2)),
        ("nitro", 62, R),
        ("obstacle", 72, L, "low_wall"), ("obstacle", 72, R, "low_wall"),
        gate(88, times(3), plus(8)),
        wall(104, WALL_L),
        people(112, R, 3),
        ("jump", 130, 6.0),
        gate(148, plus(2), minus(3)),
        wall(160, C),
    ]),
    dict(file="level_11", name="Level11", theme="industrial", length=180.0, extend=True, track=[
        people(10, C, 4),
        ("obstacle", 26, L - 0.2, "barrier"), ("obstacle", 26, R + 0.2, "barrier"),
        gate(40, times(2), plus(3)),
        wall(54, WALL_R),
        ("obstacle", 62, L, "cone"),
        people(70, R, 3),
        ("ramp", 78, 20.0, 1.2, 8.0, "down"),
        gate(102, div(2), minus(4)),
        wall(116, EDGE_R),
        wall(134, WALL_L),
        people(140, R, 3),
        ("nitro", 150, C),
        gate(160, plus(5), times(2)),
        wall(172, C),
    ]),
    dict(file="level_12", name="Level12", theme="forest", length=200.0, extend=True, track=[
        people(10, C, 3), people(16, L, 2),
        gate(28, plus(4), times(2)),
        ("obstacle", 42, L - 0.2, "barrier"), ("obstacle", 42, R, "low_wall"),
        ("ramp", 52, 20.0, 1.2, 8.0, "jump"),
        people(62, C, 3),
        wall(80, C),
        people(96, C, 3),
        ("jump", 114, 6.0),
        gate(128, times(3), plus(6)),
        wall(140, WALL_L),
        ("obstacle", 148, R, "cone"),
        people(154, L, 3),
        gate(168, minus(5), div(2)),
        ("nitro", 178, C),
        wall(188, WALL_R),
    ]),
]

# The trophy road's last stop: a golden road full of riders and kind gates that pays three times the coins
# per rider. Nothing on it is fatal.
BONUS = dict(file="bonus", name="Bonus", theme="gold", length=150.0, extend=True, award=3, title="BONUS",
             track=[
    people(10, L, 2), people(10, R, 2),
    gate(24, plus(3), times(2)),
    people(38, C, 3),
    ("nitro", 50, C),
    gate(62, times(2), plus(4)),
    ("jump", 80, 6.0),
    people(92, L, 2), people(92, R, 2),
    ("obstacle", 106, C, "cone"),
    gate(118, plus(2), plus(1)),
])
