#!/usr/bin/env python3
"""Writes the models of the sample level's map effect elements and of the
cut-scene effects, each folder with the particle types of its nodes in its
model_particles.ini (all drawn from the sprite atlas bmp/FXSprites.alpha.tga):

- Models/Elements/<kind>/<kind>.m3d and Anm/Loop.m3d for the kinds
  FXLighting (three arc chains on a rack: links DF_Link_1A..1C, two close
  links 2A, 2B whose bolts end when the loop wraps, a lone link 3A),
  FXFireDrop, OrbitBoyaController, OrbitBoya0 and OrbitBoya1 (buoys with
  their light at DF_Light), MentalController0 (broken, smoking and
  flashing), MentalController1 (working), MentalController2 (idle),
  MentalControllerMainFX (the data-stream hub), ABFakeMeteors, ABFakeLimit
  and TempleYakuzzi (a temple pool);
- Models/GFX/Scenes/*.M3D: the carriers of the nine scene effects with
  their particle systems at Dummy01..Dummy03.

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_mapfx.py
"""
import math

from m3d_writer import AnimNode, Material, Node, Scene, Transform, anim_bytes
from make_models import box, mesh, save, write_model
from make_pooled_fx_data import ATLAS
from make_ship_look_data import save_text

ELEMENTS = "Models/Elements/"
SCENES = "Models/GFX/Scenes/"
LOOP_FRAMES = 25
ROOT = ["[MakeRootNode]", "Enable = SI"]


def particle_type(name, count, extra=""):
    """A particle type drawn from the effects' atlas: additive unless `extra`
    says "AdditiveAlpha = no" (each key once, as the reader takes the first)."""
    additive = "" if "AdditiveAlpha" in extra else "AdditiveAlpha = yes\n"
    return ("[%s]\nParticles = %d\nBirthRate = 0\nLifeTime = 0.2\nMultiSprite = yes\n"
            "Texture = %s\n%s%s\n" % (name, count, ATLAS, additive, extra))


def particles(kind):
    return ["[Particles]", "Type = %s" % kind]


def element(name, colour, parts, extra_nodes=(), root_props=()):
    """A model whose DC_Root carries the solid parts and the given nodes."""
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material(name, diffuse=colour, self_illum=0.3))
    s.nodes.append(Node("DC_Root", user_props=ROOT + list(root_props)))
    s.nodes.append(Node(name + "Body", parent="DC_Root", geometry=mesh(parts, material=0, color=colour)))
    s.nodes += list(extra_nodes)
    return s


def still_loop(name, nodes):
    """A loop that holds every node where the model has it."""
    frames = range(LOOP_FRAMES)
    anim = [AnimNode("DC_Root", positions=[(0, 0, 0) for _ in frames])]
    for node, pos in nodes:
        anim.append(AnimNode(node, parent="DC_Root", positions=[pos for _ in frames]))
    return anim_bytes(anim, 0, LOOP_FRAMES, 25, name.lower() + "_loop.max")


# -- the arcs ------------------------------------------------------------------

LINK_LOOK = ["[Lighting]", "GlowSizeMin = 40", "GlowSizeMax = 55", "PointSizeMin = 24", "PointSizeMax = 30",
             "GlowColor = 90 120 255 96", "PointColor = 150 170 255 0"]
CHAIN_LOOK = ["SizeMin = 18", "SizeMax = 26", "SizeVar = 6", "TensorMin = 120", "TensorMax = 260",
              "LifeTimeMin = 0.3", "LifeTimeMax = 0.6", "SleepTimeMin = 0.05", "SleepTimeMax = 0.15"]
LINKS = (("DF_Link_1A", (-70, 60, -30), CHAIN_LOOK), ("DF_Link_1B", (70, 60, -30), ()),
         ("DF_Link_1C", (0, 230, 30), ()),
         ("DF_Link_2A", (0, 120, 80), CHAIN_LOOK + ["AnmLoopReset = 1"]), ("DF_Link_2B", (0, 150, 80), ()),
         ("DF_Link_3A", (0, 20, 0), ()))


def lighting():
    rods = [box((x - 4, 0, z - 4), (x + 4, y, z + 4)) for _, (x, y, z), _ in LINKS]
    links = [Node(name, parent="DC_Root", transform=Transform(pos), user_props=LINK_LOOK + list(chain))
             for name, pos, chain in LINKS]
    return element("FXLighting", (0.35, 0.35, 0.45), [box((-90, 0, -50), (90, 8, 100))] + rods, links,
                   particles("FXMapArcGlow"))


