#!/usr/bin/env python3
"""Writes the pooled models of the ship and explosion effects, each with its
particle systems at the effect nodes and their particle types in the
folder's model_particles.ini (all drawn from the sprite atlas
bmp/FXSprites.alpha.tga):

- Models/GFX/: VehicleDamage.M3D (smoke trail at Dummy01, flashes and fire
  at Dummy02, hull puffs at Dummy03), VehicleFire.M3D (fire at Dummy01,
  outer flames at Dummy02), VehicleEMI.M3D (arc glows), VehicleDeathTrail.M3D
  (a bare carrier of a motor's left-behind trail), ShipExplosion.M3D (the
  blast's particle holder), DumbMotor.M3D (a dumb missile's smoke trail),
  FiredDebris.M3D and SmokeDebris.M3D (the chunks
  a blast throws), VehicleAccelerator.M3D (streak glows) and
  Sputnik/VehicleSputnik.M3D (beam glows);
- Models/GFX/test/SpawnRays.m3d: the carrier of the spawn rays (the game
  names it "models/gfx/test/SpawnRays.m3d");
- Models/Weapons/ATPC/Shoot.M3D and Models/Weapons/Tesla/Shoot.M3D: the
  carriers of the ATPC shot and the Tesla lightning with their glow systems;
- Models/Chars/Sputnik/Sputnik.M3D: the sputnik robot, a small probe with
  its beaming node "Bip Spootnick MASTER" and four antennas.

The ATPC and Tesla carriers stand at the player's eye: their model INIs
(Shoot.ini beside each) keep them always visible.

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_ship_fx_data.py
"""
import re

from m3d_writer import Material, Node, Scene, Transform
from make_effects_data import PARTICLES_INI
from make_embedded_fx import FOLLOW_PARTICLES
from make_models import box, mesh, write_model
from make_pooled_fx_data import write_eye_holder_ini
from make_ship_look_data import particle_type, save_text

BACK = dict(axis=(1, 0, 0), angle=1.5707963)


def carrier(name, colour, systems):
    """A marker too small to see with a particle system of each (node, type)."""
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material(name, diffuse=colour, self_illum=1.0))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node(name, parent="DC_Root",
                        geometry=mesh([box((-1, -1, -1), (1, 1, 1))], material=0, color=colour)))
    for node, kind in systems:
        s.nodes.append(Node(node, parent="DC_Root", transform=Transform((0, 0, 0)),
                            user_props=["[Particles]", "Type = %s" % kind]))
    return s


def sputnik():
    """A grey probe with four antennas; it beams from the node at its front."""
    s = Scene(name="sputnik.max")
    s.materials.append(Material("Probe", diffuse=(0.7, 0.72, 0.78), self_illum=0.4))
    s.materials.append(Material("Eye", diffuse=(0.4, 0.5, 1.0), self_illum=1.0))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    parts = [box((-30, -30, -30), (30, 30, 30))]
    for lo, hi in (((-90, -2, -2), (-30, 2, 2)), ((30, -2, -2), (90, 2, 2)),
                   ((-2, 30, -2), (2, 90, 2)), ((-2, -90, -2), (2, -30, 2))):
        parts.append(box(lo, hi))
    s.nodes.append(Node("Body", parent="DC_Root", geometry=mesh(parts, material=0, color=(0.7, 0.72, 0.78))))
    s.nodes.append(Node("Bip Spootnick MASTER", parent="DC_Root", transform=Transform((0, 0, -30))))
    s.nodes.append(Node("Eye", parent="Bip Spootnick MASTER", transform=Transform((0, 0, -30)),
                        geometry=mesh([box((-8, -8, -38), (8, 8, -30))], material=1, color=(0.4, 0.5, 1.0))))
    return s


