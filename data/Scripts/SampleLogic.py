# The game logic of the sample level: the police alarm and the money. A text
# at the top of the screen shows the alarm level and the money; the alarm and
# the money threshold print a message when they call back, and the money
# grows by 50 every few seconds. The menu's "Alarm" button raises the alarm.
import Olvex
import OInput
import OScorer

PLAYER = 0
MONEY_STEP = 50
MONEY_PERIOD = 3.0
MONEY_GOAL = 200


def Start():
    Olvex.Set("AlarmCallback", "SampleLogic.OnAlarm")
    Olvex.Set("OnMoneyReachValue", MONEY_GOAL)
    Olvex.Set("OnMoneyReachCallback", "SampleLogic.OnMoneyReached")
    # Where the AI may find life and ammunition, and one parking place.
    Olvex.AddItem("Life", "Crate01", 25)
    Olvex.AddItem("Ammo", "Crate02", "Part", 40)
    Olvex.AddParkingZone(0, (600.0, 0.0, 700.0), "SampleParking")
    EarnMoney()


def EarnMoney():
    Olvex.SetMoney(Olvex.GetMoney() + MONEY_STEP)
    Olvex.AddScheduledFunc(Olvex.GetTime() + MONEY_PERIOD, EarnMoney, (), "SampleLogic.EarnMoney")


def ShowStatus():
    # Shown with the menu, and kept up to date four times a second.
    Olvex.DeleteScheduledFuncs("SampleLogic.ShowStatus")
    on, level, grow = Olvex.GetAlarm()
    # The menu clears the scorer when it is shown: the label comes back.
    # A Text item: a Label shows only the scorer's global label text.
    if OScorer.Get(PLAYER, "LogicStatus", "Text") is None:
        OScorer.Add(PLAYER, "LogicStatus", "Text", 1)
        # Along the top, right of the flight HUD's status block.
        OScorer.Set(PLAYER, "LogicStatus", "X", 220)
        OScorer.Set(PLAYER, "LogicStatus", "Y", 4)
    OScorer.Set(PLAYER, "LogicStatus", "Text", "Alarm %d%%  Money %d" % (int(level * 100), Olvex.GetMoney()))
    Olvex.AddScheduledFunc(Olvex.GetTime() + 0.25, ShowStatus, (), "SampleLogic.ShowStatus")


def RaiseAlarm():
    # The alarm only runs in a playing action set.
    OInput.SetActionSet("Racer")
    Olvex.SetAlarm(1)


def OnAlarm(on):
    Olvex.Print("SampleLogic: the alarm is %s\n" % ("on" if on else "off"))


def OnMoneyReached():
    Olvex.Print("SampleLogic: money reached %d\n" % MONEY_GOAL)
