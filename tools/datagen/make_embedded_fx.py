#!/usr/bin/env python3
"""Writes the models that carry embedded effects, each with the nodes and
particle systems its effect binds to, and their folders' particle types
(drawn from the sprite atlas bmp/FXSprites.alpha.tga):

- Models/GFX/VehicleEmbeddedFX.M3D and TrafficEmbeddedFX.M3D: the ships'
  follow models (glow at "Dummy01", muzzle flashes at "Dummy02"; the types
  join Models/GFX/model_particles.ini through make_ship_fx_data.py);
- Models/Chars/Sentinel/Sentinel.M3D (scanner, status light, police light),
  Models/Chars/Gear/Gear.M3D (police light, shot charging),
  Models/Chars/Gambler/CrazyGambler.M3D and GamblerHead.M3D (the crackle's
  head, hand and glow; a separate head with "_R_Gambler_Cabeza-Pelos"),
  Models/Chars/Messenger/Messenger.M3D (eight ray nodes and their glow),
  Models/Chars/BankDirector/BankDirector.M3D,
  Models/Chars/BankMaster/BankMaster.M3D (glow, staff and the baton node
  "DF_Batton" his swing turns around) and
  Models/Chars/Maintenance/Maintenance.M3D,
  Models/Chars/Rusty/Rusty.M3D (chest plates, ponytail sparks, three arc
  nodes and their glow), Models/Chars/Mercenary/MercenaryA.M3D (glow and
  bubbles) and MercenaryL.M3D (with the pipe's bubbles): walkers with their
  effect nodes;
  the police officer's light node is added by make_kinds.py;
- Models/Vehicles/Ships/SPoliceA/ (a police ship: the sample ship "S" under
  another name) and Models/Vehicles/Ships/TProbe/ (the probe with its light
  clusters and transmission node);
- Models/Objects/: Coin1.m3d, BCoin2.m3d, Life.m3d (a life pick-up with its
  glow node "DC_Motion"), DataPack.M3D (and the messengers' pack,
  Models/Misc/DataPack/DataPack.M3D, with the same effect nodes and its
  folder's particle types), MeetingPoint.m3d, MatrixExt.m3d,
  FlagPl.m3d, BossShield.M3D, DataCube.m3d, Amplifier.m3d, Conversor.m3d,
  DTritusDesktop.m3d, ExtraLife.m3d, Battery.m3d and TreasureA.m3d.

Deterministic: the same files every run. Run after make_models.py,
make_ship_look_data.py, make_kinds.py and make_shooter_kinds.py:
    /usr/bin/python3 tools/datagen/make_embedded_fx.py
"""
import os
import shutil

from m3d_writer import Material, Node, Scene, Transform
from make_models import DATA, box, mesh, walker, write_model
from make_shooter_kinds import BODIES as SHOOTER_BODIES, data_pack, with_parts
from make_ship_look_data import particle_type, save_text

PACK_FOLDER = "Models/Misc/DataPack/"
GLOW = "FXEmbeddedGlow"        # placed particles
FLASH = "FXEmbeddedFlash"      # emitted flashes with colour ramps
EMBEDDED_PARTICLES = particle_type(GLOW, 64) + particle_type(FLASH, 255, "ColorRamp = yes")
FOLLOW_PARTICLES = particle_type("FXFollowGlow", 64) + particle_type("FXFollowFlash", 128, "ColorRamp = yes")


def systems(kind):
    return ["[Particles]", "Type = %s" % kind]


def effect_node(name, kind=GLOW, position=(0, 0, 0), parent="DC_Root"):
    """A dummy carrying a particle system of that type."""
    return Node(name, parent=parent, transform=Transform(position), user_props=systems(kind))


def police_light_node(height=185):
    """The flashing police light above a character's head."""
    return effect_node("DF_PoliceAlarm", FLASH, (0, height, 0))


def save_embedded_types(folder):
    save_text(folder + "model_particles.ini", EMBEDDED_PARTICLES)


def carrier(name, colour, nodes, shape=((-40, -10, -40), (40, 10, 40))):
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material(name, diffuse=colour, self_illum=0.6))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node(name + "Body", parent="DC_Root", geometry=mesh([box(*shape)], material=0, color=colour)))
    s.nodes += nodes
    return s


def with_nodes(scene, name, nodes):
    scene.name = name.lower() + ".max"
    scene.nodes += nodes
    return scene


def small_mesh(name, centre, size, parent="DC_Root"):
    """A node whose box gives the crackle and arcs their vertices."""
    (x, y, z), h = centre, size
    return Node(name, parent=parent, geometry=mesh([box((x - h, y - h, z - h), (x + h, y + h, z + h))], material=1))


def body_part(name, position, size=4):
    """A small mesh node placed at `position`: a part whose transform an
    effect reads (the dummies without geometry are not kept)."""
    h = size
    return Node(name, parent="DC_Root", transform=Transform(position),
                geometry=mesh([box((-h, -h, -h), (h, h, h))], material=0))


