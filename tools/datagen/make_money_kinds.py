#!/usr/bin/env python3
"""Writes the data of the sample's money and small kinds:

- the mercenary's bodies Models/Chars/Mercenary/MercenaryB.M3D and
  MercenaryC.M3D: the walker holding the jug "OB_JarraMercurio_MercA" (the
  C variant is the one whose drops fall longer);
- the pooled models of their effects, each with its folder's particle types
  and a model INI that keeps it always visible: the bank master's swing
  Models/GFX/BankMaster/Attack.M3D and suction Suction.M3D, the desktop's
  landing dust Models/GFX/Desktop/FallEnd.M3D and the mercenary's drink
  Models/GFX/Mercenary/Drink.M3D;
- their sounds in Sounds/FX/Chars/ (the coins of a robbery, the welding).

The bank master's baton node "DF_Batton" is part of his body, written with
the embedded effects' bodies. Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_money_kinds.py
"""
import os

from m3d_writer import Material, Node
from make_models import box, mesh, walker, write_model
from make_shooter_kinds import write_effects_and_sounds
from make_sounds import write
from make_weapon_data import SOUND_RATE, loop

JUG = "OB_JarraMercurio_MercA"


def mercenary(name, colour):
    """The walker in the mercenary's colour, a jug in his right hand."""
    s = walker()
    s.name = name + ".max"
    s.materials[0] = Material("Cloth", diffuse=colour)
    s.materials.append(Material("Jug", diffuse=(0.5, 0.8, 0.5), self_illum=0.4))
    s.nodes.append(Node(JUG, parent="DC_Root", geometry=mesh([box((24, 110, -6), (34, 128, 4))],
                                                                 material=len(s.materials) - 1)))
    return s


FOLDERS = {  # folder: {particle type: count}
    "Models/GFX/BankMaster": {"FXBankMasterArc": 4, "FXBankMasterCoins": 16},
    "Models/GFX/Desktop": {"FXDesktopDust": 128},
    "Models/GFX/Mercenary": {"FXMercenaryLiquid": 512},
}

EFFECTS = (  # model, marker, colour, systems
    ("Models/GFX/BankMaster/Attack.M3D", "Arc", (1.0, 1.0, 0.4), [("Dummy01", "FXBankMasterArc")]),
    ("Models/GFX/BankMaster/Suction.M3D", "Coins", (1.0, 0.9, 0.3), [("Dummy01", "FXBankMasterCoins")]),
    ("Models/GFX/Desktop/FallEnd.M3D", "Dust", (0.6, 0.5, 0.4), [("Dummy01", "FXDesktopDust")]),
    ("Models/GFX/Mercenary/Drink.M3D", "Liquid", (0.6, 1.0, 0.5), [("Dummy01", "FXMercenaryLiquid")]),
)

SOUNDS = (  # name, seconds, from Hz, to Hz, noise
    ("BankerSteal.wav", 0.15, 3200, 2400, 0.1),
)


def main():
    write_model("Models/Chars/Mercenary/MercenaryB.M3D", mercenary("MercenaryB", (0.35, 0.3, 0.2)))
    write_model("Models/Chars/Mercenary/MercenaryC.M3D", mercenary("MercenaryC", (0.3, 0.2, 0.35)))
    folder = write_effects_and_sounds(FOLDERS, EFFECTS, SOUNDS)
    write(os.path.join(folder, "MaintenanceWorkSound.wav"), SOUND_RATE, 16, loop(SOUND_RATE))


if __name__ == "__main__":
    main()