def lighting_loop():
    """The links sway a little, so the arcs crawl."""
    frames = range(LOOP_FRAMES)
    anim = [AnimNode("DC_Root", positions=[(0, 0, 0) for _ in frames])]
    for k, (name, (x, y, z), _) in enumerate(LINKS):
        anim.append(AnimNode(name, parent="DC_Root", positions=[
            (x + 6 * math.sin(2 * math.pi * f / LOOP_FRAMES + k), y, z + 6 * math.cos(2 * math.pi * f / LOOP_FRAMES + k))
            for f in frames]))
    return anim_bytes(anim, 0, LOOP_FRAMES, 25, "fxlighting_loop.max")


# -- the other kinds -------------------------------------------------------------

def fire_drop():
    return element("FXFireDrop", (0.3, 0.15, 0.1), [box((-30, 240, -30), (30, 260, 30))], (),
                   particles("FXMapFireDrop") + ["[FXFireDrop]", "Scale = 0.4", "Size = 3", "Speed = 250", "Area = 80",
                                                 "Life = 1.2"])


def buoy(kind):
    light = Node("DF_Light", parent="DC_Root", user_props=particles("FXBuoyLight"))
    return element("OrbitBoya%d" % kind, (0.8, 0.6, 0.2), [box((-12, -200, -12), (12, 200, 12))], [light])


def mental(kind):
    colour = {0: (0.25, 0.2, 0.2), 1: (0.3, 0.35, 0.6), 2: (0.4, 0.4, 0.4)}[kind]
    parts = [box((-60, 0, -60), (60, 220, 60)), box((-20, 220, -20), (20, 300, 20))]
    nodes = []
    if kind == 0:
        nodes = [Node("DF_Smoke", parent="DC_Root", user_props=particles("FXMentalSmoke")),
                 Node("DF_Flash", parent="DC_Root", user_props=particles("FXMentalFlash")),
                 Node("DF_SmokeEmitter_01", parent="DC_Root", transform=Transform((0, 300, 0)),
                      user_props=["[SmokeEmitter]", "VelMin = -20 40 -20", "VelMax = 20 90 20",
                                  "AccMin = -5 20 -5", "AccMax = 5 60 5", "SizeIni = 20", "SizeEnd = 90"]),
                 Node("DF_FlashEmitter_01", parent="DC_Root", transform=Transform((60, 150, 0)),
                      user_props=["[FlashEmitter]", "SizeMin = 0.3", "SizeMax = 0.5"]),
                 Node("DF_FlashEmitter_02", parent="DC_Root", transform=Transform((-60, 100, 0)),
                      user_props=["[FlashEmitter]", "SizeMin = 0.3", "SizeMax = 0.5"])]
    return element("MentalController%d" % kind, colour, parts, nodes)


def mental_main():
    nodes = [Node("DF_DataFluid", parent="DC_Root", user_props=particles("FXMentalData")),
             Node("DF_TubeGlow", parent="DC_Root", user_props=particles("FXMentalTubeGlow"))]
    return element("MentalControllerMainFX", (0.2, 0.25, 0.5), [box((-150, 0, -150), (150, 350, 150))], nodes)


def meteors():
    nodes = [Node("Dummy01", parent="DC_Root", user_props=particles("FXMeteors")),
             Node("Dummy02", parent="DC_Root", user_props=particles("FXMeteors"))]
    return element("ABFakeMeteors", (0.2, 0.2, 0.2), [box((-1, -1, -1), (1, 1, 1))], nodes)


def limit():
    nodes = [Node("Dummy01", parent="DC_Root", user_props=particles("FXLimitGlow")),
             Node("Dummy02", parent="DC_Root", user_props=particles("FXLimitWall"))]
    return element("ABFakeLimit", (0.2, 0.2, 0.4), [box((-1, -1, -1), (1, 1, 1))], nodes)


def temple():
    """A square stone basin with dark brown water."""
    s = Scene(name="templeyakuzzi.max")
    s.materials.append(Material("Stone", diffuse=(0.55, 0.5, 0.42)))
    s.materials.append(Material("Water", diffuse=(0.25, 0.16, 0.08), self_illum=0.2))
    s.nodes.append(Node("DC_Root", user_props=ROOT))
    rim = [box((-120, 0, -120), (120, 40, -100)), box((-120, 0, 100), (120, 40, 120)),
           box((-120, 0, -100), (-100, 40, 100)), box((100, 0, -100), (120, 40, 100))]
    s.nodes.append(Node("Basin", parent="DC_Root", geometry=mesh(rim, material=0, color=(0.55, 0.5, 0.42))))
    s.nodes.append(Node("Water", parent="DC_Root",
                        geometry=mesh([box((-100, 0, -100), (100, 30, 100))], material=1, color=(0.25, 0.16, 0.08))))
    return s