def characters():
    chars = "Models/Chars/"
    write_model(chars + "Sentinel/Sentinel.M3D", with_nodes(walker(), "Sentinel", [
        effect_node("DF_LaserScaner", GLOW, (0, 150, -20)), effect_node("DF_StatusLight", GLOW, (0, 175, 0)),
        police_light_node()]))
    write_model(chars + "Gear/Gear.M3D", with_nodes(walker(), "Gear", [
        police_light_node(), effect_node("DF_GearShoot", FLASH, (30, 110, -30))]))
    write_model(chars + "Gambler/CrazyGambler.M3D", with_nodes(walker(), "CrazyGambler", [
        small_mesh("R_Gambler_Cabeza-Pelos", (0, 160, 0), 16), small_mesh("R_Gambler_mano_Izq", (-40, 90, 0), 6),
        effect_node("DF_Glow", GLOW, (0, 160, 0))]))
    write_model(chars + "Gambler/GamblerHead.M3D", with_nodes(walker(), "GamblerHead", [
        small_mesh("_R_Gambler_Cabeza-Pelos", (0, 160, 0), 20)]))
    # The messenger's body (colour, data-pack node) comes from the shooter kinds.
    messenger = next(body for body in SHOOTER_BODIES if body[1] == "messenger")
    write_model(chars + "Messenger/Messenger.M3D", with_nodes(with_parts(*messenger[1:]), "Messenger", [
        effect_node("DF_GlowLighting", GLOW, (0, 100, 0))] + [
        small_mesh("DF_Rayos_%02d" % (i + 1), ((i % 2) * 30 - 15, 60 + 15 * (i // 2), 20), 3) for i in range(8)]))
    write_model(chars + "BankDirector/BankDirector.M3D", with_nodes(walker(), "BankDirector", [
        effect_node("DF_Glow", GLOW, (0, 120, -20))]))
    write_model(chars + "BankMaster/BankMaster.M3D", with_nodes(walker(), "BankMaster", [
        effect_node("DF_Glow", GLOW, (0, 120, -20)), effect_node("DF_Glow_Baston", GLOW, (40, 100, 0)),
        Node("DF_Batton", parent="DC_Root", transform=Transform((40, 100, 0)))]))
    write_model(chars + "Maintenance/Maintenance.M3D", with_nodes(walker(), "Maintenance", [
        effect_node("DF_Light", FLASH, (0, 190, 0))]))
    write_model(chars + "Rusty/Rusty.M3D", with_nodes(walker(), "Rusty", [
        effect_node("DR_Mecanico_PechoGlowA", GLOW, (0, 130, -18)),
        effect_node("DR_Mecanico_PechoGlowB", GLOW, (0, 130, 18)),
        effect_node("DR_Mecanico_ColetaChispas", FLASH, (0, 165, 20)),
        effect_node("DF_GlowLighting", GLOW, (0, 0, 0)),
        small_mesh("DF_LightingA", (-30, 120, 0), 4), small_mesh("DF_LightingC", (0, 150, 10), 4),
        small_mesh("DF_LightingB", (30, 120, 0), 4)]))
    for name, pipe in (("MercenaryA", []), ("MercenaryL", [effect_node("DF_Burbujas_Pipa", FLASH, (10, 155, -25))])):
        write_model(chars + "Mercenary/%s.M3D" % name, with_nodes(walker(), name, [
            effect_node("DF_Glow", GLOW, (0, 120, -20)), effect_node("DF_Burbujas", FLASH, (0, 100, -25))] + pipe))
    for folder in ("Sentinel", "Gear", "Gambler", "Messenger", "BankDirector", "BankMaster", "Maintenance", "Police",
                   "Rusty", "Mercenary"):
        save_embedded_types(chars + folder + "/")


def ships():
    follow = [Node("Dummy01", parent="DC_Root", user_props=systems("FXFollowGlow")),
              Node("Dummy02", parent="DC_Root", user_props=systems("FXFollowFlash"))]
    for name in ("VehicleEmbeddedFX", "TrafficEmbeddedFX"):
        write_model("Models/GFX/%s.M3D" % name, carrier(name, (0.5, 0.5, 1.0), follow, ((-1, -1, -1), (1, 1, 1))))
    src, dst = os.path.join(DATA, "Models/Vehicles/Ships/S"), os.path.join(DATA, "Models/Vehicles/Ships/SPoliceA")
    os.makedirs(dst, exist_ok=True)
    shutil.copyfile(os.path.join(src, "S.m3d"), os.path.join(dst, "SPoliceA.m3d"))
    for extra in ("hull.bmp", "model_particles.ini"):
        shutil.copyfile(os.path.join(src, extra), os.path.join(dst, extra))
    probe = [effect_node("DF_Sonda_Glows_" + c, GLOW, (x, 0, z)) for c, x, z in
             (("A", -60, -60), ("B", 60, -60), ("C", 60, 60), ("D", -60, 60))]
    probe.append(effect_node("DF_Sonda_Transmision", FLASH, (0, -40, 0)))
    probe.append(Node("DF_SpeedTrail_01", parent="DC_Root", transform=Transform((-40, 0, 0))))
    write_model("Models/Vehicles/Ships/TProbe/TProbe.m3d", carrier("TProbe", (0.6, 0.6, 0.7), probe))
    save_embedded_types("Models/Vehicles/Ships/TProbe/")


def data_pack_nodes(laser_below):
    """The pack's glow, its letters and the laser that points down to it."""
    return [effect_node("DOB_DataPack_Glow"), effect_node("DOB_DataPack_Letras", GLOW, (0, 15, 0)),
            effect_node("DF_Laser", FLASH, (0, -laser_below, 0))]


def objects():
    obj = "Models/Objects/"
    write_model(obj + "Coin1.m3d", carrier("Coin1", (0.6, 0.3, 1.0), [effect_node("DOB_Coin1_Glow")],
                                           ((-20, -20, -3), (20, 20, 3))))
    write_model(obj + "BCoin2.m3d", carrier("BCoin2", (0.6, 1.0, 0.4), [effect_node("DOB_Coin2B_Glow")],
                                            ((-160, -160, -24), (160, 160, 24))))
    write_model(obj + "DataPack.M3D", carrier("DataPack", (0.3, 0.8, 0.3), data_pack_nodes(50),
                                              ((-25, -40, -10), (25, 40, 10))))
    # The messengers' pack as the sample level uses it, in a folder of its
    # own: a folder's particle types replace the shared ones for every model
    # in it.
    pack = data_pack()
    pack.nodes += data_pack_nodes(15)
    write_model(PACK_FOLDER + "DataPack.M3D", pack)
    save_embedded_types(PACK_FOLDER)
    write_model(obj + "MeetingPoint.m3d", carrier("MeetingPoint", (1.0, 0.6, 0.3), [
        effect_node("DF_Light", GLOW, (0, 220, 0)), effect_node("DOB_MeetingPoint_Flares", GLOW, (0, 200, 0)),
        effect_node("DF_Light_02", GLOW, (0, 260, 0))], ((-60, 0, -60), (60, 200, 60))))
    write_model(obj + "MatrixExt.m3d", carrier("MatrixExt", (0.2, 0.2, 0.3), [
        effect_node("DOB_DataCube_Glow"), effect_node("DOB_Matrix_Flares", GLOW, (0, 30, 0))]))
    write_model(obj + "FlagPl.m3d", carrier("FlagPl", (1.0, 1.0, 0.3), [effect_node("DOB_FlapCTF_Glow")],
                                            ((-5, -180, -5), (5, 1335, 5))))
    write_model(obj + "BossShield.M3D", carrier("BossShield", (0.3, 0.4, 1.0), [effect_node("Dummy01", "FXShield")],
                                                ((-2, -2, -2), (2, 2, 2))))
    write_model(obj + "Life.m3d", carrier("Life", (1.0, 0.15, 0.15), [effect_node("DC_Motion")],
                                          ((-30, -10, -10), (30, 10, 10))))
    write_model(obj + "DataCube.m3d", carrier("DataCube", (0.4, 0.6, 1.0), [
        effect_node("DOB_DataCube_Glow"), effect_node("DOB_DataCube_Flares")], ((-30, -30, -30), (30, 30, 30))))
    write_model(obj + "Amplifier.m3d", carrier("Amplifier", (0.8, 0.3, 0.2), [
        effect_node("DOB_Amplificador_Flares", GLOW, (0, 60, 0)),
        body_part("OB_Amplificador_Cuerpo", (0, 40, 0))],
        ((-40, 0, -40), (40, 80, 40))))
    write_model(obj + "Conversor.m3d", carrier("Conversor", (0.3, 0.4, 0.9), [
        effect_node("DOB_Conversor-Mandos_Glow", GLOW, (0, 50, 0))], ((-30, 0, -30), (30, 40, 30))))
    write_model(obj + "DTritusDesktop.m3d", carrier("DTritusDesktop", (0.5, 0.5, 0.5), [
        effect_node("DOB_Interfono_Calling", GLOW, (-60, 70, -35)),
        body_part("OB_Interfono_Base", (0, 35, 0))],
        ((-80, 0, -50), (80, 70, 50))))
    write_model(obj + "ExtraLife.m3d", carrier("ExtraLife", (1.0, 0.4, 0.9), [
        effect_node("DOB_ExtraLife_Glow"), body_part("OB_ExtraLife_Barra_01", (40, 0, 0))],
        ((-8, -60, -8), (8, 60, 8))))
    write_model(obj + "Battery.m3d", carrier("Battery", (0.2, 0.5, 0.8), [effect_node("DOB_Batery_Glow", FLASH)],
                                             ((-30, -36, -16), (30, 30, 16))))
    write_model(obj + "TreasureA.m3d", carrier("TreasureA", (1.0, 0.3, 1.0), [effect_node("DOB_Treasure_Glow")],
                                               ((-40, -25, -25), (40, 25, 25))))
    save_text(obj + "model_particles.ini", EMBEDDED_PARTICLES + particle_type("FXShield", 255))


def main():
    characters()
    ships()
    objects()


if __name__ == "__main__":
    main()
