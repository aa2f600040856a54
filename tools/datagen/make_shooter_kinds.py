#!/usr/bin/env python3
"""Writes the data of the sample's armed character kinds:

- the bodies: Models/Chars/Bishop/Bishop.M3D (the walker with his hands
  "R_Bishop_Mano_Izq" and "R_Bishop_Mano_Der"), Models/Chars/Berto/Berto.M3D
  (with the crystal "R_Berto_TroncoInf-cristal" in his lower torso) and
  Models/Chars/Messenger/Messenger.M3D (with the node "DC_DataPack" the data
  pack rides on); all play the walker's animations;
- the data pack item, Models/Misc/DataPack.M3D;
- the pooled models of their effects, each with its folder's particle types
  and a model INI that keeps it always visible (their particles lie far
  from the small marker): the gear's ball Models/GFX/Gear/Missile.M3D
  (core at "Dummy01", sparks and bolt ends at "Dummy02"), the bishop's
  SellLife.M3D (glow "Dummy01", data specks "Dummy02") and Attack.M3D,
  Berto's Attack.M3D and Flash.M3D, the messenger's Attack.M3D and
  TakeDataPack.M3D, Sebastian's Flash.M3D and Rusty's Hit.M3D;
- their sounds in Sounds/FX/Chars/.

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_shooter_kinds.py
"""
import os

from m3d_writer import Material, Node, Scene, Transform
from make_missile_fx_data import particle_type
from make_models import DATA, box, mesh, save, walker, write_model
from make_pooled_fx_data import write_eye_holder_ini
from make_sounds import write
from make_weapon_data import SOUND_RATE, loop, tone


def with_parts(name, colour, parts):
    """The walker in its own colour with extra parts: (node, box corners) of
    self-lit geometry, or (node, position) for a dummy."""
    s = walker()
    s.name = name + ".max"
    s.materials[0] = Material("Cloth", diffuse=colour)
    s.materials.append(Material(name + "Parts", diffuse=(0.9, 0.8, 0.5), self_illum=0.6))
    for node, shape in parts:
        if len(shape) == 2:
            s.nodes.append(Node(node, parent="DC_Root", geometry=mesh([box(*shape)], material=len(s.materials) - 1)))
        else:
            s.nodes.append(Node(node, parent="DC_Root", transform=Transform(shape)))
    return s


BODIES = (
    ("Models/Chars/Bishop/Bishop.M3D", "bishop", (0.2, 0.45, 0.2),
     [("R_Bishop_Mano_Izq", ((-42, 20, -8), (-30, 32, 4))), ("R_Bishop_Mano_Der", ((30, 20, -8), (42, 32, 4)))]),
    ("Models/Chars/Berto/Berto.M3D", "berto", (0.55, 0.35, 0.2),
     [("R_Berto_TroncoInf-cristal", ((-8, -20, -20), (8, -4, -12)))]),
    ("Models/Chars/Messenger/Messenger.M3D", "messenger", (0.2, 0.3, 0.6), [("DC_DataPack", (0, 10, 18))]),
)


def data_pack():
    s = Scene(name="datapack.max")
    s.materials.append(Material("Pack", diffuse=(0.3, 0.6, 1.0), self_illum=0.5))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("Pack", parent="DC_Root", geometry=mesh([box((-8, -12, -8), (8, 12, 8))], material=0)))
    return s


def effect(name, colour, systems):
    """A small self-lit marker with a particle system of each (node, type)."""
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material(name, diffuse=colour, self_illum=1.0))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node(name, parent="DC_Root", geometry=mesh([box((-2, -2, -2), (2, 2, 2))], material=0, color=colour)))
    for node, kind in systems:
        s.nodes.append(Node(node, parent="DC_Root", transform=Transform((0, 0, 0)),
                            user_props=["[Particles]", "Type = %s" % kind]))
    return s


# folder: {particle type: count}; the counts hold every slot the effect
# places plus room for what it emits. The ball's core is placed around its
# node, in the node's position ("LocalPos"); the others at world positions.
FOLDERS = {
    "Models/GFX/Gear": {"FXGearCore": 128, "FXGearSparks": 128},
    "Models/GFX/Bishop": {"FXBishopGlow": 128, "FXBishopCodec": 128, "FXBishopRay": 32},
    "Models/GFX/Berto": {"FXBertoCrystal": 40, "FXBertoGlow": 8},
    "Models/GFX/Messenger": {"FXMessengerBolt": 40, "FXMessengerPack": 32},
    "Models/GFX/Sebastian": {"FXSebastianGlow": 8},
    "Models/GFX/Rusty": {"FXRustyBurst": 128},
}

