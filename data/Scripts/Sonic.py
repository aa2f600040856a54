# The sonic mine's script side: what a mine does when it is hit and when it
# dies. A hit or its death sets it off: the program shows the explosion.
import Olvex


def Explode(name):
    mine = Olvex.GetEntity(name)
    if mine is None:
        return
    x, y, z = mine.Pos
    Olvex.SetCallFunc("!SonicXplde")
    Olvex.AddParams(float(x), float(y), float(z))
    Olvex.Execute()
    mine.Del()


def OnServerHit(name, parent, hit, *flag):
    if hit and hit != parent:
        Explode(name)


def OnDeath(name, attacker):
    Explode(name)
