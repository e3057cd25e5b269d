"""The game's levels: three tutorials, then the regular levels that repeat in a cycle.

Each layout is read by level_writer.build. Distances are along the track from the scooter's start (z) and across
it (x, the road runs from -3 to 3; people in three lanes at -1.8, 0 and 1.8). A scooter that cannot extend
carries four riders behind the driver; one that can carries twenty; one that grapples hangs the rest behind.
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
    "forest": dict(road=("#6b705c", "#757a66"), edge="#3a5a40", side="#588157", rail="#ffffff", post="#e9c46a",
                   ramp="#dda15e", sky=("#48cae4", "#d8f3dc"), ambient=("#d8f3dc", "#588157"),
                   props=["pine", "tree", "flower"], props_colours=["#344e41", "#3a5a40", "#a3b18a", "#ffb4a2"]),
}

L, C, R = -1.8, 0.0, 1.8


def people(z, x, n):
    return ("people", z, x, n)


def gate(z, left, right):
    return ("gate", z, left, right)


TUTORIALS = [
    # Steering and picking people up: lines of people in the three lanes, nothing else.
    dict(file="tutorial_01", name="Tutorial01", theme="meadow", length=70.0, track=[
        people(10, C, 2), people(22, L, 2), people(34, R, 2), people(48, C, 3),
    ]),
    # Gates: pick the better side. Both are kind; one is kinder.
    dict(file="tutorial_02", name="Tutorial02", theme="beach", length=80.0, extend=True, track=[
        people(10, C, 2),
        gate(24, ("Plus", 2), ("Plus", 5)),
        people(38, L, 2), people(38, R, 2),
        gate(56, ("Multiply", 2), ("Plus", 3)),
    ]),
    # Obstacles, nitro and a jump: a cone to steer round, a nitro pad, a jump pad over a gap.
    dict(file="tutorial_03", name="Tutorial03", theme="candy", length=92.0, track=[
        people(8, C, 3),
        ("obstacle", 22, L, "cone"), ("obstacle", 22, R, "cone"),
        ("nitro", 34, C),
        people(42, L, 2),
        ("jump", 58, 6.0),
        people(70, C, 2),
        ("obstacle", 80, R, "barrier"),
    ]),
]

LEVELS = [
    dict(file="level_01", name="Level01", theme="meadow", length=100.0, track=[
        people(10, L, 2), people(20, R, 2),
        ("obstacle", 32, C, "cone"),
        gate(44, ("Plus", 2), ("Minus", 1)),
        people(56, C, 3),
        ("obstacle", 70, L - 0.2, "barrier"), ("obstacle", 70, R, "cone"),
        people(80, L, 2),
    ]),
    dict(file="level_02", name="Level02", theme="desert", length=110.0, track=[
        people(10, C, 1),
        gate(22, ("Plus", 2), ("Multiply", 2)),
        ("obstacle", 34, L - 0.2, "barrier"), ("obstacle", 34, R + 0.2, "barrier"),
        ("nitro", 46, C),
        people(54, R, 2),
        gate(70, ("Minus", 2), ("Divide", 2)),
        people(82, L, 3),
        ("obstacle", 96, C, "low_wall"),
    ]),
    dict(file="level_03", name="Level03", theme="beach", length=120.0, track=[
        people(10, R, 2), people(18, L, 2),
        ("obstacle", 30, C, "low_wall"),
        ("jump", 46, 6.0),
        people(56, C, 3),
        gate(72, ("Multiply", 2), ("Plus", 1)),
        ("obstacle", 86, L, "cone"), ("obstacle", 86, C, "cone"),
        people(96, R, 2),
        ("nitro", 106, L),
    ]),
    dict(file="level_04", name="Level04", theme="autumn", length=130.0, track=[
        people(10, C, 2),
        ("ramp", 22, 20.0, 1.2, 10.0, "down"),
        people(34, L, 2), people(34, R, 2),
        gate(78, ("Divide", 2), ("Minus", 1)),
        people(88, C, 3),
        ("obstacle", 100, R + 0.2, "barrier"), ("obstacle", 100, L, "low_wall"),
        people(108, L, 3),
        ("obstacle", 120, C, "cone"),
    ]),
    # From here the scooter extends into its side and extended layers.
    dict(file="level_05", name="Level05", theme="city", length=140.0, extend=True, track=[
        people(10, L, 3), people(10, R, 3),
        gate(28, ("Plus", 4), ("Multiply", 2)),
        ("wall", 42, L),
        people(48, R, 3),
        gate(64, ("Multiply", 2), ("Plus", 6)),
        ("obstacle", 80, C, "barrier"),
        ("nitro", 90, L),
        ("wall", 104, R),
        people(110, L, 3),
        gate(124, ("Minus", 3), ("Divide", 2)),
    ]),
    dict(file="level_06", name="Level06", theme="snow", length=150.0, extend=True, track=[
        people(10, C, 3),
        gate(24, ("Multiply", 3), ("Plus", 5)),
        ("obstacle", 38, L, "cone"), ("obstacle", 38, R, "cone"),
        ("jump", 54, 6.0),
        people(64, L, 3), people(64, R, 3),
        gate(82, ("Plus", 3), ("Multiply", 2)),
        ("wall", 98, L),
        ("obstacle", 112, R, "low_wall"),
        ("nitro", 120, L),
        gate(132, ("Minus", 4), ("Divide", 3)),
    ]),
    dict(file="level_07", name="Level07", theme="candy", length=160.0, extend=True, track=[
        people(10, R, 3),
        ("ramp", 22, 20.0, 1.2, 10.0, "jump"),
        people(34, C, 3),
        gate(74, ("Plus", 4), ("Multiply", 2)),
        ("obstacle", 86, L - 0.2, "barrier"), ("obstacle", 86, R, "cone"),
        ("jump", 102, 6.0),
        people(112, L, 3),
        ("wall", 126, R),
        gate(138, ("Multiply", 2), ("Minus", 5)),
        ("obstacle", 150, C, "low_wall"),
    ]),
    dict(file="level_08", name="Level08", theme="farm", length=170.0, extend=True, track=[
        people(10, L, 2), people(10, R, 2),
        gate(24, ("Plus", 3), ("Multiply", 2)),
        people(36, C, 3),
        gate(50, ("Minus", 2), ("Divide", 2)),
        ("nitro", 62, R),
        ("obstacle", 72, L, "low_wall"), ("obstacle", 72, R, "low_wall"),
        gate(88, ("Multiply", 3), ("Plus", 8)),
        ("wall", 104, L),
        people(112, R, 3),
        ("jump", 130, 6.0),
        gate(148, ("Plus", 2), ("Minus", 3)),
        ("obstacle", 160, C, "cone"),
    ]),
    dict(file="level_09", name="Level09", theme="industrial", length=180.0, extend=True, track=[
        people(10, C, 4),
        ("obstacle", 26, L - 0.2, "barrier"), ("obstacle", 26, R + 0.2, "barrier"),
        gate(40, ("Multiply", 2), ("Plus", 3)),
        ("wall", 54, R),
        ("obstacle", 62, L, "cone"),
        people(70, R, 3),
        ("ramp", 78, 20.0, 1.2, 8.0, "down"),
        gate(102, ("Divide", 2), ("Minus", 4)),
        ("wall", 134, L),
        people(140, R, 3),
        ("nitro", 150, C),
        gate(160, ("Plus", 5), ("Multiply", 2)),
        ("obstacle", 172, C, "low_wall"),
    ]),
    # From here a full scooter hangs its extra riders behind it: jumps and hits shake them off.
    dict(file="level_10", name="Level10", theme="neon", length=150.0, grapple=True, track=[
        people(10, C, 4),
        gate(26, ("Plus", 3), ("Minus", 1)),
        people(38, L, 2), people(38, R, 2),
        ("jump", 56, 6.0),
        gate(72, ("Multiply", 2), ("Plus", 2)),
        ("wall", 86, R),
        people(94, L, 3),
        gate(112, ("Plus", 4), ("Divide", 2)),
        ("nitro", 126, C),
    ]),
    dict(file="level_11", name="Level11", theme="volcano", length=160.0, grapple=True, track=[
        people(10, L, 3), people(10, R, 2),
        ("wall", 28, L),
        gate(40, ("Plus", 3), ("Multiply", 2)),
        ("obstacle", 54, R, "cone"),
        people(62, L, 3),
        ("jump", 80, 6.0),
        people(90, C, 3),
        gate(106, ("Minus", 2), ("Divide", 2)),
        ("wall", 120, R),
        gate(134, ("Plus", 5), ("Plus", 2)),
    ]),
    dict(file="level_12", name="Level12", theme="forest", length=200.0, extend=True, track=[
        people(10, C, 3), people(16, L, 2),
        gate(28, ("Plus", 4), ("Multiply", 2)),
        ("obstacle", 42, L - 0.2, "barrier"), ("obstacle", 42, R, "low_wall"),
        ("ramp", 52, 20.0, 1.2, 8.0, "jump"),
        people(62, C, 3),
        people(96, C, 3),
        ("jump", 114, 6.0),
        gate(128, ("Multiply", 3), ("Plus", 6)),
        ("wall", 140, L),
        ("obstacle", 148, R, "cone"),
        people(154, L, 3),
        gate(168, ("Minus", 5), ("Divide", 2)),
        ("nitro", 178, C),
        ("wall", 188, R),
    ]),
]
