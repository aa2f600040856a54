#!/usr/bin/env python3
"""Writes what makes the sample ship look and sound alive:

- Models/Vehicles/Engines/E1/E1.m3d, an engine pod hung at "DC_Ship_Link"
  with its exhaust systems "DF_MotorTrust" (24 slots) and "DF_MotorTrust_02"
  (10 slots), its fan turned by Loop.m3d and its nozzle opened by
  Thrust.m3d, and its particle types in model_particles.ini;
- the particle types of the sample ship's own exhaust, glow and muzzle-flash
  systems (Models/Vehicles/Ships/S/model_particles.ini; the dummies are in
  make_models.py) and a life boat, Models/Vehicles/Ships/SLifeBoat, the
  sample ship with engine pairs in all four slots and two smoking escape
  tubes;
- the pilot Models/Vehicles/Characters/Betty/Betty.m3d with its animations
  Left, Right, Go, Back and Relax;
- the pooled models of the motor effects in Models/GFX/Ship/ (motor smoke,
  heat haze, wind smoke) with their particle types;
- the engine sounds Sounds/FX/Ship/EngineLoop.wav, EngineLayer.wav,
  EngineHacked.wav and EngineHackedLayer.wav.

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_ship_look_data.py
"""
import math
import os

from m3d_writer import AnimNode, Material, Node, Scene, Transform, anim_bytes
from make_models import DATA, box, hull_plates, mesh, save, save_bmp, ship, write_model
from make_pooled_fx_data import ATLAS, holder
from make_sounds import write as write_wav

BACK = dict(axis=(1, 0, 0), angle=math.pi / 2)  # particle y along the tail (+z)
ANIM_FRAMES = 25


def particle_type(name, count, extra=""):
    return ("[%s]\nParticles = %d\nBirthRate = 0\nLifeTime = 0.2\nMultiSprite = yes\n"
            "Texture = %s\nAdditiveAlpha = yes\n%s\n" % (name, count, ATLAS, extra))


def save_text(path, text):
    save(path, text.replace("\n", "\r\n").encode("cp1252"))


# -- the engine ----------------------------------------------------------------

def engine():
    s = Scene(name="e1.max")
    s.materials.append(Material("Pod", diffuse=(0.35, 0.38, 0.45)))
    s.materials.append(Material("Fan", diffuse=(0.75, 0.7, 0.4)))
    s.materials.append(Material("Nozzle", diffuse=(0.9, 0.45, 0.2), self_illum=0.5))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("DC_Ship_Link", parent="DC_Root"))
    s.nodes.append(Node("Pod", parent="DC_Root",
                        geometry=mesh([box((-22, -22, -50), (22, 22, 50))], material=0, color=(0.35, 0.38, 0.45))))
    s.nodes.append(Node("Fan", parent="DC_Root", transform=Transform((0, 0, -52)),
                        geometry=mesh([box((-18, -3, -54), (18, 3, -50)), box((-3, -18, -54), (3, 18, -50))],
                                      material=1, color=(0.75, 0.7, 0.4))))
    s.nodes.append(Node("Nozzle", parent="DC_Root", transform=Transform((0, 0, 50)),
                        geometry=mesh([box((-16, -16, 50), (16, 16, 62))], material=2, color=(0.9, 0.45, 0.2))))
    s.nodes.append(Node("DF_MotorTrust", parent="DC_Root", transform=Transform((0, 0, 64), **BACK),
                        user_props=["[Particles]", "Type = FXEngineExhaust"]))
    s.nodes.append(Node("DF_MotorTrust_02", parent="DC_Root", transform=Transform((0, 0, 64), **BACK),
                        user_props=["[Particles]", "Type = FXEngineCore"]))
    return s


def engine_loop():
    """The fan's turn: a quarter turn per loop, which the cross repeats."""
    frames = range(ANIM_FRAMES)
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 0) for _ in frames]),
             AnimNode("Fan", parent="DC_Root", positions=[(0, 0, -52) for _ in frames],
                      rotations=[((0, 0, 1), 0.5 * math.pi * f / (ANIM_FRAMES - 1)) for f in frames])]
    return anim_bytes(nodes, 0, ANIM_FRAMES, 25, "e1_loop.max")


