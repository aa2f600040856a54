#!/usr/bin/env python3
"""Writes the data of the sample's character lifecycle effects:

- the pooled models, each a small holder with particle systems of the shared
  type FXBlast (256 particles) at its "Dummy0N" nodes:
  Models/GFX/MoneyTransfer.M3D, Models/GFX/Sputnik/Sputnik.M3D,
  Models/GFX/CharacterDeath.M3D (Dummy01 to Dummy03),
  Models/GFX/CharacterConversor.M3D, Models/GFX/CharacterConversion.M3D
  (Dummy01, Dummy02), Models/GFX/CharacterTeleport.M3D,
  Models/GFX/Maintenance/Work.M3D and Models/GFX/Functionary/SpecialAction.M3D
  (the last two with their folders' particle types); the holders that stand
  at the player's eye (teleport, conversor, conversion) keep a model INI
  that keeps them always visible;
- Models/Chars/Lifecycle/SputnikWalker.M3D, the walker carrying its sputnik
  on the bone "Bip Spootnick MASTER" over its shoulder, and
  Models/Chars/Lifecycle/Maintenance.M3D, the walker with its laser node
  "DF_Laser";
- Models/Misc/Lifecycle/TeleportPad.M3D, a flat pad, and
  Models/Misc/Lifecycle/Conversor.M3D, a booth with three walls
  "DF_Pared_0N", three exits "DF_Salida_0N" and three lights "DF_Light_0N",
  with its opening animation Models/Misc/Lifecycle/Conversor_Open.M3D
  (2 seconds).

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_lifecycle_fx.py
"""
from m3d_writer import AnimNode, Material, Node, Scene, Transform, anim_bytes
from make_missile_fx_data import particle_type
from make_models import box, mesh, save, walker, write_model
from make_pooled_fx_data import holder, write_eye_holder_ini

SHARED = "FXBlast"  # 256 particles, in Models/GFX/model_particles.ini
OWN = "FXLifecycleBurst"
OWN_FOLDERS = ("Models/GFX/Maintenance", "Models/GFX/Functionary")


def pool_holder(name, colour, kind, nodes=1):
    s = holder(name, colour, kind, size=1)
    for n in range(2, nodes + 1):
        s.nodes.append(Node("Dummy%02d" % n, parent="DC_Root", transform=Transform((0, 0, 0)),
                            user_props=["[Particles]", "Type = %s" % kind]))
    return s


POOLS = (  # model, holder name, colour, particle type, particle nodes, stands at the eye
    ("Models/GFX/MoneyTransfer.M3D", "MoneyTransfer", (1.0, 0.85, 0.3), SHARED, 1, False),
    ("Models/GFX/Sputnik/Sputnik.M3D", "Sputnik", (0.3, 1.0, 0.6), SHARED, 1, False),
    ("Models/GFX/CharacterDeath.M3D", "CharacterDeath", (1.0, 0.6, 0.3), SHARED, 3, False),
    ("Models/GFX/CharacterConversor.M3D", "CharacterConversor", (0.4, 0.6, 1.0), SHARED, 1, True),
    ("Models/GFX/CharacterConversion.M3D", "CharacterConversion", (0.4, 1.0, 0.5), SHARED, 2, True),
    ("Models/GFX/CharacterTeleport.M3D", "CharacterTeleport", (0.2, 0.3, 1.0), SHARED, 1, True),
    ("Models/GFX/Maintenance/Work.M3D", "MaintenanceWork", (0.6, 0.6, 1.0), OWN, 1, False),
    ("Models/GFX/Functionary/SpecialAction.M3D", "FunctionarySpecialAction", (0.8, 0.8, 0.8), OWN, 1, False),
)


def sputnik_walker():
    s = walker()
    s.name = "sputnikwalker.max"
    s.materials.append(Material("Sputnik", diffuse=(0.5, 0.9, 0.6), self_illum=0.5))
    ball = mesh([box((-6, -6, -6), (6, 6, 6))], material=len(s.materials) - 1)
    s.nodes.append(Node("Bip Spootnick MASTER", parent="Bip_Head", transform=Transform((28, 185, 0)), geometry=ball))
    return s


def maintenance():
    s = walker()
    s.name = "maintenance.max"
    s.materials.append(Material("Laser", diffuse=(0.6, 0.6, 1.0), self_illum=0.8))
    tip = mesh([box((-3, -3, -3), (3, 3, 3))], material=len(s.materials) - 1)
    s.nodes.append(Node("DF_Laser", parent="DC_Root", transform=Transform((24, 130, -30)), geometry=tip))
    return s


def pad():
    s = Scene(name="teleportpad.max")
    s.materials.append(Material("Pad", diffuse=(0.3, 0.4, 0.9), self_illum=0.4))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node("Pad", parent="DC_Root", geometry=mesh([box((-60, 0, -60), (60, 8, 60))], material=0)))
    return s


CONVERSOR_PARTS = (  # node: position in the booth
    [("DF_Pared_%02d" % (i + 1), (-50 + 50 * i, 150, 40)) for i in range(3)] +
    [("DF_Salida_%02d" % (i + 1), (-50 + 50 * i, 60, -40)) for i in range(3)] +
    [("DF_Light_%02d" % (i + 1), (-50 + 50 * i, 230, 40)) for i in range(3)])


def conversor():
    s = Scene(name="conversor.max")
    s.materials.append(Material("Booth", diffuse=(0.5, 0.5, 0.6)))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    walls = [box((-80, 0, 40), (80, 240, 48)), box((-88, 0, -40), (-80, 240, 48)), box((80, 0, -40), (88, 240, 48))]
    s.nodes.append(Node("Booth", parent="DC_Root", geometry=mesh(walls, material=0)))
    s.nodes.append(Node("Door", parent="DC_Root", geometry=mesh([box((-80, 0, -48), (80, 240, -40))], material=0)))
    for name, pos in CONVERSOR_PARTS:
        s.nodes.append(Node(name, parent="DC_Root", transform=Transform(pos)))
    return s


def conversor_open():
    """The door slides up over two seconds; the parts stand still."""
    frames = 51
    nodes = [AnimNode("DC_Root", positions=[(0, 0, 0)] * frames),
             AnimNode("Booth", parent="DC_Root", positions=[(0, 0, 0)] * frames),
             AnimNode("Door", parent="DC_Root", positions=[(0, 240 * f / (frames - 1), 0) for f in range(frames)])]
    for name, pos in CONVERSOR_PARTS:
        nodes.append(AnimNode(name, parent="DC_Root", positions=[pos] * frames))
    return anim_bytes(nodes, 0, frames, 25, "conversor_open.max")


def main():
    for folder in OWN_FOLDERS:
        save(folder + "/model_particles.ini", particle_type(OWN, 255).replace("\n", "\r\n").encode("cp1252"))
    for path, name, colour, kind, nodes, at_eye in POOLS:
        write_model(path, pool_holder(name, colour, kind, nodes))
        if at_eye:
            write_eye_holder_ini(path)
    write_model("Models/Chars/Lifecycle/SputnikWalker.M3D", sputnik_walker())
    write_model("Models/Chars/Lifecycle/Maintenance.M3D", maintenance())
    write_model("Models/Misc/Lifecycle/TeleportPad.M3D", pad())
    write_model("Models/Misc/Lifecycle/Conversor.M3D", conversor())
    save("Models/Misc/Lifecycle/Conversor_Open.M3D", conversor_open())


if __name__ == "__main__":
    main()
