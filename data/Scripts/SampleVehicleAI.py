# The sample level's AI ships. A small drone flies from the first room
# through the doorway into the second and back, each time it arrives sent on
# by the OnItemTakenAI callback, and after LEGS legs stops and hovers at its
# last goal; in the second room a fighter fights a target ship of its own. The level's traffic track (the dummies DM_Track0_*) has
# its report written once; ShowTrafficAI 1 draws it.
#
# The rooms' path graph has one part per room (the doorway is too narrow for
# a ship of the graph's radius), so the drone, narrower than that, flies a
# straight line through the middle of the doorway: the route search takes
# such a line without the graph. The ships come a while after the level
# starts, when the walker that crosses the same doorway has arrived and the
# player has had the rooms to himself.
import OAI
import Olvex
import SampleAI
import SampleWeapons

DRONE, FIGHTER, FIGHTER_TARGET = "AIDrone", "AIFighter", "AIFighterTarget"
# In line with the doorway's middle (1000, 145, 500), off the player ship's
# line of fire through it, above the crates on the floor and short of the
# walker who stands at (1200, 500) in the second room.
ROOMS = ((400.0, 145.0, 300.0), (1100.0, 145.0, 533.0))
ARRIVAL_RADIUS = 60.0
LEGS = 6
FIGHTER_TARGET_AT = (1700.0, 150.0, 150.0)
SHIPS_AFTER = 14.0  # seconds
# Behaviour: damage to flee, strafe mode, brake, boost to flee, path finding,
# dodge seconds, dodge speed, aim, shot cadence, attack angle, life to heal.
BEHAVIOUR = (0.5, 2, 1, 0, 0, 2, 0.5, 2, 3, 0.5, 0.3)
legs = {DRONE: 0}


def MakeShip(name, position, radius):
    ship = Olvex.CreateEntity(name, position[0], position[1], position[2], "Car")
    if ship is None:
        return None
    ship.SetModel("S")
    ship.WRadius = ship.VRadius = radius
    SampleAI.RoomShip(ship)
    return ship


def Fly(name, leg):
    # No boost, 0.6 of the engine, the usual turn; the last leg stops at its
    # goal.
    x, y, z = ROOMS[leg % 2]
    legs[name] = leg
    return OAI.SetStateVehicle(1, name, x, y, z, ARRIVAL_RADIUS, 0, 0.6, 20.0, 20.0, 1 if leg == LEGS else 0)


def OnItemTaken(name):
    if name != DRONE or legs[name] > LEGS:
        return
    leg = legs[name]
    Olvex.Print("SampleVehicleAI: %s reached the %s room\n" % (name, "far" if leg % 2 else "first"))
    if leg < LEGS:
        Fly(name, leg + 1)
        return
    legs[name] = leg + 1
    x, y, z = ROOMS[leg % 2]
    Olvex.Print("SampleVehicleAI: %s stops at %.0f %.0f %.0f\n" % (name, x, y, z))


def Start():
    # The report turns the tracks' drawing on; the level shows them only when
    # asked (ShowTrafficAI 1 on the console).
    OAI.AnalizeTraffic()
    Olvex.Set("ShowTrafficAI", 0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + SHIPS_AFTER, Launch, (), "SampleVehicleAI.Launch")


def Launch():
    drone = MakeShip(DRONE, ROOMS[0], 40.0)
    target = MakeShip(FIGHTER_TARGET, FIGHTER_TARGET_AT, 100.0)
    fighter = MakeShip(FIGHTER, (1700.0, 150.0, 850.0), 100.0)
    if drone is None or target is None or fighter is None:
        return
    fighter.isWpn00 = 3
    fighter.Ammo00 = 100.0
    target.Life = target.PrevLife = 1000
    SampleWeapons.Moor(FIGHTER_TARGET, FIGHTER_TARGET_AT)
    Olvex.Set("OnItemTakenAI", "SampleVehicleAI.OnItemTaken")
    for ship in (drone, fighter):
        OAI.EnableAIVehicle(ship.Name, 1, *BEHAVIOUR)
    Fly(DRONE, 1)
    OAI.SetStateVehicle(2, FIGHTER, FIGHTER_TARGET)
    Olvex.Print("SampleVehicleAI: %s flies to the far room, %s fights %s (state %d)\n"
                % (DRONE, FIGHTER, FIGHTER_TARGET, OAI.GetStateVehicle(FIGHTER)))
