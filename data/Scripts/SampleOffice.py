# The sample level's office in the second room: two desks in the shared desk
# list "DesktopsFunctionary", a bureaucracy desk with a place for a data pack,
# and a functionary, "Clerk", who walks about, soon sits down at the nearer
# desk (its screen rises) and works. Each time a functionary sits down the
# level prints a line.
import OAct
import OAI
import Olvex
import SampleKinds

FOLDER = "Models/Office/"
DESKS = {"DeskA": ("Desk", (1250.0, 0.0, 250.0)), "DeskB": ("Desk", (1450.0, 0.0, 250.0))}
# The messengers' game delivers a filled tube to a desk of this class.
BUREAUCRACY_CLASS = "BureaucracyDesktopFunctionary"
BUREAUCRACY_DESK = (BUREAUCRACY_CLASS, (1850.0, 0.0, 900.0))
CLERK_AT = (1300.0, 95.0, 450.0)  # nearer the first desk
# The clerk's work: sitting down, working at the desk, a pause, getting up.
FUNCTIONARY_ACTIONS = {
    "SitDown": ("Look", 0, 1, []),
    "Work": ("Relax", 1, 1, []),
    "WorkRelax": ("Look", 0, 1, []),
    "GetUp": ("Turn", 0, 1, []),
}


def BuildDeskClass(name, model):
    OAct.CreateClass(name)
    OAct.SetCls("ModelFilePath", FOLDER + model + ".M3D")
    for action, loop in (("Loop", 1), ("Down", 0), ("Up", 0), ("LoopUp", 1)):
        OAct.CreateAction(action)
        OAct.SetAct("AnmFilePath", FOLDER + "Anm/%s_%s.M3D" % (model, action))
        OAct.SetAct("isLoop", loop)
    OAct.SetCls("DefAction", "Loop")


def PlaceDesk(name, kind, position):
    desk = Olvex.CreateEntity(name, position[0], position[1], position[2], "WithLife")
    desk.ActCtrl = kind
    return desk


def Start():
    BuildDeskClass("Desk", "Desk")
    BuildDeskClass(BUREAUCRACY_CLASS, "BureaucracyDesk")
    SampleKinds.BuildClass("Functionary", "Models/Chars/Walker/Walker.M3D", FUNCTIONARY_ACTIONS, {})
    Olvex.CreateEntityList("DesktopsFunctionary")
    for name, (kind, position) in DESKS.items():
        PlaceDesk(name, kind, position).EntityList = "DesktopsFunctionary"
    PlaceDesk("BureaucracyDesk", *BUREAUCRACY_DESK)
    Olvex.Set("FunctionaryMinTimeToSitDown", 2.0)
    Olvex.Set("FunctionaryMaxTimeToSitDown", 3.0)
    Olvex.Set("OnFunctionaryStartsWorking", "SampleOffice.StartsWorking")
    clerk = SampleKinds.MakeKind("Clerk", "Functionary", CLERK_AT, 180)
    OAI.EnableAIChar(clerk.Name, 1, 0)
    clerk.EntityList = "GenChars"
    clerk.LLogicWorkArea = 1
    Olvex.Print("SampleOffice: %s works at one of %d free desks\n" % (clerk.Name, len(DESKS) - 1))


def StartsWorking(name):
    Olvex.Print("SampleOffice: the functionary %s sits down at work\n" % name)
    return 0
