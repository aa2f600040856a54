#!/usr/bin/env python3
"""Writes the data of the sample's nurse and police kinds:

- the characters' models: Models/Chars/Nurse/Nurse.M3D (the walker with a
  hammer) and Models/Chars/Police/Police.M3D (the walker with the block of
  his legs, "R_Police-NoArmr_tronco-inferior", where the conversion's
  flames take their height); both play the walker's animations;
- the gear's three armours (Models/Chars/Gear/Gear_Armor1..3.M3D) with
  their plates ("OB_PiezasGear_NN") and fusion animations
  (Models/Chars/Gear/Anm/Gear_ArmorFusion1..3.M3D);
- the pooled models of the kinds' effects, each with a particle system at
  "Dummy01": Models/GFX/Nurse/HammerHit.M3D, Models/GFX/CharacterDazed.M3D,
  Models/GFX/CharacterBlaBliBla.M3D, Models/GFX/Police/PoliceSteal.M3D,
  Models/GFX/Police/Conversion.M3D, Models/GFX/BankDirector/BankerSteal.M3D,
  with their folders' particle types (255 particles) where the folder is
  new, each with its model INI (Models/GFX/CharacterDazed.ini and so on)
  that keeps it always visible at the player's eye, and the police boss's five nuts and screws
  (Models/Misc/NutsAndScrew/NutsAndScrewA..E.M3D).

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_kinds.py
"""
from m3d_writer import AnimNode, Material, Node, Scene, Transform, anim_bytes
from make_missile_fx_data import particle_type
from make_embedded_fx import police_light_node
from make_models import box, mesh, save, walker, write_model
from make_pooled_fx_data import holder, write_eye_holder_ini

BURST = "FXCharBurst"
# The plates of each armour, in the order the conversion bursts them.
PLATES = (
    (8, 9, 10, 11, 12, 13, 14, 17),
    (15, 16, 18, 19, 20, 21, 22, 23, 24, 38, 39, 40),
    (1, 25, 26, 27, 28, 29, 30, 31, 32, 37),
)
ARMOUR_COLOURS = ((0.55, 0.6, 0.7), (0.45, 0.5, 0.6), (0.35, 0.4, 0.5))


def nurse():
    s = walker()
    s.name = "nurse.max"
    s.materials[0] = Material("Cloth", diffuse=(0.95, 0.95, 0.95))
    s.materials.append(Material("Hammer", diffuse=(0.9, 0.9, 0.95), self_illum=0.3))
    hammer = mesh([box((30, -10, -70), (38, 60, -62)), box((22, 50, -90), (46, 74, -42))], material=len(s.materials) - 1)
    s.nodes.append(Node("Hammer", parent="DC_Root", geometry=hammer))
    return s


def police():
    s = walker()
    s.name = "police.max"
    s.materials[0] = Material("Cloth", diffuse=(0.15, 0.2, 0.55))
    s.materials.append(Material("Uniform", diffuse=(0.15, 0.2, 0.55)))
    legs = mesh([box((-22, -60, -14), (22, 0, 14))], material=len(s.materials) - 1)
    s.nodes.append(Node("R_Police-NoArmr_tronco-inferior", parent="DC_Root", geometry=legs))
    s.nodes.append(police_light_node())
    return s


def armour(k):
    """Plates stacked around a body, a ring of them per armour."""
    s = Scene(name="gear_armor%d.max" % k)
    s.materials.append(Material("Armour%d" % k, diffuse=ARMOUR_COLOURS[k - 1], self_illum=0.2))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    plates = PLATES[k - 1]
    for i, n in enumerate(plates):
        y = -40 + 40 * k + (i % 3) * 12
        x = -30 + 60 * (i % 2)
        z = -20 + 8 * (i // 2)
        s.nodes.append(Node("OB_PiezasGear_%02d" % n, parent="DC_Root",
                            geometry=mesh([box((x - 8, y, z - 6), (x + 8, y + 10, z + 6))], material=0)))
    return s


def fusion(k):
    """The armour settling onto the body: its root sinks from above."""
    frames = 25
    nodes = [AnimNode("DC_Root", positions=[(0, 60 * (1 - f / (frames - 1)) ** 2, 0) for f in range(frames)])]
    return anim_bytes(nodes, 0, frames, 25, "gear_armorfusion%d.max" % k)


def nut(k):
    s = Scene(name="nutsandscrew%s.max" % k.lower())
    s.materials.append(Material("Nut" + k, diffuse=(0.6, 0.6, 0.55)))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    size = 3 + "ABCDE".index(k)
    s.nodes.append(Node("Nut" + k, parent="DC_Root", geometry=mesh([box((-size, -2, -size), (size, 2, size))])))
    return s


POOLS = (  # model, holder name, colour, particle type
    ("Models/GFX/Nurse/HammerHit.M3D", "HammerHit", (1.0, 0.9, 0.5), BURST),
    ("Models/GFX/CharacterDazed.M3D", "CharacterDazed", (1.0, 1.0, 0.6), "FXBlast"),
    ("Models/GFX/CharacterBlaBliBla.M3D", "CharacterBlaBliBla", (0.9, 0.9, 1.0), "FXBlast"),
    ("Models/GFX/Police/PoliceSteal.M3D", "PoliceSteal", (1.0, 0.85, 0.3), BURST),
    ("Models/GFX/Police/Conversion.M3D", "Conversion", (1.0, 0.5, 0.2), BURST),
    ("Models/GFX/BankDirector/BankerSteal.M3D", "BankerSteal", (1.0, 0.85, 0.3), BURST),
)
# New folders get their own particle types; Models/GFX keeps its shared file.
PARTICLE_FOLDERS = ("Models/GFX/Nurse", "Models/GFX/Police", "Models/GFX/BankDirector")


def main():
    write_model("Models/Chars/Nurse/Nurse.M3D", nurse())
    write_model("Models/Chars/Police/Police.M3D", police())
    for k in (1, 2, 3):
        write_model("Models/Chars/Gear/Gear_Armor%d.M3D" % k, armour(k))
        save("Models/Chars/Gear/Anm/Gear_ArmorFusion%d.M3D" % k, fusion(k))
    for k in "ABCDE":
        write_model("Models/Misc/NutsAndScrew/NutsAndScrew%s.M3D" % k, nut(k))
    for folder in PARTICLE_FOLDERS:
        save(folder + "/model_particles.ini", particle_type(BURST, 255).replace("\n", "\r\n").encode("cp1252"))
    for path, name, colour, kind in POOLS:
        write_model(path, holder(name, colour, kind, size=1))
        write_eye_holder_ini(path)  # every one of them stands at the eye


if __name__ == "__main__":
    main()
