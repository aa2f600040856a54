#!/usr/bin/env python3
"""Writes the sample game's laser and hook data: the pooled models of
Models/Weapons/Laser/ (Shoot.M3D the beam with its row of glows, Hit.M3D
the holder of the impact sparks, both with a "Dummy01" particle node; the
hook's cable and sparks come from make_missile_fx_data.py) and the weapon sounds of
data/Sounds/FX/Weapons/ that the sample ship's sound slots 20 to 26 and its
impacts play. The hit holder stands at the player's eye: its model INI
(Hit.ini) keeps it always visible. Deterministic: the same files every run.

    /usr/bin/python3 tools/datagen/make_weapon_data.py
"""
import math
import os

from make_models import DATA, box, mesh, write_model
from make_pooled_fx_data import write_eye_holder_ini
from make_sounds import envelope, noise, write
from m3d_writer import Material, Node, Scene, Transform


def bar(name, lo, hi, colour, particle_type=None):
    """A one-box model with its root dummy, in a self-lit colour; with a
    particle type, a "Dummy01" node holds a system of that type."""
    s = Scene(name=name.lower() + ".max")
    s.materials.append(Material(name, diffuse=colour, self_illum=1.0))
    s.nodes.append(Node("DC_Root", user_props=["[MakeRootNode]", "Enable = SI"]))
    s.nodes.append(Node(name, parent="DC_Root", geometry=mesh([box(lo, hi)], material=0, color=colour)))
    if particle_type:
        s.nodes.append(Node("Dummy01", parent="DC_Root", transform=Transform((0, 0, 0)),
                            user_props=["[Particles]", "Type = %s" % particle_type]))
    return s


MODELS = (
    ("Shoot.M3D", bar("Beam", (-4, -4, -20), (4, 4, 20), (1.0, 0.35, 0.1), "FXLaserGlow")),
    ("Hit.M3D", bar("Spark", (-2, -2, -2), (2, 2, 2), (1.0, 0.8, 0.2), "FXImpact")),
)


def tone(rate, seconds, start, end, buzz):
    """A sweep from start to end Hz with some noise, 16-bit mono."""
    n = int(rate * seconds)
    source = noise(int(start))
    frames, phase = [], 0.0
    for i in range(n):
        f = start + (end - start) * i / n
        phase += 2 * math.pi * f / rate
        v = 0.5 * math.sin(phase) + buzz * next(source)
        frames.append((v * envelope(i, n, 20, n // 3),))
    return frames


def loop(rate):
    """A loopable whine of whole periods at 220 Hz, 16-bit mono."""
    n = rate // 220 * 44
    return [(0.35 * math.sin(2 * math.pi * 220 * i / (rate // 220)) + 0.1 * math.sin(6 * math.pi * i * 220 / rate),)
            for i in range(n)]


SOUNDS = (  # name, seconds, from Hz, to Hz, noise
    ("WeapChange.wav", 0.15, 600, 900, 0.0),
    ("LaserShot.wav", 0.18, 1800, 500, 0.1),
    ("HookLaunch.wav", 0.25, 300, 1200, 0.2),
    ("HookPlug.wav", 0.12, 900, 900, 0.3),
    ("HookRelease.wav", 0.2, 900, 300, 0.1),
    ("LaserHit.wav", 0.12, 400, 150, 0.5),
    ("VulcanRic0.wav", 0.2, 2500, 1200, 0.4),
)


SOUND_RATE = 22050


def write_weapon_data(model_folder, models, sounds):
    """Writes the (name, scene) models under model_folder and the sweeps of
    a SOUNDS-shaped table into Sounds/FX/Weapons/; returns that folder."""
    for name, scene in models:
        write_model(model_folder + name, scene)
    folder = os.path.join(DATA, "Sounds", "FX", "Weapons")
    os.makedirs(folder, exist_ok=True)
    for name, seconds, start, end, buzz in sounds:
        write(os.path.join(folder, name), SOUND_RATE, 16, tone(SOUND_RATE, seconds, start, end, buzz))
    return folder


def main():
    folder = write_weapon_data("Models/Weapons/Laser/", MODELS, SOUNDS)
    write_eye_holder_ini("Models/Weapons/Laser/Hit.M3D")
    write(os.path.join(folder, "HookLoop.wav"), SOUND_RATE, 16, loop(SOUND_RATE))


if __name__ == "__main__":
    main()
