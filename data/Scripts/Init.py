# The level script of the sample data. The game imports it when a level
# starts, calls Init with the level's path, and calls Close when the level
# unloads.
import builtins
import math

import OAct
import Olvex
import OSound
import QuickConsole
import SampleAI
import SampleBetty
import SampleCharHud
import SampleDoors
import SampleEffects
import SampleEmbedded
import SampleFlyerAI
import SampleGuns
import SampleHUD
import SampleIndoorHelpers
import SampleIndoorPolice
import SampleItems
import SampleKinds
import SampleLifecycle
import SampleLogic
import SampleMapFX
import SampleMatch
import SampleMenu
import SampleMessengers
import SampleMissiles
import SampleMissileFX
import SampleMoneyKinds
import SampleOffice
import SampleNet
import SampleNetMatch
import SampleShip
import SampleShooters
import SampleShipLook
import SampleShipFX
import SampleSkyGroups
import SampleTraffic
import SampleVehicleAI
import SampleWalker
import SampleWalkersAI
import SampleWalkerAI
import SampleWeapons
import SampleWidgets
import SampleSound

# The interpreter runs without its site module, which would give the console
# quit() and exit(): here they leave the game.
builtins.quit = builtins.exit = QuickConsole.quit


def PlaceMarkers():
    # A crate on each marker dummy of the map, kept in a named list.
    Olvex.CreateEntityList("Markers")
    Olvex.StartDummySearch("DM_Marker*")
    names = []
    spot = Olvex.NextDummySearch()
    while spot is not None:
        name, position, angles, flag = spot
        marker = Olvex.CreateEntity(name, position[0], position[1], position[2], "Obj")
        marker.Ang = (0, angles[1], 0)
        marker.SetModel("Models/Misc/Crate.M3D")
        marker.EntityList = "Markers"
        names.append(name)
        spot = Olvex.NextDummySearch()
    Olvex.Print("Init: %d markers %s\n" % (Olvex.EntityListGet("Markers", "Num"), " ".join(names)))


def PlaceCharacter():
    # The sample character stands between the crates under the map's lamp:
    # it and the crates cast shadows, and its sprite shows beside its head.
    character = Olvex.CreateEntity("Sample", 550.0, 0.0, 500.0, "Obj")
    if character is not None:
        character.Ang = (0, 90, 0)
        character.SetModel("Models/Chars/Sample/SampleChar.M3D")


# -- Cameras and movers ---------------------------------------------------
# The level opens with a flight of a path camera over the map's camera
# dummies; when it ends, the view goes to a follow camera behind a crate that
# shuttles between the map's start and exit markers through the doorway,
# while a second crate flies over to ride on top of it.

TOUR_SEGMENTS = (3.0, 4.0)  # seconds from each camera dummy to the next


def Spots(pattern):
    found = []
    Olvex.StartDummySearch(pattern)
    spot = Olvex.NextDummySearch()
    while spot is not None:
        found.append(spot)
        spot = Olvex.NextDummySearch()
    return found


def StartTour():
    cameras = Spots("DM_Camera*")
    exits = Spots("DM_Exit")
    if not cameras or not exits or not Spots("DM_Start"):
        Olvex.Print("Init: the level has no camera, start or exit dummies: no tour\n")
        return
    exit_ = exits[0][1]
    carrier = Olvex.CreateEntity("Carrier", exit_[0], exit_[1], exit_[2], "Obj")
    carrier.SetModel("Models/Misc/Crate.M3D")
    carrier.Ang = (0, 90, 0)  # facing the start
    carrier.CamTgt = (0, 60, 0)  # views aim at its middle
    rider = Olvex.CreateEntity("Rider", 600, 100, 700, "Obj")
    rider.SetModel("Models/Misc/Crate.M3D")
    follow = Olvex.CreateEntity("FollowCam", exit_[0], exit_[1], exit_[2], "FCam")
    follow.CamDist = 500
    follow.CamAng = -20
    follow.Target = carrier.Name
    tour = Olvex.CreateEntity("TourCam", 0, 0, 0, "CamPath")
    for i, (name, position, angles, flag) in enumerate(cameras):
        n = "%02d" % i
        setattr(tour, "Pos" + n, position)
        setattr(tour, "Ang" + n, (angles[0], angles[1], 0))
        if i < len(TOUR_SEGMENTS):
            setattr(tour, "Time" + n, TOUR_SEGMENTS[i])
    # Slow away from the first view, shaken through the doorway, slow into the last.
    tour.FadeOut00 = 0
    tour.FadeIn01 = 0
    tour.Quake01 = 1.5
    tour.nWayPoint = len(cameras)
    tour.OnEnd = "Init.TourEnded"
    Olvex.SetCam(0, tour.Name)
    Olvex.Print("Init: the tour flies over %d camera dummies\n" % len(cameras))


