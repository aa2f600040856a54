# The sample level's embedded effects: a glowing coin above every marker
# crate, a sentinel on guard and, three seconds after the start, the alarm
# that sets its light flashing (once the player plays). Showcase() adds a
# pulsing pick-up beside each coin and a meeting point counting down: their
# glows span metres, so they stay out of the level's other views until asked.
# The meeting point's beacon and count-down lights are thousands of units
# across, made to be seen from afar: it stands deep in the flight hall, where
# they read as a distant beacon instead of filling the first room.
import Init
import Olvex

COIN = "Models/Objects/Coin1.m3d"
PICKUP = "Models/Objects/Life.m3d"
STEP = 1.9  # seconds a count-down light burns
MEETING_AT = (-6000.0, 0.0, -15000.0)


def Start():
    spots = Init.Spots("DM_Marker*")
    for n, (dummy, position, angles, flag) in enumerate(spots):
        x, y, z = position
        Dress(Olvex.CreateEntity("Coin%d" % n, x, y + 120.0, z, "Obj"), COIN)
    x, y, z = spots[0][1] if spots else (0.0, 0.0, 0.0)
    sentinel = Olvex.CreateEntity("Sentinel", x + 300.0, y, z, "WithLife")
    if sentinel is not None:
        sentinel.SetModel("Models/Chars/Sentinel/Sentinel.M3D")
        sentinel.SetFX("Sentinel.M3D")
    Olvex.AddScheduledFunc(Olvex.GetTime() + 3.0, RaiseAlarm, (), "SampleEmbeddedAlarm")
    Olvex.Print("SampleEmbedded: %d coins and a sentinel\n" % len(spots))


def Showcase():
    spots = Init.Spots("DM_Marker*")
    for n, (dummy, position, angles, flag) in enumerate(spots):
        x, y, z = position
        Dress(Olvex.CreateEntity("Glow%d" % n, x + 150.0, y + 60.0, z, "Obj"), PICKUP)
    x, y, z = MEETING_AT
    Dress(Olvex.CreateEntity("Meeting", x, y, z, "Obj"), "Models/Objects/MeetingPoint.m3d")
    CountDown("Meeting", STEP, 1)
    Olvex.Print("SampleEmbedded: %d pick-ups and a count-down\n" % len(spots))


def Dress(entity, model):
    if entity is None:
        return
    entity.SetModel(model)
    entity.SetFX("")


def CountDown(name, step, position):
    Olvex.SetCallFunc("!FXMeetingPointCountDown")
    Olvex.AddParams(name)
    Olvex.AddParamf(step)
    Olvex.AddParami(position)
    Olvex.Execute()


def RaiseAlarm():
    # The alarm only runs in a playing action set: before the player plays,
    # it stays down.
    Olvex.SetAlarm(1)
    Olvex.Print("SampleEmbedded: the alarm is raised\n")
