#!/usr/bin/env python3
"""Expands the level sources in assets/level-sources/ into the game's template JSON.

    tools/levelgen.py [--out DIR] [--sources DIR]

writes DIR/Templates/*.json (the shared objects: soldier, house, loot, effects) and
DIR/Levels/Level{n}.json (one per source "level{n}.txt"). DIR defaults to assets/. The source
form is described in assets/level-sources/README.md. A source that is wrong stops the tool with one
line naming the file, the line and the reason, and nothing is written.
"""

import argparse
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TILE = 4.0  # world units per map cell
SEA_MARGIN = 4  # cells of open sea drawn around the map
FIGHT_TOOLS = ("Hand", "Sword", "Sword2", "Sword3")
SIDES = {"Up": (0, -1), "Down": (0, 1), "Left": (-1, 0), "Right": (1, 0)}  # (col, row) steps
GROUND = {".": "sand", ",": "grass", "b": "blue", "@": "blue"}

# Colours of the low-poly world. Ours are a saturated blue, theirs a saturated red; the ground
# (sand, grass, our pale territory, a turquoise sea) stays light so fighters stand out on it.
BLUE = [0.08, 0.36, 1.0, 1]
BLUE_DARK = [0.05, 0.2, 0.7, 1]
LEADER = [0.02, 0.13, 0.55, 1]  # the leader's own deeper shade
RED = [0.92, 0.16, 0.12, 1]
RED_DARK = [0.62, 0.1, 0.08, 1]
WALL = [0.96, 0.93, 0.86, 1]
STONE = [0.55, 0.56, 0.6, 1]
GOLD = [1.0, 0.8, 0.15, 1]
SEA = [0.1, 0.6, 0.7, 1]
LABEL_BACK = [0.08, 0.1, 0.16, 1]
TILE_COLOURS = {
    "sand": ([0.93, 0.82, 0.55, 1], [0.89, 0.77, 0.5, 1]),
    "grass": ([0.45, 0.78, 0.35, 1], [0.4, 0.72, 0.31, 1]),
    "blue": ([0.72, 0.84, 0.98, 1], [0.66, 0.79, 0.95, 1]),
}
SEIZED_TILE = [0.72, 0.84, 0.98, 1]
SEIZED_BORDER = [0.42, 0.6, 0.92, 1]


class SourceError(Exception):
    pass


# --- building blocks ------------------------------------------------------------------------


