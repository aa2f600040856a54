#!/usr/bin/env python3
"""Writes what the sample level's outdoor ship groups need:
- Models/Vehicles/Ships/SPoli/SPoli.m3d, the police ship (the sample ship's
  shape and look under the name the outdoor police recognise, "Poli")
- Sounds/FX/Siren.wav, the police siren that slot 31 of a police ship loops:
  a tone sweeping up and down twice a second

Deterministic: the same files every run.

    python3 tools/datagen/make_sky_groups_data.py
"""
import math
import os

from make_models import DATA, hull_plates, save_bmp, ship, write_model
from make_ship_look_data import SHIP_PARTICLES, save_text
from make_sounds import write as write_wav

POLICE_FOLDER = "Models/Vehicles/Ships/SPoli/"
SIREN_RATE = 22050
SIREN_SECONDS = 1.0


def siren(rate):
    """Two sweeps from 600 to 1200 Hz and back in one second; it loops
    without a click because the phase ends where it began."""
    frames = []
    phase = 0.0
    n = int(rate * SIREN_SECONDS)
    for i in range(n):
        sweep = 0.5 - 0.5 * math.cos(2 * math.pi * 2 * i / n)
        frequency = 600.0 + 600.0 * sweep
        phase += 2 * math.pi * frequency / rate
        frames.append((0.5 * math.sin(phase),))
    return frames


def main():
    write_model(POLICE_FOLDER + "SPoli.m3d", ship())
    save_bmp(POLICE_FOLDER + "hull.bmp", hull_plates())
    save_text(POLICE_FOLDER + "model_particles.ini", SHIP_PARTICLES)
    folder = os.path.join(DATA, "Sounds", "FX")
    os.makedirs(folder, exist_ok=True)
    write_wav(os.path.join(folder, "Siren.wav"), SIREN_RATE, 16, siren(SIREN_RATE))


if __name__ == "__main__":
    main()
