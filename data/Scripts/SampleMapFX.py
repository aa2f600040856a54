# The map effect elements and a cut scene of the sample level. The story of
# the sample stands at its second murder, so that the mental controllers in
# the flight hall show their middle phase: five idle machines, four working
# ones and data streams between the last of them. In the second room brown
# vapour rises from the temple pool for the length of its scene.
import Olvex

SCENES = "Models/GFX/Scenes/"
TEMPLE_SCENE = "TempleScene"


def Start():
    # The act is read when the elements are built: set it before.
    Olvex.SetSaveVar("GameAct", "2ndMurder")
    Olvex.Set("FXSceneYakuzziFile", SCENES + "Yakuzzi.M3D")
    Olvex.SetDebrisSys(SCENES + "Yakuzzi.M3D", 1, 1000000.0, 1.0, 1.0, 0.0, 0, 103)
    Olvex.StartDummySearch("DM_Element_TempleYakuzzi_00")
    spot = Olvex.NextDummySearch()
    if spot is None:
        return
    name, position, angles, flag = spot
    scene = Olvex.CreateEntity(TEMPLE_SCENE, position[0], position[1], position[2], "WithLife")
    scene.SetModel(SCENES + "Yakuzzi.M3D")
    scene.SetFX("Yakuzzi.m3d")
    Olvex.Print("SampleMapFX: the temple steams at %s\n" % name)
