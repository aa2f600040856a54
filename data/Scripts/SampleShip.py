# The sample level's ship: the weapon and ammo tables the ships read, and a
# ship for player 0 hovering in the first room with a follow camera behind
# it ("ShipCam"). Made the view, it flies with the Racer keys.
import Olvex
import OWeap

WEAPONS = ("Laser", "Vulcan", "Devastator", "Tesla", "ATPC", "Swarm", "Inferno")
AMMO = (("Laser", 100, 10), ("Shells", 200, 0), ("Missiles", 12, 0))
WEAPON_AMMO = (0, 1, 2, 0, 0, 2, 2)


def FillTables():
    if OWeap.GetNWeap() == 0:
        OWeap.InitWeap(len(WEAPONS))
        OWeap.InitAmmo(len(AMMO))
    for i, name in enumerate(WEAPONS):
        OWeap.SetSWeap(i, "Name", name)
        OWeap.SetFWeap(i, "iAmmo", WEAPON_AMMO[i])
        OWeap.SetFWeap(i, "Upgrd01", 1)
    for i, (name, capacity, charger) in enumerate(AMMO):
        OWeap.SetSAmmo(i, "Name", name)
        OWeap.SetFAmmo(i, "Max", capacity)
        OWeap.SetFAmmo(i, "Charger", charger)
    OWeap.FillPriority()


def PlaceShip():
    FillTables()
    # Beside the first camera's view rather than in front of its lens, clear
    # of the pick-up items along the near wall.
    ship = Olvex.CreateEntity("PlayerShip", 250.0, 150.0, 800.0, "Car")
    if ship is None:
        return
    ship.SetModel("S")
    ship.Ang = (0, -90, 0)  # the nose towards the doorway
    ship.UsrControl = 0
    camera = Olvex.CreateEntity("ShipCam", 50.0, 200.0, 800.0, "FCam")
    camera.CamDist = 250
    camera.Target = ship.Name
    Olvex.Print("SampleShip: %s flies model %s with %d weapons\n" % (ship.Name, ship.Model, OWeap.GetNWeap()))