EFFECTS = (  # model, marker, colour, systems
    ("Models/GFX/Gear/Missile.M3D", "Ball", (0.6, 0.6, 1.0), [("Dummy01", "FXGearCore"), ("Dummy02", "FXGearSparks")]),
    ("Models/GFX/Bishop/SellLife.M3D", "SellLife", (0.3, 1.0, 0.3),
     [("Dummy01", "FXBishopGlow"), ("Dummy02", "FXBishopCodec")]),
    ("Models/GFX/Bishop/Attack.M3D", "Ray", (0.3, 1.0, 0.3), [("Dummy01", "FXBishopRay")]),
    ("Models/GFX/Berto/Attack.M3D", "Crystal", (1.0, 0.6, 0.3), [("Dummy01", "FXBertoCrystal")]),
    ("Models/GFX/Berto/Flash.M3D", "Flash", (1.0, 0.6, 0.3), [("Dummy01", "FXBertoGlow")]),
    ("Models/GFX/Messenger/Attack.M3D", "Bolt", (0.4, 0.4, 1.0), [("Dummy01", "FXMessengerBolt")]),
    ("Models/GFX/Messenger/TakeDataPack.M3D", "Take", (0.4, 0.4, 1.0), [("Dummy01", "FXMessengerPack")]),
    ("Models/GFX/Sebastian/Flash.M3D", "Streaks", (0.75, 0.5, 0.25), [("Dummy01", "FXSebastianGlow")]),
    ("Models/GFX/Rusty/Hit.M3D", "Blow", (1.0, 0.5, 0.1), [("Dummy01", "FXRustyBurst")]),
)

SOUNDS = (  # name, seconds, from Hz, to Hz, noise
    ("GearLoadWeapon.wav", 0.4, 200, 1400, 0.1),
    ("GearBoom.wav", 0.3, 500, 120, 0.4),
    ("GearHit.wav", 0.35, 300, 60, 0.6),
    ("GearMissileThunder1.wav", 0.25, 900, 150, 0.7),
    ("GearMissileThunder2.wav", 0.3, 700, 100, 0.7),
    ("BishopShoot.wav", 0.2, 1500, 700, 0.2),
    ("BishopHit.wav", 0.15, 500, 200, 0.5),
    ("BertoFlash.wav", 0.3, 2000, 2600, 0.1),
    ("MessengerShoot.wav", 0.25, 2400, 600, 0.5),
    ("MessengerTakeDataPack.wav", 0.3, 600, 1800, 0.2),
)


def write_effects_and_sounds(folders, effects, sounds, local_types=()):
    """The folders' particle types (those of `local_types` placed around
    their node), the always-visible effect models and the tones in
    Sounds/FX/Chars/, whose folder is answered."""
    for folder, kinds in folders.items():
        text = "".join(particle_type(kind, count) for kind, count in kinds.items())
        for kind in local_types:
            text = text.replace("[%s]\n" % kind, "[%s]\nLocalPos = yes\n" % kind)
        save(folder + "/model_particles.ini", text.replace("\n", "\r\n").encode("cp1252"))
    for path, name, colour, systems in effects:
        write_model(path, effect(name, colour, systems))
        write_eye_holder_ini(path)
    folder = os.path.join(DATA, "Sounds", "FX", "Chars")
    os.makedirs(folder, exist_ok=True)
    for name, seconds, start, end, buzz in sounds:
        write(os.path.join(folder, name), SOUND_RATE, 16, tone(SOUND_RATE, seconds, start, end, buzz))
    return folder


def main():
    for path, name, colour, parts in BODIES:
        write_model(path, with_parts(name, colour, parts))
    write_model("Models/Misc/DataPack.M3D", data_pack())
    folder = write_effects_and_sounds(FOLDERS, EFFECTS, SOUNDS, local_types=("FXGearCore",))
    write(os.path.join(folder, "GearMissile.wav"), SOUND_RATE, 16, loop(SOUND_RATE))


if __name__ == "__main__":
    main()
