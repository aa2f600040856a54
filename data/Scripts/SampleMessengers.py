# The messengers' data-pack game in the sample's second room: the data maker
# "DataMaker" (an automatic door that fills an empty tube) and two
# messengers, "Courier1" and "Courier2", who play the game with the data
# pack that SampleShooters gives to "PackBearer". The game's rules run while
# the user plays a messenger; each drop is printed.
import Olvex
import SampleDoors
import SampleKinds

MAKER = "DataMaker"
# name: (position, yaw)
COURIERS = {"Courier1": ((1650.0, 95.0, 250.0), 0), "Courier2": ((1850.0, 95.0, 350.0), 180)}
drops = []


def Start():
    SampleDoors.BuildDoorClass("DoorDataTMaker", "DataMaker.M3D")
    maker = Olvex.CreateEntity(MAKER, 1800.0, 0.0, 150.0, "WithLife")
    maker.ActCtrl = "DoorDataTMaker"
    maker.OnObjSlot = "!AutoDoorSlot"
    for name, (position, yaw) in COURIERS.items():
        SampleKinds.MakeKind(name, "Messenger", position, yaw).EntityList = "Messenger"
    Olvex.Set("MessengerDropCallback", "SampleMessengers.OnDrop")
    Olvex.Print("SampleMessengers: %s waits for an empty tube; %s play the data-pack game\n"
                % (MAKER, ", ".join(COURIERS)))


def OnDrop(carrier, tube):
    drops.append((carrier, tube))
    Olvex.Print("SampleMessengers: %s drops the %s tube\n" % (carrier, "filled" if tube else "empty"))
    return 0