def engine_thrust():
    """The nozzle from drawn in (full reverse) to pushed out (full thrust)."""
    frames = range(ANIM_FRAMES)
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 0) for _ in frames]),
             AnimNode("Nozzle", parent="DC_Root", positions=[(0, 0, 44 + 14 * f / (ANIM_FRAMES - 1)) for f in frames])]
    return anim_bytes(nodes, 0, ANIM_FRAMES, 25, "e1_thrust.max")


ENGINE_PARTICLES = (particle_type("FXEngineExhaust", 24, "ColorRamp = no") +
                    particle_type("FXEngineCore", 10, "ColorRamp = no"))
SHIP_PARTICLES = (particle_type("FXShipExhaust", 16, "ColorRamp = no") + particle_type("FXShipGlow", 24) +
                  particle_type("FXShipFlash", 64))
LIFEBOAT_PARTICLES = SHIP_PARTICLES + particle_type("FXEscapeTube", 24, "AdditiveAlpha = no")


def lifeboat():
    """The sample hull with all four engine slots filled in pairs and two
    escape tubes."""
    s = ship()
    s.name = "slifeboat.max"
    for name, position in (("DC_EngineB_01", (-60, -30, 50)), ("DC_EngineB_02", (60, -30, 50)),
                           ("DC_EngineC_02", (0, -40, 60)), ("DC_EngineD_01", (-60, 30, 50)),
                           ("DC_EngineD_02", (60, 30, 50))):
        s.nodes.append(Node(name, parent="DC_Root", transform=Transform(position)))
    for name, x in (("DF_EscapeTube_01", -30), ("DF_EscapeTube_02", 30)):
        s.nodes.append(Node(name, parent="DC_Root", transform=Transform((x, 0, 70), **BACK),
                            user_props=["[Particles]", "Type = FXEscapeTube"]))
    return s


# -- the pilot -----------------------------------------------------------------

PILOT_PARTS = {  # name: (parent, position)
    "Seat": ("DC_Root", (0, 0, 0)),
    "Torso": ("Seat", (0, 10, 0)),
    "Head": ("Torso", (0, 34, 0)),
}


def pilot():
    s = Scene(name="betty.max")
    s.materials.append(Material("Suit", diffuse=(0.85, 0.3, 0.35)))
    s.materials.append(Material("Helmet", diffuse=(0.9, 0.9, 0.95), self_illum=0.3))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("DC_Ship_Link", parent="DC_Root"))
    s.nodes.append(Node("Seat", parent="DC_Root"))
    s.nodes.append(Node("Torso", parent="Seat", transform=Transform((0, 10, 0)),
                        geometry=mesh([box((-9, 10, -6), (9, 34, 6))], material=0, color=(0.85, 0.3, 0.35))))
    s.nodes.append(Node("Head", parent="Torso", transform=Transform((0, 34, 0)),
                        geometry=mesh([box((-7, 34, -7), (7, 48, 7))], material=1, color=(0.9, 0.9, 0.95))))
    return s


def pilot_anim(name, axis, angle, lean_forward=0.0):
    """The torso leaning from upright to `angle` about `axis` over the
    animation (the Relax pose nods the head back and forth)."""
    frames = range(ANIM_FRAMES)
    turn = [angle * f / (ANIM_FRAMES - 1) for f in frames]
    if name == "Relax":
        turn = [angle * math.sin(2 * math.pi * f / (ANIM_FRAMES - 1)) for f in frames]
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 0) for _ in frames]),
             AnimNode("Seat", parent="DC_Root", positions=[(0, 0, 0) for _ in frames]),
             AnimNode("Torso", parent="Seat", positions=[(0, 10, lean_forward * f / (ANIM_FRAMES - 1)) for f in frames],
                      rotations=[(axis, a) for a in turn]),
             AnimNode("Head", parent="Torso", positions=[(0, 34, 0) for _ in frames])]
    return anim_bytes(nodes, 0, ANIM_FRAMES, 25, "betty_%s.max" % name.lower())


