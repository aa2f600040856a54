# The sample level's pick-up items: on the four item dummies of the first
# room a life, a particle, an energy and a missile item, each rewarding a
# ship with its native callback and chiming as it is taken. Fly() sends the
# player's ship, hurt and low on laser ammo, through the row and back with
# the view following it: it takes the life and the particle items, which
# show again a few seconds later; it has no weapon for the other two, which
# stay.
import Init
import Olvex
import OSound

ITEMS = (("Life", "!TakeLife"), ("Part", "!TakePart"), ("Ener", "!TakeEner"), ("Miss", "!TakeMiss"))
RESPAWN = 4.0  # seconds: short enough to watch the items come back
HURT_LIFE = 50
FLIGHT = ((200.0, 150.0, 150.0, 1.5), (760.0, 150.0, 150.0, 3.0), (300.0, 150.0, 500.0, 2.0))


def Place():
    OSound.LoadSound("Sounds/FX/Pickup.wav")
    for kind in ("Life", "Part", "Ener", "Miss"):
        Olvex.Set("Item%sRespawnTime" % kind, RESPAWN)
    Olvex.Set("OnLifeItemTaken", "SampleItems.LifeTaken")
    spots = sorted(Init.Spots("DM_Item*"))
    for (kind, reward), (dummy, position, angles, flag) in zip(ITEMS, spots):
        item = Olvex.CreateEntity("Item" + kind, position[0], position[1], position[2], "item")
        item.SetModel("Models/Items/%s.M3D" % kind)
        item.Radius = 80.0
        item.OnTake = reward
        item.TakeSound = "Pickup"
        item.TakeSoundVol = 1.0
    Olvex.Print("SampleItems: %d items on %s\n" % (min(len(ITEMS), len(spots)), " ".join(s[0] for s in spots)))


def LifeTaken(ship):
    taker = Olvex.GetEntity(ship)
    Olvex.Print("SampleItems: %s took a life item, life now %d\n" % (ship, taker.Life if taker else -1))


def Fly():
    ship = Olvex.GetEntity("PlayerShip")
    if ship is None:
        return
    # Hurt below the life it was placed with, so the life item's gain shows,
    # and followed by the view.
    ship.Life = HURT_LIFE
    ship.Ammo00 = 40.0
    Olvex.SetCam(0, "ShipCam")
    Olvex.Print("SampleItems: %s flies through the items with life %d\n" % (ship.Name, ship.Life))
    Leg(ship.Name, 0)


_leg = 0


def Leg(name, leg):
    # One leg of the flight; the next starts when the ship arrives.
    global _leg
    ship = Olvex.GetEntity(name)
    if ship is None:
        return
    _leg = leg
    if leg >= len(FLIGHT):
        Olvex.Print("SampleItems: %s is back with life %d\n" % (name, ship.Life))
        return
    x, y, z, seconds = FLIGHT[leg]
    ship.MovePos = (x, y, z)
    ship.MoveTime = seconds
    ship.OnEndMove = "SampleItems.LegDone"


def LegDone(name):
    Leg(name, _leg + 1)