def obj(name, ident=None, tag=None, layer=None, active=True, pos=None, rot=None, scale=None,
        components=(), children=()):
    node = {"name": name}
    if ident:
        node["id"] = ident
    if tag:
        node["tag"] = tag
    if layer:
        node["layer"] = layer
    if not active:
        node["active"] = False
    transform = {}
    if pos is not None:
        transform["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        transform["rotation"] = rot
    if scale is not None:
        transform["scale"] = scale
    if transform:
        node["transform"] = transform
    if components:
        node["components"] = list(components)
    if children:
        node["children"] = list(children)
    return node


def comp(type_name, **fields):
    node = {"type": type_name}
    if fields:
        node["fields"] = fields
    return node


def nested(template, ident=None, **overrides):
    node = {"template": template}
    if ident:
        node["id"] = ident
    if overrides:
        node["overrides"] = overrides
    return node


def material(colour, shading="Lit"):
    return {"color": colour, "shading": shading}


def mesh(name, primitive, colour, pos=None, scale=None, rot=None, shading="Lit", ident=None,
         layer=None):
    return obj(name, ident=ident, layer=layer, pos=pos, rot=rot, scale=scale,
               components=[comp("MeshRenderer", primitive=primitive,
                                material=material(colour, shading))])


# Physics bodies: one place for the collider and body field names.
FREEZE_ROTATION = 112  # the rigid body's rotation freeze flags, all three axes
def body(mass=1.0, drag=0.0, gravity=True, kinematic=False):
    return comp("Rigidbody", mass=mass, drag=drag, useGravity=gravity, isKinematic=kinematic,
                constraints=FREEZE_ROTATION)


def box_collider(size, center=(0, 0, 0), trigger=False):
    return comp("BoxCollider", center=list(center), size=list(size), isTrigger=trigger)


def sphere_collider(radius, center=(0, 0, 0), trigger=False):
    return comp("SphereCollider", center=list(center), radius=radius, isTrigger=trigger)


def capsule_collider(radius, height, center, trigger=False):
    return comp("CapsuleCollider", center=list(center), radius=radius, height=height,
                isTrigger=trigger)


# --- stickmen -------------------------------------------------------------------------------

HIP_HEIGHT = 0.8  # the animator keeps the hips at this height above the feet
LEG_TOP = 0.05  # where the legs hang from, above the hips


def limb(name, x, y, length, width, colour):
    return obj(name, pos=[x, y, 0], children=[
        mesh("Mesh", "Capsule", colour, pos=[0, -length, 0], scale=[width, length, width])])


def figure(colour, sword=None, size=1.0, band=None):
    """The rig the stickman animator drives: Hips with Head, Arm.L/R and Leg.L/R. `sword` is
    the sword object carried in the right hand, if any. Limbs are thick enough to read at phone
    size. A `size` above 1 scales the body up from the hips (the animator moves the hips, never
    scales them) with the legs shortened to keep the feet on the ground; `band` is the colour
    of a band round the head."""
    leg = ((HIP_HEIGHT + LEG_TOP) / size + LEG_TOP) / 2
    arm_r = limb("Arm.R", 0.19, 0.62, 0.25, 0.15, colour)
    if sword:
        arm_r["children"].append(sword)
    head = [mesh("Mesh", "Sphere", colour, scale=[0.42, 0.42, 0.42])]
    if band:
        head.append(mesh("Band", "Cylinder", band, pos=[0, 0.06, 0], scale=[0.45, 0.06, 0.45]))
    hips = obj("Hips", pos=[0, HIP_HEIGHT, 0], children=[
        mesh("Mesh", "Capsule", colour, pos=[0, 0.38, 0], scale=[0.3, 0.32, 0.3]),
        obj("Head", pos=[0, 0.92, 0], children=head),
        limb("Arm.L", -0.19, 0.62, 0.25, 0.15, colour),
        arm_r,
        limb("Leg.L", -0.1, LEG_TOP, leg, 0.16, colour),
        limb("Leg.R", 0.1, LEG_TOP, leg, 0.16, colour),
    ])
    if size != 1.0:
        hips["transform"]["scale"] = [size, size, size]
    return hips


def sword_visual(colour=(0.85, 0.85, 0.9, 1)):
    return mesh("Blade", "Box", list(colour), pos=[0, 0, 0.35], scale=[0.04, 0.07, 0.75])


def plain_sword():
    return obj("Sword", pos=[0, -0.5, 0], children=[sword_visual()])


def animator():
    return comp("Animator", controller="Stickman")


BAR_BACK = [0.12, 0.12, 0.14, 1]


def world_bar(name, colour, width, height, depth=0.03, pos=None, rot=None, components=()):
    """A fill bar of meshes: a darker back and, in front, the object "Fill" anchored at the
    bar's left end, whose local X scale is the share filled (its mesh spans the full width at
    scale 1). The bar lies in its XY plane, seen from its -Z side."""
    rim = height * 0.25
    return obj(name, pos=pos, rot=rot, components=components, children=[
        mesh("Back", "Box", BAR_BACK, scale=[width + rim, height + rim, depth], shading="Flat"),
        obj("Fill", pos=[-width / 2, 0, -depth], children=[
            mesh("Mesh", "Box", colour, pos=[width / 2, 0, 0], scale=[width, height, depth],
                 shading="Flat")]),
    ])


def healthbar(owner, colour, height=2.5):
    """A bar over the head, turned square to the camera; HealthbarScript shows "Bar" from the
    first hit and sets the fill of "Bar/Fill". Wide and tall enough to read over a crowd."""
    bar = owner + "/Healthbar"
    return obj("Healthbar", pos=[0, height, 0], components=[
        comp("HealthbarScript", fightScript=owner, healthbar=bar + "/Bar/Fill",
             healthbarCanvas=bar + "/Bar")], children=[
        world_bar("Bar", colour, 1.4, 0.26, components=[comp("FaceCamera")])])


def label(name, text, pos, size, back):
    """A counter over a house: white text on a dark plate, turned square to the camera. The
    plate lies just behind the text and is sized for `text`; counters grow by a digit at most."""
    width = size * (0.62 * max(len(text), 2) + 0.5)
    return obj(name, pos=pos, components=[
        comp("TextMesh", text=text, characterSize=size, color=[1, 1, 1, 1], anchor="MiddleCenter"),
        comp("FaceCamera")], children=[
        mesh("Plate", "Box", back, pos=[0, 0, 0.06], scale=[width, size * 1.25, 0.04],
             shading="Flat")])


# Fighters move by setting their position; the physics only answers their contacts and the
# sword's knock-back. The leader's strong drag on them too lets a shove die out within a step or
# two instead of sliding them on over the ground and into the sea; their mass (as the leader's)
# keeps the sword's knock-back (force 1200, fading over 0.3 s) to about a unit.
FIGHTER_MASS = 2
# The defenders pressing on him in a crowd must not shove him off the island: they give way to
# him, not he to them.
LEADER_MASS = 10


def fighter_body(reach):
    """The body every fighter has: a rigid body, a solid capsule and a trigger sphere for reach."""
    return [comp("Rigidbody", mass=FIGHTER_MASS, drag=120, horizontalDragOnly=True,
                 useGravity=True, isKinematic=False, constraints=FREEZE_ROTATION),
            capsule_collider(0.3, 1.8, [0, 0.9, 0]),
            sphere_collider(reach, [0, 0.9, 0], trigger=True)]


def blood():
    return nested("Templates/Blood", name="Blood", active=False)


# --- shared templates -----------------------------------------------------------------------


def soldier_template():
    return obj("Soldier", ident="soldier", tag="Soldier", layer="Army", components=[
        comp("SoldierMovement"),
        comp("SoldierCollisions"),
        comp("FightScript", fightTool="Hand", maxHealth=1, hitPower=1,
             bloodParticle="soldier/Blood"),
        comp("StickmanAnimations"),
        animator(),
        *fighter_body(0.6),
    ], children=[figure(BLUE), blood()])


def stone_visual(scale=0.3):
    return mesh("Mesh", "Box", STONE, scale=[scale, scale * 0.8, scale], rot=[0, 20, 0])


def loot_template(kind):
    coin = kind == "Coin"
    visual = (mesh("Mesh", "Cylinder", GOLD, rot=[90, 0, 0], scale=[0.4, 0.06, 0.4])
              if coin else stone_visual())
    return obj(kind, tag=kind, layer="Effects", components=[
        comp("CoinMovement", collectableObject=kind),
        # Heavy enough that the burst's force sends it a few units, not out of sight.
        body(mass=25 if coin else 4, drag=0.5),
        sphere_collider(0.2) if coin else box_collider([0.3, 0.25, 0.3]),
    ], children=[visual])


def exit_spots():
    """Five waiting spots in front of the house (laid out facing Up, turned by the house)."""
    spots = []
    for i, (x, z) in enumerate([(-1.6, 3.2), (0, 3.2), (1.6, 3.2), (-0.8, 4.6), (0.8, 4.6)]):
        spots.append(obj(f"Spot {i + 1}", pos=[x, 0, z]))
    return obj("Exit Group", pos=[0, 0, 0], children=spots)


def border_outline(name, colour, half_x, z0, z1, y=0.04, width=0.12):
    """A flat rectangular outline from z0 to z1, half_x wide each way."""
    mid, depth = (z0 + z1) / 2, z1 - z0
    return obj(name, children=[
        mesh("Left", "Box", colour, pos=[-half_x, y, mid], scale=[width, 0.04, depth]),
        mesh("Right", "Box", colour, pos=[half_x, y, mid], scale=[width, 0.04, depth]),
        mesh("Near", "Box", colour, pos=[0, y, z0], scale=[half_x * 2, 0.04, width]),
        mesh("Far", "Box", colour, pos=[0, y, z1], scale=[half_x * 2, 0.04, width]),
    ])


def house_building(name, wall, roof, door, components=()):
    return obj(name, components=components, children=[
        mesh("Walls", "Box", wall, pos=[0, 1.0, 0], scale=[2.4, 2.0, 2.4]),
        mesh("Roof", "Box", roof, pos=[0, 2.35, 0], scale=[2.7, 0.7, 2.7]),
        mesh("Door", "Box", door, pos=[0, 0.6, 1.21], scale=[0.7, 1.2, 0.05]),
    ])


def house_template():
    return obj("House", ident="house", tag="House", layer="Houses", components=[
        comp("HouseScript", soldierExitPos="Up",
             exitSoldierPoses=[f"house/Exit Group/Spot {i}" for i in range(1, 6)],
             firstExitPos="house/First Exit", soldierTemplate="Templates/Soldier",
             soldierNumText="house/Label", flag="house/Flag", parent=None,
             soldierPlaceBorder="house/Waiting Area", middlePoint="house/Middle",
             exitSoldierPosGp="house/Exit Group"),
        box_collider([3.2, 2.5, 3.2], [0, 1.25, 0], trigger=True),
    ], children=[
        house_building("Building", WALL, BLUE, BLUE_DARK),
        obj("Flag", pos=[0.9, 2.7, 0.9], children=[
            mesh("Pole", "Cylinder", WALL, pos=[0, 0.6, 0], scale=[0.06, 1.2, 0.06]),
            mesh("Cloth", "Box", BLUE, pos=[0.35, 1.0, 0], scale=[0.7, 0.45, 0.04])]),
        label("Label", "0/5", [0, 3.9, 0], 1.1, BLUE_DARK),
        obj("Middle"),
        obj("First Exit", pos=[0, 0, 1.8]),
        exit_spots(),
        border_outline("Waiting Area", BLUE, 2.5, 2.3, 5.5),
    ])


def wreckage_template():
    return obj("Wreckage", children=[
        mesh("Rubble 1", "Box", STONE, pos=[-0.6, 0.25, 0.3], scale=[1.0, 0.5, 0.8], rot=[0, 15, 0]),
        mesh("Rubble 2", "Box", [0.5, 0.4, 0.32, 1], pos=[0.5, 0.2, -0.4], scale=[1.2, 0.4, 0.7],
             rot=[0, -25, 0]),
        mesh("Rubble 3", "Box", STONE, pos=[0.2, 0.5, 0.5], scale=[0.6, 0.4, 0.6], rot=[20, 40, 0]),
        mesh("Beam", "Box", [0.55, 0.38, 0.25, 1], pos=[0, 0.3, 0], scale=[2.2, 0.15, 0.2],
             rot=[0, 35, 10]),
    ])


def particles(name, colour, end_colour, **settings):
    return obj(name, layer="Effects", components=[
        comp("ParticleSystem", startColor=colour, endColor=end_colour, **settings)])


# Effects burst for their short duration: an emission rate of 0 would show nothing at all.
def blood_template():
    return particles("Blood", [0.85, 0.05, 0.05, 1], [0.5, 0, 0, 0], emissionRate=90,
                     maxParticles=24, startLifetime=0.6, startSpeed=3, startSize=0.16,
                     gravityModifier=1, shapeRadius=0.2, playOnAwake=True, looping=False,
                     duration=0.2)


def splash_template():
    return particles("Splash", [1, 1, 1, 1], [0.7, 0.9, 1, 0], emissionRate=320,
                     maxParticles=100, startLifetime=1.0, startSpeed=9, startSize=0.7,
                     gravityModifier=1.3, shapeRadius=0.8, playOnAwake=True, looping=False,
                     duration=0.3)


def death_puff_template():
    """What a fighter leaves as he falls: a puff of white smoke that rises and fades."""
    return particles("DeathPuff", [1, 1, 1, 0.95], [0.75, 0.8, 0.9, 0], emissionRate=260,
                     maxParticles=50, startLifetime=0.7, startSpeed=4.5, startSize=0.4,
                     gravityModifier=-0.2, shapeRadius=0.4, playOnAwake=True, looping=False,
                     duration=0.2)


GEM = [0.3, 0.85, 1.0, 1]
KEY = [1.0, 0.78, 0.2, 1]


def prop_template(kind, model, effect_colour):
    """A pickup the leader collects by walking into it: a trigger, the "Model" and the burst
    shown when it is picked up ("CollectEffect")."""
    effect = particles("CollectEffect", effect_colour, effect_colour[:3] + [0], emissionRate=80,
                       maxParticles=16, startLifetime=0.5, startSpeed=3, startSize=0.18,
                       gravityModifier=0.5, shapeRadius=0.3, playOnAwake=True, looping=False,
                       duration=0.2)
    effect["active"] = False
    return obj(kind, layer="Effects", components=[
        comp(f"{kind}Controller"),
        sphere_collider(0.8, [0, 0.8, 0], trigger=True),
        body(kinematic=True, gravity=False),
    ], children=[model, effect])


def gem_template():
    return prop_template("Gem", obj("Model", pos=[0, 1.0, 0], rot=[0, 45, 0], scale=[1.8, 1.8, 1.8], children=[
        mesh("Crown", "Cylinder", GEM, pos=[0, 0.12, 0], scale=[0.55, 0.1, 0.55]),
        mesh("Point", "Sphere", GEM, pos=[0, -0.12, 0], scale=[0.5, 0.45, 0.5])]), GEM)


def key_template():
    return prop_template("Key", obj("Model", pos=[0, 1.0, 0], scale=[2, 2, 2], children=[
        mesh("Bow", "Cylinder", KEY, rot=[90, 0, 0], pos=[0, 0.3, 0], scale=[0.36, 0.06, 0.36]),
        mesh("Shaft", "Box", KEY, pos=[0, -0.1, 0], scale=[0.1, 0.6, 0.1]),
        mesh("Bit", "Box", KEY, pos=[0.12, -0.3, 0], scale=[0.18, 0.1, 0.1])]), KEY)


def shared_templates():
    return {
        "Gem": gem_template(),
        "Key": key_template(),
        "Soldier": soldier_template(),
        "SoldierPos": obj("Soldier Pos", tag="SoldierPos"),
        "PosGroup": obj("Pos Group"),
        # Fills its cell of the stack; the pack it sits in squashes it to a slab.
        "StackedStone": obj("Stacked Stone", layer="Effects", children=[
            mesh("Mesh", "Box", STONE, scale=[0.32, 0.3, 0.32])]),
        "FlyingStone": obj("Flying Stone", layer="Effects", components=[
            comp("CoinMovement", collectableObject="Stone"), body(mass=0.2, gravity=False)],
            children=[stone_visual()]),
        "Coin": loot_template("Coin"),
        "Stone": loot_template("Stone"),
        "House": house_template(),
        "Wreckage": wreckage_template(),
        "Blood": blood_template(),
        "Splash": splash_template(),
        "DeathPuff": death_puff_template(),
    }


# --- level sources --------------------------------------------------------------------------


def parse_attrs(tokens, where):
    attrs = {}
    for token in tokens:
        key, eq, value = token.partition("=")
        if not eq:
            attrs[key] = True
        else:
            attrs[key] = value
        if not key:
            raise SourceError(f"{where}: bad attribute {token!r}")
    return attrs


def take_int(attrs, key, default, where, low=0):
    value = attrs.pop(key, default)
    try:
        number = int(value)
    except (TypeError, ValueError):
        raise SourceError(f"{where}: {key} must be a whole number, not {value!r}") from None
    if number < low:
        raise SourceError(f"{where}: {key} must be at least {low}")
    return number


def take_choice(attrs, key, default, choices, where):
    value = attrs.pop(key, default)
    if value not in choices:
        raise SourceError(f"{where}: {key} must be one of {', '.join(choices)}, not {value!r}")
    return value


def parse_level(path):
    name = os.path.basename(path)
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    level = {"file": name, "map": [], "houses": [], "pads": [], "enemies": [], "leader": {},
             "props": []}
    in_map = False
    for number, raw in enumerate(lines, 1):
        where = f"{name}:{number}"
        line = raw.split("#", 1)[0].rstrip()
        if in_map:
            if line.strip() == "end":
                in_map = False
            elif line.strip():
                level["map"].append((line.strip(), where))
            continue
        if not line.strip():
            continue
        word, *rest = line.split()
        if word == "map":
            in_map = True
            continue
        attrs = parse_attrs(rest, where)
        if word == "leader":
            level["leader"] = {
                "stones": take_int(attrs, "stones", 20, where),
                "health": take_int(attrs, "health", 10, where, 1),
            }
        elif word in PROPS:
            level["props"].append(parse_prop(word, attrs, where))
        elif word in ("house", "pad", "enemy"):
            level[{"house": "houses", "pad": "pads", "enemy": "enemies"}[word]].append(
                parse_placed(word, attrs, where))
        else:
            raise SourceError(f"{where}: unknown line {word!r}")
        if attrs:
            raise SourceError(f"{where}: unknown attribute {sorted(attrs)[0]!r}")
    if in_map:
        raise SourceError(f"{name}: map without end")
    return level


PROPS = {"gem": "Gem", "key": "Key"}  # source word: template


def parse_prop(word, attrs, where):
    """`gem at=C,R` or `key at=C,R`: a pickup standing on a ground tile, beside or among the
    other objects (it takes no tile of its own)."""
    cell = attrs.pop("at", None)
    match = re.fullmatch(r"(\d+),(\d+)", cell) if isinstance(cell, str) else None
    if not match:
        raise SourceError(f"{where}: {word} needs at=COL,ROW")
    return {"template": PROPS[word], "col": int(match[1]), "row": int(match[2]), "where": where}


def parse_placed(word, attrs, where):
    cell = attrs.pop("at", None)
    match = re.fullmatch(r"(\d+),(\d+)", cell) if isinstance(cell, str) else None
    if not match:
        raise SourceError(f"{where}: {word} needs at=COL,ROW")
    placed = {"col": int(match[1]), "row": int(match[2]), "where": where,
              "exit": take_choice(attrs, "exit", "Up", tuple(SIDES), where)}
    if word == "pad":
        placed["price"] = take_int(attrs, "price", 10, where, 1)
    if word == "enemy":
        placed.update(
            defenders=take_int(attrs, "defenders", 1, where, 1),
            health=take_int(attrs, "health", 1, where, 1),
            hit=take_int(attrs, "hit", 1, where, 1),
            tool=take_choice(attrs, "tool", "Hand", FIGHT_TOOLS, where),
            coins=take_int(attrs, "coins", 1, where),
            stones=take_int(attrs, "stones", 1, where),
            building=take_int(attrs, "building", 10, where, 1),
            rubble=take_int(attrs, "rubble", 2, where),
        )
        placed["bar"] = bool(attrs.pop("bar", placed["health"] > 1))
    return placed


def check_layout(level):
    name = level["file"]
    grid = [row for row, _ in level["map"]]
    if not grid:
        raise SourceError(f"{name}: no map")
    width = max(len(row) for row in grid)
    grid = [row.ljust(width, "~") for row in grid]
    starts = []
    for r, (row, where) in enumerate(level["map"]):
        for c, ch in enumerate(row):
            if ch not in GROUND and ch != "~":
                raise SourceError(f"{where}: unknown map character {ch!r}")
            if ch == "@":
                starts.append((c, r))
    if len(starts) != 1:
        raise SourceError(f"{name}: the map needs exactly one @ (the leader's start)")

    def ground(c, r):
        return 0 <= r < len(grid) and 0 <= c < width and grid[r][c] != "~"

    taken = {starts[0]: "the leader's start"}
    for kind in ("houses", "pads", "enemies"):
        for placed in level[kind]:
            cell, where = (placed["col"], placed["row"]), placed["where"]
            if not ground(*cell):
                raise SourceError(f"{where}: cell {cell[0]},{cell[1]} is not ground")
            if cell in taken:
                raise SourceError(f"{where}: cell {cell[0]},{cell[1]} is already {taken[cell]}")
            taken[cell] = "taken"
            dc, dr = SIDES[placed["exit"]]
            if not ground(cell[0] + dc, cell[1] + dr):
                raise SourceError(f"{where}: the {placed['exit']} side opens onto the sea")
    for prop in level["props"]:
        if not ground(prop["col"], prop["row"]):
            raise SourceError(f"{prop['where']}: cell {prop['col']},{prop['row']} is not ground")
    if not level["enemies"]:
        raise SourceError(f"{name}: a level needs at least one enemy house")
    reachable = reachable_ground(grid, starts[0])
    for kind in ("houses", "pads", "enemies"):
        for placed in level[kind]:
            if (placed["col"], placed["row"]) not in reachable:
                raise SourceError(f"{placed['where']}: cell {placed['col']},{placed['row']} cannot "
                                  "be reached over the ground from the leader's start")
    return grid, starts[0]


def reachable_ground(grid, start):
    """The ground cells the leader can walk to from his start (no diagonal steps)."""
    seen, todo = {start}, [start]
    while todo:
        c, r = todo.pop()
        for dc, dr in SIDES.values():
            cell = (c + dc, r + dr)
            if (cell not in seen and 0 <= cell[1] < len(grid) and 0 <= cell[0] < len(grid[0])
                    and grid[cell[1]][cell[0]] != "~"):
                seen.add(cell)
                todo.append(cell)
    return seen


# --- level objects --------------------------------------------------------------------------


class Placer:
    """Grid cells to world positions: the leader's start cell is the origin, the map's top row
    is the far side (+Z)."""

    def __init__(self, start):
        self.start = start

    def __call__(self, col, row, y=0.0):
        return [(col - self.start[0]) * TILE, y, (self.start[1] - row) * TILE]


def ground_tiles(grid, place):
    tiles = []
    for r, row in enumerate(grid):
        for c, ch in enumerate(row):
            if ch == "~":
                continue
            kind = GROUND[ch]
            colour = TILE_COLOURS[kind][(r + c) % 2]
            tiles.append(obj(f"Tile {c},{r}", layer="Ground", pos=place(c, r, -0.5),
                             scale=[TILE, 1, TILE], components=[
                                 comp("MeshRenderer", primitive="Box", material=material(colour)),
                                 box_collider([1, 1, 1])]))
    return obj("Ground", children=tiles)


def sea(grid, place):
    rows, cols = len(grid), len(grid[0])
    lo, hi = place(-SEA_MARGIN, rows - 1 + SEA_MARGIN), place(cols - 1 + SEA_MARGIN, -SEA_MARGIN)
    centre = [(lo[0] + hi[0]) / 2, -0.8, (lo[2] + hi[2]) / 2]
    width, depth = hi[0] - lo[0] + TILE, hi[2] - lo[2] + TILE
    # The volume lies below the ground tiles: a faller splashes in at its top and dies leaving
    # through its bottom.
    return obj("Sea", tag="Water", layer="Water", pos=centre, components=[
        comp("MeshRenderer", primitive="None", material=material(SEA)),
        comp("SeaSurface", width=width, depth=depth),
        comp("RippleDeformer", Frequency=0.55, Phaze=0, PeakMultiplier=0.16, AnimatePhaze=True,
             AnimationSpeed=1.6),
        box_collider([width, 6, depth], [0, -3.6, 0], trigger=True),
        body(kinematic=True, gravity=False),
        comp("Water", splashEffect="Templates/Splash"),
    ])


LEADER_SIZE = 1.2  # a little larger than his soldiers


def leader(level):
    stats = {"stones": 20, "health": 10, **level["leader"]}
    sword = obj("Sword", pos=[0, -0.5, 0], layer="Characters", components=[
        comp("SwordScript", fightScript="player", player="player"),
        box_collider([0.3, 0.3, 1.1], [0, 0, 0.45], trigger=True),
        body(kinematic=True, gravity=False),
    ], children=[
        sword_visual(),
        obj("Trail", pos=[0, 0, 0.7], components=[
            comp("TrailRenderer", time=0.2, startWidth=0.25, endWidth=0,
                 startColor=[1, 1, 1, 0.8], endColor=[1, 1, 1, 0], emitting=False)]),
    ])
    death = obj("Death", layer="Characters", active=False, components=[
        comp("StickmanAnimations"), animator()],
        children=[figure(LEADER, size=LEADER_SIZE, band=GOLD)])
    return obj("Player", ident="player", tag="Player", layer="Characters", components=[
        comp("PlayerMovement", runSpeed=17),
        comp("PlayerCollisions"),
        comp("FightScript", fightTool="Sword", maxHealth=stats["health"], hitPower=1,
             haveHealthBar=True, sword="player/Hips/Arm.R/Sword",
             swordTrail="player/Hips/Arm.R/Sword/Trail", healthbarScript="player/Healthbar",
             deathPlayer="player/Death", bloodParticle="player/Blood", parent="level"),
        comp("StickmanAnimations"),
        animator(),
        comp("FollowedMatrix", player="player", soldierPosTemplate="Templates/SoldierPos",
             posGroupTemplate="Templates/PosGroup"),
        comp("StackStones", stonePos="player/Stone Pack/Stone Pos",
             stoneTemplate="Templates/StackedStone", player="player/Stone Pack",
             firstStonesNum=stats["stones"]),
        comp("ResourcesManager"),
        comp("TileSeizer", houseTemplate="Templates/House", wreckageTemplate="Templates/Wreckage",
             blueTileMaterial=material(SEIZED_TILE), blueBorderTileMaterial=material(SEIZED_BORDER),
             parent="level"),
        # The joystick adds speed x step x 50 = 17 units/s every 0.02 s step; the drag takes
        # v / (1 + drag x 0.02) per step, so the run settles at 17 / (drag x 0.02): 7 units/s.
        # The drag holds the run only: he falls at gravity's pace.
        comp("Rigidbody", mass=LEADER_MASS, drag=120, horizontalDragOnly=True, useGravity=True,
             isKinematic=False, constraints=FREEZE_ROTATION),
        # The solid body reaches up over the stone stack, where taken loot flies to (4 above
        # his feet), so loot is counted when it arrives.
        capsule_collider(0.35, 4.6, [0, 2.3, 0]),
        sphere_collider(1.0, [0, 0.9, 0], trigger=True),
    ], children=[
        figure(LEADER, sword, size=LEADER_SIZE, band=GOLD),
        # A gold disc under his feet finds him in a crowd of his own soldiers.
        mesh("Ground Ring", "Cylinder", GOLD, pos=[0, 0.03, 0], scale=[1.5, 0.02, 1.5],
             shading="Flat"),
        # The stones stack in a pack squashed to slabs, low on his back, so that even a big
        # stack leaves his head and shoulders in the camera's view.
        obj("Stone Pack", pos=[0, 0.25, -0.3], scale=[0.45, 0.16, 0.5],
            children=[obj("Stone Pos", pos=[-0.35, 0, 0])]),
        healthbar("player", [0.3, 0.85, 0.35, 1], height=3.0),
        blood(),
        death,
    ])


def follow_range():
    return obj("Follow Range", layer="Sensors", components=[
        comp("StopFollowerScript", player="player"),
        capsule_collider(12, 30, [0, 0, 0], trigger=True),
        body(kinematic=True, gravity=False),
    ])


def friendly_house(ident, placed, pos, active=True):
    overrides = {"name": "House", "transform": {"position": pos},
                 "fields": {"HouseScript.soldierExitPos": placed["exit"],
                            "HouseScript.followedMatrix": "player", "HouseScript.parent": "level"}}
    if not active:
        overrides["active"] = False
        overrides["transform"] = {"position": [0, 0, 0]}
    return nested("Templates/House", ident, **overrides)


def pad(ident, placed, pos):
    # The pad's progress: a frame round the plate and a green sheet inside it that spreads
    # from the left as stones are paid; "Canvas" goes away with the purchase.
    canvas = obj("Canvas", children=[
        border_outline("Ring Back", WALL, 1.55, -1.55, 1.55, y=0.1, width=0.16),
        obj("Ring", pos=[-1.4, 0.08, 0], children=[
            mesh("Mesh", "Box", [0.3, 0.85, 0.35, 1], pos=[1.4, 0, 0], scale=[2.8, 0.04, 2.8])]),
    ])
    return obj("Pad", ident=ident, pos=pos, components=[
        comp("BuyNewBuilding", greenBorder=f"{ident}/Canvas/Ring", canvas=f"{ident}/Canvas",
             wreckage=f"{ident}/Wreckage", building=f"{ident}/House", parent="level",
             middlePoint=f"{ident}/Middle", priceTex=f"{ident}/Price",
             stackStones="player", stoneTemplate="Templates/FlyingStone"),
        box_collider([3, 2, 3], [0, 1, 0], trigger=True),
    ], children=[
        mesh("Plate", "Box", [0.55, 0.62, 0.75, 1], pos=[0, 0.03, 0], scale=[3.2, 0.06, 3.2]),
        canvas,
        # The label must hold the price as a whole number: the pad reads it before its first frame.
        label("Price", str(placed["price"]), [0, 2.0, 0], 1.1, LABEL_BACK),
        obj("Middle"),
        nested("Templates/Wreckage", name="Wreckage"),
        friendly_house(None, placed, pos, active=False),
    ])


def defender(ident, placed, exit_pos):
    loot = [nested("Templates/Coin", f"{ident}_coin{i}", name="Coin", active=False)
            for i in range(placed["coins"])]
    loot += [nested("Templates/Stone", f"{ident}_stone{i}", name="Stone", active=False)
             for i in range(placed["stones"])]
    armed = placed["tool"] != "Hand"
    fight = dict(fightTool=placed["tool"], maxHealth=placed["health"], hitPower=placed["hit"],
                 coins=[node["id"] for node in loot], bloodParticle=f"{ident}/Blood",
                 parent="level")
    children = [figure(RED, plain_sword() if armed else None), blood(), *loot]
    if placed["bar"]:
        fight.update(haveHealthBar=True, healthbarScript=f"{ident}/Healthbar")
        children.append(healthbar(ident, [0.95, 0.3, 0.25, 1]))
    # Placed at the exit, active: its first step hides it there until the house sends it out.
    return obj("Defender", ident=ident, tag="Enemy", layer="Defenders", pos=exit_pos,
               rot=[0, 180, 0], components=[
                   comp("EnemyMovement", player="player"),
                   comp("EnemyCollisions"),
                   comp("FightScript", **fight),
                   comp("StickmanAnimations"),
                   animator(),
                   *fighter_body(0.6),
               ], children=children)


EXIT_ROTATIONS = {"Up": 0, "Right": 90, "Left": -90, "Down": 180}


def enemy_house(ident, placed, pos):
    angle = EXIT_ROTATIONS[placed["exit"]]
    dc, dr = SIDES[placed["exit"]]
    exit_world = [pos[0] + dc * 2.2, 0, pos[2] - dr * 2.2]
    defenders = [defender(f"{ident}_d{i}", placed, exit_world)
                 for i in range(placed["defenders"])]
    rubble = [nested("Templates/Stone", f"{ident}_rubble{i}", name="Stone", active=False,
                     transform={"position": [0.6 * i - 0.3, 2.2, 0]})
              for i in range(placed["rubble"])]
    half = TILE / 2 - 0.1
    borders = [mesh(name, "Box", RED_DARK, pos=p, scale=s) for name, p, s in (
        ("Border N", [0, 0.07, half], [TILE, 0.06, 0.2]),
        ("Border S", [0, 0.07, -half], [TILE, 0.06, 0.2]),
        ("Border E", [half, 0.07, 0], [0.2, 0.06, TILE]),
        ("Border W", [-half, 0.07, 0], [0.2, 0.06, TILE]))]
    house = obj("Enemy House", ident=ident, tag="EnemyHouse", layer="Houses", pos=pos, components=[
        comp("EnemyHouseScript", soldierExitPos=placed["exit"],
             enemySoldiers=[d["id"] for d in defenders], stones=[r["id"] for r in rubble],
             enemyNumText=f"{ident}/Label", player="player", middlePoint=f"{ident}/Middle",
             exitSoldierPos=f"{ident}/Exit", tileMesh=f"{ident}/Ground Tile",
             borderTileMesh=[f"{ident}/{b['name']}" for b in borders],
             maxHealth=placed["building"]),
        # The solid body is hacked at; the wider trigger is the door the leader walks into.
        box_collider([2.6, 3, 2.6], [0, 1.5, 0]),
        box_collider([5.5, 2.5, 5.5], [0, 1.25, 0], trigger=True),
    ], children=[
        house_building("Visual", [0.98, 0.85, 0.8, 1], RED, RED_DARK,
                       [comp("ObjShake", enemyHouseScript=ident)]),
        mesh("Ground Tile", "Box", [0.98, 0.74, 0.68, 1], pos=[0, 0.02, 0],
             scale=[TILE - 0.05, 0.04, TILE - 0.05]),
        *borders,
        label("Label", str(placed["defenders"]), [0, 3.4, 0], 1.1, RED_DARK),
        obj("Middle", pos=[0, 0, 0]),
        obj("Exit", pos=[0, 0, 2.2]),
        *rubble,
    ])
    # The visual faces its exit; the house's own turn only moves the exit point.
    house["children"][0]["transform"] = {"rotation": [0, angle, 0]}
    return [house, *defenders]


def level_json(number, level):
    grid, start = check_layout(level)
    place = Placer(start)
    children = [ground_tiles(grid, place), sea(grid, place), leader(level), follow_range()]
    for i, placed in enumerate(level["houses"]):
        children.append(friendly_house(f"house{i}", placed, place(placed["col"], placed["row"])))
    for i, placed in enumerate(level["pads"]):
        children.append(pad(f"pad{i}", placed, place(placed["col"], placed["row"])))
    for i, placed in enumerate(level["enemies"]):
        children.extend(enemy_house(f"enemy{i}", placed, place(placed["col"], placed["row"])))
    for i, prop in enumerate(level["props"]):
        children.append(nested(f"Templates/{prop['template']}", name=f"{prop['template']} {i}",
                               transform={"position": place(prop["col"], prop["row"])}))
    return obj(f"Level{number}", ident="level", children=children)


# --- output ---------------------------------------------------------------------------------


def render(node):
    return json.dumps(node, indent=1, separators=(",", ": ")) + "\n"


def build(sources):
    files = {f"Templates/{name}.json": render(node) for name, node in shared_templates().items()}
    found = {}
    for entry in sorted(os.listdir(sources)):
        match = re.fullmatch(r"level(\d+)\.txt", entry)
        if match:
            found[int(match[1])] = os.path.join(sources, entry)
    if not found:
        raise SourceError(f"{sources}: no level sources")
    numbers = sorted(found)
    if numbers != list(range(1, len(numbers) + 1)):
        missing = next(n for n in range(1, len(numbers) + 2) if n not in found)
        raise SourceError(f"{sources}: level{missing}.txt is missing; levels are numbered 1, 2, ...")
    for number in numbers:
        files[f"Levels/Level{number}.json"] = render(level_json(number, parse_level(found[number])))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "assets"))
    parser.add_argument("--sources", default=os.path.join(ROOT, "assets", "level-sources"))
    args = parser.parse_args()
    try:
        files = build(args.sources)
    except (SourceError, OSError) as error:
        print(f"levelgen: {error}", file=sys.stderr)
        return 1
    for relative, text in files.items():
        path = os.path.join(args.out, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    print(f"levelgen: wrote {len(files)} files to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