def TourEnded(name):
    # The view goes to the follow camera unless something else took it.
    if Olvex.GetCam(0) == name:
        Olvex.SetCam(0, "FollowCam")
    Olvex.GetEntity(name).Del()
    rider = Olvex.GetEntity("Rider")
    rider.OffModPos = (0, 100, 0)
    rider.UseLinkAng = 1
    rider.LinkModel = "Carrier,Crate"
    rider.DeltaOffMul = 0.5  # onto the carrier within 2 s
    CarrierArrived("Carrier")
    Olvex.Print("Init: the tour has ended; the view is %s's\n" % Olvex.GetCam(0))


def CarrierArrived(name):
    # Over to the other marker, then a half turn on the spot, and again.
    carrier = Olvex.GetEntity(name)
    start, exit_ = Spots("DM_Start")[0][1], Spots("DM_Exit")[0][1]
    x, y, z = carrier.Pos
    heading = carrier.Ang[1]
    at_exit = abs(x - exit_[0]) < abs(x - start[0])
    facing_exit = math.sin(math.radians(heading)) < 0
    if at_exit == facing_exit:
        carrier.MoveAng = (0, heading % 360 - 180, 0)
        carrier.MoveTime = 1.5
    else:
        goal = start if at_exit else exit_
        carrier.MovePos = goal
        carrier.MoveAng = (0, heading, 0)
        carrier.MoveTime = 6.0
    carrier.MoveFade = 3
    carrier.OnEndMove = "Init.CarrierArrived"


def TrailWhileTouring(moments=0):
    # While the tour camera flies and turns over the level, the view leaves a
    # motion trail that grows over its first moments; the follow camera's view
    # is left clear.
    touring = Olvex.GetCam(0) == "TourCam"
    Olvex.Set("MotionBlurFactorEnd", min(0.35, 0.05 * moments) if touring else 0.0)
    if touring:
        Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, TrailWhileTouring, (moments + 1,), "TrailWhileTouring")


def PlaceHeatHaze():
    # A pane of heat haze in the first room bends what is seen through it; it
    # sways a little so that the haze shimmers.
    haze = Olvex.CreateEntity("HeatHaze", 300.0, 0.0, 120.0, "Obj")
    if haze is None:
        return
    haze.SetModel("Models/Misc/HeatHaze.M3D")
    SwayHaze(0)


def SwayHaze(step):
    haze = Olvex.GetEntity("HeatHaze")
    if haze is None:
        return
    haze.Ang = (0, 55 + 8 * math.sin(step * 0.4), 0)
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, SwayHaze, (step + 1,), "SwayHaze")


def PlaceEffects():
    # A brazier burns in the first room; the sample character beyond it shows
    # its glowing flare; a crate goes through the eight model effects.
    Olvex.Set("R_SkipFlares", 0)
    brazier = Olvex.CreateEntity("Brazier", 700.0, 0.0, 500.0, "Obj")
    brazier.SetModel("Models/Misc/Brazier.M3D")
    visitor = Olvex.CreateEntity("Visitor", 900.0, 0.0, 400.0, "Obj")
    visitor.Ang = (0, -90, 0)
    visitor.SetModel("Models/Chars/Sample/SampleChar.M3D")
    CycleRenderEffect(1)


def CycleRenderEffect(effect):
    crate = Olvex.GetEntity("DM_Marker_01")
    if crate is None:
        return
    crate.RenderEffect = effect
    crate.RenderEffectParam0 = 0.5
    Olvex.AddScheduledFunc(Olvex.GetTime() + 2.0, CycleRenderEffect, (effect % 8 + 1,), "CycleRenderEffect")