ELEMENT_PARTICLES = {
    "FXLighting": particle_type("FXMapArcGlow", 40),
    "FXFireDrop": particle_type("FXMapFireDrop", 256, "ColorRamp = yes"),
    "OrbitBoya0": particle_type("FXBuoyLight", 2, "Local = yes"),
    "OrbitBoya1": particle_type("FXBuoyLight", 2, "Local = yes"),
    "MentalController0": (particle_type("FXMentalSmoke", 128, "AdditiveAlpha = no\nColorRamp = yes") +
                          particle_type("FXMentalFlash", 160, "ColorRamp = yes")),
    "MentalControllerMainFX": particle_type("FXMentalData", 225) + particle_type("FXMentalTubeGlow", 80),
    "ABFakeMeteors": particle_type("FXMeteors", 250, "AdditiveAlpha = no\nLocal = yes"),
    "ABFakeLimit": particle_type("FXLimitGlow", 20) + particle_type("FXLimitWall", 144),
}


def elements():
    models = {
        "FXLighting": lighting(),
        "FXFireDrop": fire_drop(),
        "OrbitBoyaController": element("OrbitBoyaController", (0.5, 0.5, 0.5), [box((-20, 0, -20), (20, 60, 20))]),
        "OrbitBoya0": buoy(0),
        "OrbitBoya1": buoy(1),
        "MentalController0": mental(0),
        "MentalController1": mental(1),
        "MentalController2": mental(2),
        "MentalControllerMainFX": mental_main(),
        "ABFakeMeteors": meteors(),
        "ABFakeLimit": limit(),
        "TempleYakuzzi": temple(),
    }
    for name, scene in models.items():
        write_model(ELEMENTS + "%s/%s.m3d" % (name, name), scene)
        if name == "FXLighting":
            save(ELEMENTS + "FXLighting/Anm/Loop.m3d", lighting_loop())
        else:
            save(ELEMENTS + "%s/Anm/Loop.m3d" % name, still_loop(name, []))
        if name in ELEMENT_PARTICLES:
            save_text(ELEMENTS + "%s/model_particles.ini" % name, ELEMENT_PARTICLES[name])


# -- the scene carriers -----------------------------------------------------------

SCENE_MODELS = (
    ("Decontamination", (("Dummy01", "FXSceneBolts", 160),)),
    ("Bishops", (("Dummy01", "FXSceneData", 128), ("Dummy02", "FXSceneGlow", 128))),
    ("BillArrives_A", (("Dummy01", "FXSceneSmoke", 256),)),
    ("Yakuzzi", (("Dummy01", "FXSceneVapour", 256),)),
    ("BeatPickus", (("Dummy01", "FXSceneSparks", 128), ("Dummy02", "FXSceneEmbers", 128),
                    ("Dummy03", "FXSceneDust", 256))),
    ("HumanCD", (("Dummy01", "FXSceneGlow", 128), ("Dummy03", "FXSceneGlare", 64))),
    ("EnterMatrix", (("Dummy01", "FXSceneBolts", 160),)),
    ("TheEndB", (("Dummy01", "FXSceneGlow", 128),)),
)


def scene_carrier(name, systems):
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material(name, diffuse=(0.5, 0.5, 0.5), self_illum=1.0))
    s.nodes.append(Node("DC_Root", user_props=ROOT))
    s.nodes.append(Node(name, parent="DC_Root", geometry=mesh([box((-1, -1, -1), (1, 1, 1))], material=0)))
    for node, kind, _ in systems:
        s.nodes.append(Node(node, parent="DC_Root", user_props=particles(kind)))
    return s


def scenes():
    types = {}
    for name, systems in SCENE_MODELS:
        write_model(SCENES + name + ".M3D", scene_carrier(name, systems))
        for _, kind, count in systems:
            types[kind] = count
    ramped = {"FXSceneSmoke", "FXSceneVapour", "FXSceneDust", "FXSceneEmbers", "FXSceneSparks", "FXSceneData",
              "FXSceneGlare"}
    opaque = {"FXSceneSmoke", "FXSceneVapour", "FXSceneDust"}
    text = ""
    for kind in sorted(types):
        extra = ("AdditiveAlpha = no\n" if kind in opaque else "") + ("ColorRamp = yes" if kind in ramped else "")
        text += particle_type(kind, types[kind], extra)
    save_text(SCENES + "model_particles.ini", text)


def main():
    elements()
    scenes()


if __name__ == "__main__":
    main()
