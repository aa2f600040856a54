# The sample level's indoor helpers, each in the group whose logic drives it:
# "Patrolman", a small police officer ("PoliceSmall") who patrols the second
# room, accuses a player in a forbidden disguise and asks the others for
# bribes; "Sister", a nurse ("Nurse") who waits beside the sleeper and tends
# whoever lies dazed; and "Peephole", a gate keeper ("GateKeeper") on the
# wall of the second room who faces the player and hides when provoked or
# while the alarm is on.
import OAct
import Olvex
import SampleKinds

# class: (model, {action: (animation, loop, priority, [(time or "end", native)])}, class callbacks)
GATE_KEEPER = ("Models/Chars/Walker/Walker.M3D", {
    "Hide": ("Fall", 0, 1, []),
    "Hidden": ("Fall", 1, 1, []),
    "Unhide": ("Look", 0, 1, []),
    "FaceToTalk": ("Turn", 1, 1, []),
}, {})
# name: (class, group, position, yaw)
HELPERS = {
    "Patrolman": ("Police", "PoliceSmall", (1500.0, 95.0, 850.0), 180),
    "Peephole": ("GateKeeper", "GateKeeper", (1900.0, 95.0, 650.0), 270),
}
NURSE_BESIDE_SLEEPER = -300


def Start():
    SampleKinds.BuildClass("GateKeeper", *GATE_KEEPER)
    for name, (kind, group, position, yaw) in HELPERS.items():
        SampleKinds.MakeKind(name, kind, position, yaw).EntityList = group
    sleeper = Olvex.GetEntity("Sleeper")
    if sleeper is not None:
        x, y, z = sleeper.Pos
        SampleKinds.MakeKind("Sister", "Nurse", (x, y, z + NURSE_BESIDE_SLEEPER), 0).EntityList = "Nurse"
    Olvex.Print("SampleIndoorHelpers: Patrolman patrols, Sister waits, Peephole watches\n")