def Init(level):
    Olvex.Print("Init: level script started for '%s'\n" % level)
    if SampleNetMatch.InNetPlay():
        # A network game plays the match alone.
        SampleNetMatch.Start(level)
        SampleNet.Start(level)
        return
    # A plain entity marks the origin.
    origin = Olvex.CreateEntity("Origin", 0.0, 0.0, 0.0, "Entity")
    if origin is not None:
        Olvex.Print("Init: created %s\n" % origin.Name)
    PlaceMarkers()
    PlaceLifeBearers()
    SampleSound.Start()
    PlaceHeatHaze()
    PlaceCharacter()
    StartTour()
    TrailWhileTouring()
    PlaceEffects()
    SampleShip.PlaceShip()
    SampleWeapons.Start()
    SampleGuns.Start()
    SampleShipLook.Start()
    SampleShipFX.Start()
    SampleMissiles.Start()
    SampleMissileFX.Start()
    SampleHUD.Start()
    SampleWidgets.Start()
    SampleItems.Place()
    SampleEffects.Start()
    SampleMapFX.Start()
    SampleDoors.Place()
    SampleWalker.Place()
    # The path graphs load before any sample orders a walker or a ship.
    SampleAI.Start(level)
    SampleKinds.Start()
    SampleIndoorHelpers.Start()
    SampleShooters.Start()
    SampleMessengers.Start()
    SampleMoneyKinds.Start()
    SampleOffice.Start()
    SampleLogic.Start()
    SampleAI.MarkGraphPoints(3)
    SampleWalkersAI.Start()
    SampleFlyerAI.Start()
    SampleIndoorPolice.Start()
    SampleWalkerAI.Start()
    SampleVehicleAI.Start()
    SampleTraffic.Start()
    SampleEmbedded.Start()
    SampleCharHud.Start()
    # The level greets the player with a chime.
    OSound.LoadSound("Sounds/FX/Chime.wav")
    OSound.Play("Chime", 0.8)
    # The campaign's progress lives in save variables and savegames: the sample
    # counts the level starts of all its runs in the automatic save.
    if Olvex.GetSaveVar("Sample.LevelStarts") is None and Olvex.GetSaveGamesList("."):
        Olvex.LoadGameVars("Save0.sav")
    starts = Olvex.IncSaveVar("Sample.LevelStarts")
    Olvex.SaveGameVars("Save0.sav", "Level starts: %d" % starts)
    mode = Olvex.GetVideoModes(Olvex.GetVideoCurrentMode())
    Olvex.Print("Init: level start %d in video mode %s\n" % (starts, mode))
    SampleMenu.ShowUnlessScripted()
    SampleNet.Start(level)
    SampleNet.ShowUnlessScripted()
    SampleMatch.ShowUnlessScripted()


# ---- Action classes and life-bearing entities --------------------------------
# The sample character's action class ("Idle" by default, "Walk" looping with
# a step event half way through each cycle) animates a life-bearing entity
# that walks in place on the level's exit marker; in the first room a crate
# burns until its life is gone.

CHARACTER_FOLDER = "Models/Chars/Sample/"


def BuildCharacterClass():
    OAct.CreateClass("SampleChar")
    OAct.SetCls("ModelFilePath", CHARACTER_FOLDER + "SampleChar.M3D")
    OAct.CreateAction("Idle")
    OAct.SetAct("AnmFilePath", CHARACTER_FOLDER + "SampleChar_idle.M3D")
    OAct.SetAct("isLoop", 1)
    OAct.CreateAction("Walk")
    OAct.SetAct("AnmFilePath", CHARACTER_FOLDER + "SampleChar_walk.M3D")
    OAct.SetAct("isLoop", 1)
    OAct.SetAct("AddEventAtTime", OAct.GetAct("AnmTotalTime") / 2)
    OAct.SetAct("EventName", "Step")
    OAct.SetAct("EventFunc", "Init.OnCharacterEvent")
    OAct.SetCls("DefAction", "Idle")


def OnCharacterEvent(entity, event, time):
    Olvex.Print("Init: %s event %s at %.2f\n" % (entity, event, Olvex.GetTime()))


def OnCrateDamage(entity, attacker, damage):
    life = Olvex.GetEntity(entity).Life
    if life % 5 == 0:
        Olvex.Print("Init: %s burns, life %d\n" % (entity, life))


def OnCrateDeath(entity, attacker):
    Olvex.Print("Init: %s burnt down\n" % entity)
    Olvex.GetEntity(entity).Del()


def PlaceLifeBearers():
    BuildCharacterClass()
    Olvex.StartDummySearch("DM_Exit")
    spot = Olvex.NextDummySearch()
    if spot is None:
        return
    name, position, angles, flag = spot
    hero = Olvex.CreateEntity("Hero", position[0], position[1], position[2], "WithLife")
    hero.Ang = (0, -90, 0)
    hero.ActCtrl = "SampleChar"
    hero.Action = "Walk"
    Olvex.Print("Init: %s of class %s plays %s on %s\n" % (hero.Name, hero.ActCtrl, hero.Action, name))
    crate = Olvex.CreateEntity("BurningCrate", 850, 0, 250, "WithLife")
    crate.SetModel("Models/Misc/Crate.M3D")
    crate.VRadius = 40
    crate.Life = crate.PrevLife = 20
    crate.OnDamage = "Init.OnCrateDamage"
    crate.OnDeath = "Init.OnCrateDeath"
    crate.FireDelayTime = 0.1
    crate.FireRemainTime = 30


def Close():
    Olvex.Print("Init: level script closed\n")
