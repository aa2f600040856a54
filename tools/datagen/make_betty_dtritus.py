#!/usr/bin/env python3
"""Writes the data of the sample's killer kinds, Betty and the dtritus:

- the bodies: Models/Chars/Betty/Betty.M3D (the walker in her colour) and
  Models/Chars/DTritus/DTritus.M3D (with its torso "R_Detritus_Tronco", the
  point its lunge's spikes grow around); both play the walker's animations;
- the pooled models of their effects, each with its folder's particle types
  and a model INI that keeps it always visible (their particles lie far from
  the small marker): Betty's Attack.M3D (the blow at "Dummy01", at least 91
  slots, and its distortion wave at "Dummy02 (+dudv_pass)", at least 60) and
  Kill.M3D, the dtritus's Attack.M3D (150 spikes) and Kill.M3D (75 spikes).

Deterministic: the same files every run.
    /usr/bin/python3 tools/datagen/make_betty_dtritus.py
"""
from make_missile_fx_data import particle_type
from make_models import save, write_model
from make_pooled_fx_data import write_eye_holder_ini
from make_shooter_kinds import effect, with_parts

BODIES = (
    ("Models/Chars/Betty/Betty.M3D", "betty", (0.6, 0.15, 0.2), []),
    ("Models/Chars/DTritus/DTritus.M3D", "dtritus", (0.25, 0.25, 0.3),
     [("R_Detritus_Tronco", ((-18, -10, -14), (18, 30, 14)))]),
)

# folder: {particle type: count}; Betty's blow places 91 slots and emits its
# flash and debris into the rest.
FOLDERS = {
    "Models/GFX/Betty": {"FXBettyBlow": 256, "FXBettyWave": 64, "FXBettyKill": 80},
    "Models/GFX/DTritus": {"FXDTritusSpikes": 160, "FXDTritusKill": 80},
}

EFFECTS = (  # model, marker, colour, systems
    ("Models/GFX/Betty/Attack.M3D", "Blow", (1.0, 0.5, 0.1),
     [("Dummy01", "FXBettyBlow"), ("Dummy02 (+dudv_pass)", "FXBettyWave")]),
    ("Models/GFX/Betty/Kill.M3D", "Burst", (1.0, 0.4, 0.1), [("Dummy01", "FXBettyKill")]),
    ("Models/GFX/DTritus/Attack.M3D", "Lunge", (0.9, 0.3, 0.1), [("Dummy01", "FXDTritusSpikes")]),
    ("Models/GFX/DTritus/Kill.M3D", "Spikes", (0.1, 0.3, 0.9), [("Dummy01", "FXDTritusKill")]),
)


def main():
    for path, name, colour, parts in BODIES:
        write_model(path, with_parts(name, colour, parts))
    for folder, kinds in FOLDERS.items():
        text = "".join(particle_type(kind, count) for kind, count in kinds.items())
        save(folder + "/model_particles.ini", text.replace("\n", "\r\n").encode("cp1252"))
    for path, name, colour, systems in EFFECTS:
        write_model(path, effect(name, colour, systems))
        write_eye_holder_ini(path)


if __name__ == "__main__":
    main()
