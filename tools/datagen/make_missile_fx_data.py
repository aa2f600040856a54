#!/usr/bin/env python3
"""Writes the pooled models of the missile weapons' effects with the particle
nodes their effects bind ("Dummy01", and "Dummy02(+dudv_pass)" for the
systems drawn in the distortion pass), the particle types of those systems
(model_particles.ini beside the models) and the two EMI thunder sounds
(data/Sounds/FX/Missiles/). The hook's cable and sparks use the shared
particle types of bmp/particles.ini; the sparks' holder stands at the
player's eye, and its model INI (HookSparks.ini) keeps it always visible.
Deterministic: the same files every run.

    /usr/bin/python3 tools/datagen/make_missile_fx_data.py
"""
import math
import os

from m3d_writer import Material, Node, Scene, Transform
from make_models import DATA, box, mesh, save, write_model
from make_pooled_fx_data import ATLAS, write_eye_holder_ini
from make_sounds import envelope, noise, write

DISTORTION_NODE = "Dummy02(+dudv_pass)"


def holder(name, lo, hi, colour, systems):
    """A one-box self-lit model with its root dummy and a particle system of
    the given type at each named node."""
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material(name, diffuse=colour, self_illum=1.0))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node(name, parent="DC_Root", geometry=mesh([box(lo, hi)], material=0, color=colour)))
    for node, particle_type in systems:
        s.nodes.append(Node(node, parent="DC_Root", transform=Transform((0, 0, 0)),
                            user_props=["[Particles]", "Type = %s" % particle_type]))
    return s


def particle_type(name, count, additive=True):
    return ("[%s]\nParticles = %d\nBirthRate = 0\nLifeTime = 0.5\nMultiSprite = yes\n"
            "Texture = %s\nAdditiveAlpha = %s\n\n" % (name, count, ATLAS, "yes" if additive else "no"))


FOLDERS = {  # folder: its model_particles.ini
    "Models/Weapons/Inferno": particle_type("FXInfernoBee", 4) + particle_type("FXInfernoBlast", 96) +
    particle_type("FXInfernoWave", 2),
    "Models/Weapons/Swarm": particle_type("FXSwarmBlast", 128, False) + particle_type("FXSwarmBeeBlast", 256, False),
    "Models/Weapons/EMI": particle_type("FXEMIStorm", 64),
    "Models/Weapons/Cloud": particle_type("FXDebrisCloud", 128, False),
    "Models/Weapons/Sonic": particle_type("FXSonicBurst", 128) + particle_type("FXSonicRings", 8),
}

MODELS = (
    ("Models/Weapons/Inferno/Inferno.M3D",
     holder("Warhead", (-12, -12, -60), (12, 12, 60), (1.0, 0.3, 0.05), [("Dummy01", "FXInfernoBee")])),
    ("Models/Weapons/Inferno/Explosion.M3D",
     holder("Fireball", (-30, -30, -30), (30, 30, 30), (1.0, 0.4, 0.0),
            [("Dummy01", "FXInfernoBlast"), (DISTORTION_NODE, "FXInfernoWave")])),
    ("Models/Weapons/Swarm/Explosion.M3D",
     holder("Blast", (-6, -6, -6), (6, 6, 6), (1.0, 0.5, 0.1), [("Dummy01", "FXSwarmBlast")])),
    ("Models/Weapons/Swarm/BeeExplosion.M3D",
     holder("Flash", (-2, -2, -2), (2, 2, 2), (1.0, 0.9, 0.4), [("Dummy01", "FXSwarmBeeBlast")])),
    ("Models/Weapons/EMI/EMI.M3D",
     holder("Spark", (-18, -18, -18), (18, 18, 18), (0.4, 0.7, 1.0), [("Dummy01", "FXEMIStorm")])),
    ("Models/Weapons/Cloud/Cloud.M3D",
     holder("Debris", (-15, -10, -20), (15, 10, 20), (0.55, 0.5, 0.45), [("Dummy01", "FXDebrisCloud")])),
    ("Models/Weapons/Sonic/Xplde.M3D",
     holder("Wave", (-20, -2, -20), (20, 2, 20), (0.9, 0.5, 1.0),
            [("Dummy01", "FXSonicBurst"), (DISTORTION_NODE, "FXSonicRings")])),
    ("Models/Weapons/Laser/Hook.M3D",
     holder("Cable", (-2, -2, -60), (2, 2, 60), (0.4, 0.7, 1.0), [("Dummy01", "FXLaserGlow")])),
    ("Models/Weapons/Laser/HookSparks.M3D",
     holder("HookSpark", (-1, -1, -1), (1, 1, 1), (0.6, 0.9, 1.0), [("Dummy01", "FXSparks")])),
)


def thunder(rate, seconds, seed, crack):
    """A crack of noise falling into a low rumble, 16-bit mono."""
    n = int(rate * seconds)
    source = noise(seed)
    frames, low = [], 0.0
    for i in range(n):
        v = next(source)
        low += (v - low) * 0.05
        k = math.exp(-i / (rate * crack))
        frames.append(((0.9 * k * v + 1.4 * (1 - k) * low) * envelope(i, n, 10, n // 2),))
    return frames


def main():
    for folder, text in FOLDERS.items():
        save(folder + "/model_particles.ini", text.replace("\n", "\r\n").encode("cp1252"))
    for path, scene in MODELS:
        write_model(path, scene)
    write_eye_holder_ini("Models/Weapons/Laser/HookSparks.M3D")
    folder = os.path.join(DATA, "Sounds", "FX", "Missiles")
    os.makedirs(folder, exist_ok=True)
    rate = 22050
    write(os.path.join(folder, "EMIThunder1Sound.wav"), rate, 16, thunder(rate, 0.9, 51, 0.05))
    write(os.path.join(folder, "EMIThunder2Sound.wav"), rate, 16, thunder(rate, 1.2, 52, 0.09))


if __name__ == "__main__":
    main()