GFX = "Models/GFX/"
GFX_MODELS = (
    ("VehicleDamage.M3D", "VehicleDamage", (0.3, 0.3, 0.3),
     (("Dummy01", "FXDamageTrail"), ("Dummy02", "FXDamageFlash"), ("Dummy03", "FXDamagePuff"))),
    ("VehicleFire.M3D", "VehicleFire", (1.0, 0.5, 0.1), (("Dummy01", "FXFireHull"), ("Dummy02", "FXFireOuter"))),
    ("VehicleEMI.M3D", "VehicleEMI", (0.4, 0.6, 1.0), (("Dummy01", "FXEMIGlow"),)),
    ("VehicleDeathTrail.M3D", "VehicleDeathTrail", (1.0, 0.6, 0.2), ()),
    ("ShipExplosion.M3D", "ShipExplosion", (1.0, 0.7, 0.3), (("Dummy01", "FXBlast"),)),
    ("FiredDebris.M3D", "FiredDebris", (0.3, 0.2, 0.1), (("Dummy01", "FXFiredDebris"),)),
    ("SmokeDebris.M3D", "SmokeDebris", (0.2, 0.2, 0.2), (("Dummy01", "FXSmokeDebris"),)),
    ("VehicleAccelerator.M3D", "VehicleAccelerator", (0.5, 0.5, 1.0), (("Dummy01", "FXAcceleratorGlow"),)),
    ("DumbMotor.M3D", "Smoke", (0.7, 0.7, 0.7), (("Dummy01", "FXMissileSmoke"),)),
    ("Sputnik/VehicleSputnik.M3D", "VehicleSputnik", (0.6, 1.0, 0.6), (("Dummy01", "FXSputnikBeam"),)),
)
def shared_types(*names):
    """The shared particle types named, as bmp/particles.ini holds them: a
    folder's own model_particles.ini replaces that file for its models, so
    the item effects beside ours find their types here too."""
    found = []
    for name in names:
        match = re.search(r"^\[%s\]\n(?:[^\[\n][^\n]*\n)*" % re.escape(name), PARTICLES_INI, re.M)
        found.append(match.group(0).rstrip("\n") + "\n\n")
    return "".join(found)


GFX_PARTICLES = (shared_types("FXItemBurst", "FXItemStream") +
                 particle_type("FXDamageTrail", 160, "AdditiveAlpha = no\nColorRamp = yes") +
                 particle_type("FXDamageFlash", 128, "ColorRamp = yes") +
                 particle_type("FXDamagePuff", 64, "AdditiveAlpha = no\nColorRamp = yes") +
                 particle_type("FXFireHull", 160, "ColorRamp = yes") +
                 particle_type("FXFireOuter", 32, "ColorRamp = yes") +
                 particle_type("FXEMIGlow", 48) +
                 particle_type("FXBlast", 256, "ColorRamp = yes") +
                 particle_type("FXFiredDebris", 96, "ColorRamp = yes") +
                 particle_type("FXSmokeDebris", 96, "AdditiveAlpha = no\nColorRamp = yes") +
                 particle_type("FXAcceleratorGlow", 32) +
                 particle_type("FXMissileSmoke", 128, "AdditiveAlpha = no\nColorRamp = yes") +
                 particle_type("FXSputnikBeam", 256) + FOLLOW_PARTICLES)
WEAPON_MODELS = (
    ("Models/Weapons/ATPC/", "ATPCShot", (1.0, 0.4, 0.1), "FXATPCShot", 128),
    ("Models/Weapons/Tesla/", "TeslaShot", (0.6, 0.6, 1.0), "FXTeslaShot", 64),
)


def main():
    for path, name, colour, systems in GFX_MODELS:
        write_model(GFX + path, carrier(name, colour, systems))
    save_text(GFX + "model_particles.ini", GFX_PARTICLES)
    save_text(GFX + "Sputnik/model_particles.ini", GFX_PARTICLES)
    write_model("Models/GFX/test/SpawnRays.m3d", carrier("SpawnRays", (0.8, 0.9, 1.0), (("Dummy01", "FXSpawnRays"),)))
    save_text("Models/GFX/test/model_particles.ini", particle_type("FXSpawnRays", 8))
    for folder, name, colour, kind, count in WEAPON_MODELS:
        write_model(folder + "Shoot.M3D", carrier(name, colour, (("Dummy01", kind),)))
        save_text(folder + "model_particles.ini", particle_type(kind, count, "ColorRamp = yes"))
        write_eye_holder_ini(folder + "Shoot.M3D")
    write_model("Models/Chars/Sputnik/Sputnik.M3D", sputnik())


if __name__ == "__main__":
    main()
