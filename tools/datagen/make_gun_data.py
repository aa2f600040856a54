#!/usr/bin/env python3
"""Writes the sample game's data of the Vulcan, ATPC, Devastator and Tesla:

- the pooled models under Models/Weapons/: the spent shell case
  (Debris/Bullet/Bullet.M3D), the holders of the Vulcan's hit particles
  (Vulcan/Hit.M3D) and of the Devastator's explosion (Devastator/Hit.M3D),
  both with a "Dummy01" system of the FXImpact type that draws from the
  effects' sprite atlas (frames 1 to 127) (the carriers of the ATPC's shot
  and the Tesla's lightning come with make_ship_fx_data.py);
- the sounds of data/Sounds/FX/Weapons/: the ricochets VulcanRic1 and 2
  (VulcanRic0 comes with the laser's data), ATPCImpact, ATPCCapsule,
  ATPCCapsuleExtended, DevastatorBoom, and the firing sounds of the ship's
  slots (VulcanShot, DevastatorShot, ATPCShot, TeslaStart, TeslaBuzz).

The Vulcan's hit holder stands at the player's eye: its model INI
(Vulcan/Hit.ini) keeps it always visible.

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_gun_data.py
"""
from make_pooled_fx_data import holder, write_eye_holder_ini
from make_weapon_data import bar, write_weapon_data

MODELS = (
    ("Debris/Bullet/Bullet.M3D", bar("Bullet", (-3, -3, -8), (3, 3, 8), (0.85, 0.65, 0.2))),
    ("Vulcan/Hit.M3D", holder("VulcanHit", (1.0, 0.8, 0.3), "FXImpact", size=2)),
    ("Devastator/Hit.M3D", holder("DevastatorHit", (1.0, 0.6, 0.2), "FXImpact", size=2)),
)

SOUNDS = (  # name, seconds, from Hz, to Hz, noise
    ("VulcanRic1.wav", 0.22, 3000, 1000, 0.4),
    ("VulcanRic2.wav", 0.18, 2200, 1500, 0.5),
    ("ATPCImpact.wav", 0.5, 300, 60, 0.6),
    ("ATPCCapsule.wav", 0.4, 900, 200, 0.3),
    ("ATPCCapsuleExtended.wav", 0.6, 1100, 150, 0.3),
    ("DevastatorBoom.wav", 0.45, 180, 40, 0.8),
    ("VulcanShot.wav", 0.08, 900, 400, 0.7),
    ("DevastatorShot.wav", 0.12, 500, 200, 0.6),
    ("ATPCShot.wav", 0.5, 200, 1600, 0.2),
    ("TeslaStart.wav", 0.2, 400, 2400, 0.3),
    ("TeslaBuzz.wav", 0.1, 1300, 1200, 0.5),
)


def main():
    write_weapon_data("Models/Weapons/", MODELS, SOUNDS)
    write_eye_holder_ini("Models/Weapons/Vulcan/Hit.M3D")


if __name__ == "__main__":
    main()
