# The sample level's scenery with behaviour: the map's animated elements, a
# door in the doorway between the rooms that opens for player 0, an
# accelerator pad in the first room that flings a thrusting ship, and a
# traffic ship kept to a lane in the second room with a mission arrow over it.
import OAct
import Olvex

DOOR_FOLDER = "Models/Misc/Door/"
PAD = "SampleAccelerator"
PAD_RADIUS = 120.0
on_pad = set()


def BuildDoorClass(name="SampleDoor", model="Door.M3D"):
    OAct.CreateClass(name)
    OAct.SetCls("ModelFilePath", DOOR_FOLDER + model)
    for action, loop in (("Closed", 1), ("Open", 0), ("Opened", 1), ("Close", 0)):
        OAct.CreateAction(action)
        OAct.SetAct("AnmFilePath", DOOR_FOLDER + "Door_%s.M3D" % action)
        OAct.SetAct("isLoop", loop)
    OAct.SetCls("DefAction", "Closed")
    OAct.SetCls("WRadius", 400)


def PlaceDoor():
    BuildDoorClass()
    door = Olvex.CreateEntity("SampleDoor", 1000.0, 0.0, 500.0, "WithLife")
    door.ActCtrl = "SampleDoor"
    door.OnObjSlot = "!AutoDoorUsrSlot"
    Olvex.Print("SampleDoors: %s plays %s\n" % (door.Name, door.Action))


def PlacePad():
    pad = Olvex.CreateEntity(PAD, 500.0, 0.0, 800.0, "Obj")
    pad.SetModel("Models/Misc/Crate.M3D")
    WatchPad()


def OnPad(name):
    entering = Olvex.GetEntity(name)
    if name in on_pad or entering is None:
        return
    on_pad.add(name)
    speed = Speed(entering)
    Olvex.SetCallFunc("!AcceleratorOnEnter")
    Olvex.AddParams(PAD)
    Olvex.AddParams(name)
    Olvex.Execute()
    if Speed(entering) != speed:
        Olvex.Print("SampleDoors: %s flung by %s at %.0f\n" % (name, PAD, Speed(entering)))


def Speed(entity):
    x, y, z = entity.Vel
    return (x * x + y * y + z * z) ** 0.5


# The pad has no trigger volume of its own: the level looks for ships on it
# ten times a second and tells the accelerator who entered.
def WatchPad():
    global on_pad
    before = set(on_pad)
    on_pad = set()
    Olvex.SphereCall(500.0, 50.0, 800.0, PAD_RADIUS, "V", "SampleDoors.SeenOnPad")
    for name in seen_now:
        if name in before:
            on_pad.add(name)
        else:
            OnPad(name)
    seen_now.clear()
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, WatchPad, (), "SampleDoorsPad")


seen_now = []


def SeenOnPad(name):
    seen_now.append(name)


def PlaceTraffic():
    ship = Olvex.CreateEntity("TrafficShip", 1500.0, 200.0, 200.0, "Car")
    if ship is None:
        return
    ship.SetModel("S")
    ship.Traf_Type = "Medium"
    ship.Traf_Begin = (1100.0, 200.0, 200.0)
    ship.Traf_End = (1900.0, 200.0, 200.0)
    ship.Traf_Active = 1
    ship.TgType = "green"
    ship.ArrowCanMission = 1
    Olvex.Print("SampleDoors: %s keeps to a %s lane\n" % (ship.Name, ship.Traf_Type))


ELEMENTS = []


def NoteElement(kind, x, y, z, pitch, yaw):
    ELEMENTS.append(kind)


def Place():
    Olvex.CreateElements()
    Olvex.CallElements("SampleDoors.NoteElement")
    Olvex.Print("SampleDoors: map elements %s\n" % " ".join(sorted(ELEMENTS)))
    PlaceDoor()
    PlacePad()
    PlaceTraffic()