PILOT_ANIMS = (("Left", (0, 0, 1), 0.35), ("Right", (0, 0, 1), -0.35), ("Go", (1, 0, 0), -0.3),
               ("Back", (1, 0, 0), 0.3), ("Relax", (1, 0, 0), 0.12))


# -- the ship effects' pools ----------------------------------------------------

GFX = "Models/GFX/Ship/"
GFX_MODELS = (
    ("MotorSmoke.M3D", "MotorSmoke", (0.2, 0.2, 0.2), "FXShipMotorSmoke", "Dummy01"),
    ("MotorCalima.M3D", "MotorCalima", (0.5, 0.5, 0.5), "FXShipCalima", "Dummy01 (+dudv_pass)"),
    ("WindFX.M3D", "WindFX", (0.5, 0.5, 0.5), "FXShipWind", "Dummy01"),
)
GFX_PARTICLES = (particle_type("FXShipMotorSmoke", 128, "AdditiveAlpha = no") +
                 particle_type("FXShipCalima", 64) +
                 particle_type("FXShipWind", 96, "AdditiveAlpha = no"))


# -- the engine sounds -----------------------------------------------------------

def engine_sound(base, harmonics, rough, rate=22050):
    """A loopable engine tone: whole periods of `base` Hz with harmonics and,
    for hacked engines, a stutter every few periods."""
    periods = int(base * 0.5)
    n = int(rate / base * periods)
    frames = []
    for i in range(n):
        phase = 2 * math.pi * base * i / rate
        v = sum(a * math.sin(k * phase) for k, a in harmonics)
        if rough and int(base * i / rate) % 5 == 0:
            v *= 0.3
        frames.append((v,))
    return frames


SOUNDS = (
    ("EngineLoop.wav", engine_sound(90, ((1, 0.35), (2, 0.2), (3, 0.1)), False)),
    ("EngineLayer.wav", engine_sound(360, ((1, 0.25), (3, 0.08)), False)),
    ("EngineHacked.wav", engine_sound(70, ((1, 0.35), (2, 0.25), (5, 0.1)), True)),
    ("EngineHackedLayer.wav", engine_sound(240, ((1, 0.2), (2, 0.1)), True)),
)


def main():
    write_model("Models/Vehicles/Engines/E1/E1.m3d", engine())
    save("Models/Vehicles/Engines/E1/Loop.m3d", engine_loop())
    save("Models/Vehicles/Engines/E1/Thrust.m3d", engine_thrust())
    save_text("Models/Vehicles/Engines/E1/model_particles.ini", ENGINE_PARTICLES)
    save_text("Models/Vehicles/Ships/S/model_particles.ini", SHIP_PARTICLES)
    write_model("Models/Vehicles/Ships/SLifeBoat/SLifeBoat.m3d", lifeboat())
    save_text("Models/Vehicles/Ships/SLifeBoat/model_particles.ini", LIFEBOAT_PARTICLES)
    save_bmp("Models/Vehicles/Ships/SLifeBoat/hull.bmp", hull_plates())
    write_model("Models/Vehicles/Characters/Betty/Betty.m3d", pilot())
    for name, axis, angle in PILOT_ANIMS:
        save("Models/Vehicles/Characters/Betty/%s.m3d" % name, pilot_anim(name, axis, angle))
    for path, name, colour, kind, node in GFX_MODELS:
        write_model(GFX + path, holder(name, colour, kind, node))
    save_text(GFX + "model_particles.ini", GFX_PARTICLES)
    folder = os.path.join(DATA, "Sounds", "FX", "Ship")
    os.makedirs(folder, exist_ok=True)
    for name, frames in SOUNDS:
        write_wav(os.path.join(folder, name), 22050, 16, frames)


if __name__ == "__main__":
    main()
