#!/usr/bin/env python3
"""Writes the sample game's missile data: the pooled models of the Swarm,
Inferno, debris cloud, EMI and sonic mine (Models/Weapons/<kind>/) (the dumb
missile's motor smoke comes with make_ship_fx_data.py) and the engine and
explosion sounds of the Swarm and the Inferno (data/Sounds/FX/Missiles/).
Deterministic: the same files every run.

    /usr/bin/python3 tools/datagen/make_missile_data.py
"""
import math
import os

from make_models import DATA, write_model
from make_sounds import envelope, noise, write
from make_weapon_data import bar, tone

MODELS = (
    # A bee of the swarm: a small bright dart.
    ("Models/Weapons/Swarm/Swarm.M3D", bar("Bee", (-6, -6, -24), (6, 6, 24), (1.0, 0.85, 0.2))),
    ("Models/Weapons/Swarm/Explosion.M3D", bar("Blast", (-60, -60, -60), (60, 60, 60), (1.0, 0.5, 0.1))),
    ("Models/Weapons/Swarm/BeeExplosion.M3D", bar("Flash", (-20, -20, -20), (20, 20, 20), (1.0, 0.9, 0.4))),
    # An Inferno sub-missile and its blast.
    ("Models/Weapons/Inferno/Inferno.M3D", bar("Warhead", (-12, -12, -60), (12, 12, 60), (1.0, 0.3, 0.05))),
    ("Models/Weapons/Inferno/Explosion.M3D", bar("Fireball", (-300, -300, -300), (300, 300, 300), (1.0, 0.4, 0.0))),
    # The countermeasure fields: a debris bit, an EMI spark, a mine and its
    # shock wave.
    ("Models/Weapons/Cloud/Cloud.M3D", bar("Debris", (-15, -10, -20), (15, 10, 20), (0.55, 0.5, 0.45))),
    ("Models/Weapons/EMI/EMI.M3D", bar("Spark", (-18, -18, -18), (18, 18, 18), (0.4, 0.7, 1.0))),
    ("Models/Weapons/Sonic/Sonic.M3D", bar("Mine", (-25, -25, -25), (25, 25, 25), (0.8, 0.2, 0.9))),
    ("Models/Weapons/Sonic/Xplde.M3D", bar("Wave", (-200, -20, -200), (200, 20, 200), (0.9, 0.5, 1.0))),
)


def boom(rate, seconds, seed):
    """A falling rumble of noise, 16-bit mono."""
    n = int(rate * seconds)
    source = noise(seed)
    frames, low = [], 0.0
    for i in range(n):
        low += (next(source) - low) * 0.08
        frames.append((1.6 * low * envelope(i, n, 40, n * 2 // 3),))
    return frames


def engine(rate, hz):
    """A loopable hum of whole periods, 16-bit mono."""
    period = rate // hz
    source = noise(hz)
    return [(0.3 * math.sin(2 * math.pi * i / period) + 0.08 * next(source),) for i in range(period * 60)]


def main():
    for path, scene in MODELS:
        write_model(path, scene)
    folder = os.path.join(DATA, "Sounds", "FX", "Missiles")
    os.makedirs(folder, exist_ok=True)
    rate = 22050
    write(os.path.join(folder, "SwarmEngine.wav"), rate, 16, engine(rate, 245))
    write(os.path.join(folder, "InfernoEngine.wav"), rate, 16, engine(rate, 105))
    write(os.path.join(folder, "SwarmBang.wav"), rate, 16, tone(rate, 0.12, 1400, 300, 0.6))
    write(os.path.join(folder, "SwarmBoom.wav"), rate, 16, boom(rate, 0.8, 42))
    write(os.path.join(folder, "InfernoBoom.wav"), rate, 16, boom(rate, 1.6, 43))


if __name__ == "__main__":
    main()
