#!/usr/bin/env python3
"""Writes the sample game's missile data: the pooled models of the Swarm
bee and the sonic mine (Models/Weapons/<kind>/; the dumb missile's motor
smoke comes with make_ship_fx_data.py) and the engine and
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
    # The sonic mine. The models that carry the missiles' effects (the
    # Inferno bee and blast, the swarm blasts, the cloud, the EMI and the
    # mine's explosion) come from make_missile_fx_data.py.
    ("Models/Weapons/Sonic/Sonic.M3D", bar("Mine", (-25, -25, -25), (25, 25, 25), (0.8, 0.2, 0.9))),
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
