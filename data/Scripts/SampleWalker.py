# The sample level's walking characters: the "Walker" action class, the
# player's body "Player" on the start marker (user 0, with the follow camera
# "PlayerCam" behind it) and a second character, "Companion", whose arrow the
# player selects by walking up to it. With the Walk actions current and the
# camera made the view, the Walk keys walk, run and turn the player through
# the rooms.
import OAct
import Olvex

FOLDER = "Models/Chars/Walker/"
# action: (animation, loop, root motion, priority)
ACTIONS = {
    "Relax": ("Relax", 1, 0, 0),
    "Relax0": ("Look", 0, 0, 0),
    "Relax1": ("Look", 0, 0, 0),
    "Relax2": ("Relax", 0, 0, 0),
    "WalkInit": ("Walk", 0, 1, 0),
    "Walk": ("Walk", 1, 1, 0),
    "WalkEnd": ("Relax", 0, 0, 0),
    "Run": ("Run", 1, 1, 0),
    "FallInit": ("Fall", 0, 0, 1),
    "Fall": ("Fall", 1, 0, 1),
    "FallEnd": ("Relax", 0, 0, 0),
    "Turn": ("Turn", 0, 0, 0),
}
# Backwards and sideways steps play the walk cycle; the control turns its
# displacement to the way the keys ask.
for way in ("Back", "StrLeft", "StrRight"):
    ACTIONS.update({way + "Init": ("Walk", 0, 1, 0), way: ("Walk", 1, 1, 0), way + "End": ("Relax", 0, 0, 0)})


def BuildClass():
    OAct.CreateClass("Walker")
    OAct.SetCls("ModelFilePath", FOLDER + "Walker.M3D")
    OAct.SetCls("WRadius", 35)
    OAct.SetCls("VRadius", 40)
    OAct.SetCls("SRadius", 20)
    OAct.SetCls("MinFallDist", 40)
    OAct.SetCls("MinTimeWalking", 0.3)
    for name, (anim, loop, root, priority) in ACTIONS.items():
        OAct.CreateAction(name)
        OAct.SetAct("AnmFilePath", FOLDER + "Walker_%s.M3D" % anim)
        OAct.SetAct("isLoop", loop)
        OAct.SetAct("UseDisp", root)
        OAct.SetAct("PriorityLevel", priority)
        OAct.SetAct("RotSpeed", 360)
        OAct.SetAct("MinSpeed", 0.8)
        OAct.SetAct("MaxSpeed", 1.2)
    OAct.SetCls("DefAction", "Relax")


def MakeWalker(name, position, yaw):
    walker = Olvex.CreateEntity(name, position[0], position[1], position[2], "WalkChar")
    walker.ActCtrl = "Walker"
    walker.Ang = (0, yaw, 0)
    return walker


def Place():
    BuildClass()
    Olvex.StartDummySearch("DM_Start")
    spot = Olvex.NextDummySearch()
    if spot is None:
        return
    x, y, z = spot[1]
    # Beside the marker, clear of the hovering ship, facing the doorway; the
    # origin stands at the hip, FloorDist above the floor.
    z -= 160
    player = MakeWalker("Player", (x, y + 95, z), -90)
    player.UsrControl = 0
    player.AutoSelect = 1
    camera = Olvex.CreateEntity("PlayerCam", x + 300, y + 200, z, "FCam")
    camera.CamDist = 350
    camera.CamAng = -15
    camera.Target = player.Name
    companion = MakeWalker("Companion", (x + 250, y + 95, z - 140), 0)
    companion.ArrowCanUse = 1
    companion.ArrowCanView = 1
    companion.UseFunc = "SampleWalker.OnUse"
    Olvex.Print("SampleWalker: %s stands on DM_Start %.0f above the floor; %s waits to be used\n"
                % (player.Name, player.FloorDist, companion.Name))


def OnUse(user, used, label, value):
    Olvex.Print("SampleWalker: %s uses %s\n" % (user, used))


def Take():
    # The walking player becomes player 0 in the ship's place (the walking
    # HUD reads player 0's character), the view goes to it, the keys to the
    # Walk actions and the walking HUD shows.
    import OInput
    import SampleCharHud
    ship = Olvex.GetEntity("PlayerShip")
    if ship is not None:
        ship.UsrControl = -1
    player = Olvex.GetEntity("Player")
    if player is not None:
        player.UsrControl = 0
    OInput.SetActionSet("Walk")
    Olvex.SetCam(0, "PlayerCam")
    SampleCharHud.Show()
