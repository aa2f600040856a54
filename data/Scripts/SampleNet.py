# Network play on the sample level: the menu gains Host (a listen server on
# this level), Browse (the servers found on the local network and those the
# master server of MasterServerAddress lists, one button each) and Join (the
# server of DefaultServerAddress and DefaultServerPort); each starts the
# match of SampleNetMatch. A Chat item shows the
# chat lines; the quick-chat keys send the quick messages; the server hands
# every line on to all players.
import Olvex
import ONet
import OScorer

PLAYER = 0
LEFT = 540
TOP = 200
STEP = 50
BUTTONS = (
    ("Host", "Host", "Start a server on this level"),
    ("Browse", "Browse", "Look for servers on the network"),
    ("Join", "Join", "Join the server of DefaultServerAddress and DefaultServerPort"),
)
MAX_FOUND = 4
# Where Browse looks for servers besides the master server's list: the whole
# local network.
LAN = "255.255.255.255"
level_path = ""
found = []


def Start(level):
    # Every level start: the chat history item and the chat callbacks, which
    # starting a server or a client unbinds.
    global level_path
    level_path = level
    OScorer.Add(PLAYER, "Chat", "Chat", 1)
    OScorer.Set(PLAYER, "Chat", "X", 20)
    OScorer.Set(PLAYER, "Chat", "Y", 20)
    OScorer.Set(PLAYER, "Chat", "NumMsg", 6)
    OScorer.Add(PLAYER, "NetStats", "NetStats", 1)
    OScorer.Set(PLAYER, "NetStats", "X", 400)
    OScorer.Set(PLAYER, "NetStats", "Y", 440)
    Olvex.Set("OnChatString", "SampleNet.OnChat")
    for i in range(1, 7):
        Olvex.Set("QChatEvent%d" % i, "SampleNet.OnQuickChat%d" % i)
    if ONet.IsServer():
        OScorer.AddChatMsg("Hosting on port %d" % ONet.GetServerData()[2], 255, 255, 0)
        Olvex.Print("SampleNet: hosting on port %d\n" % ONet.GetServerData()[2])
    elif ONet.IsClient():
        OScorer.AddChatMsg("Joined %s:%d" % ONet.GetClientData(), 255, 255, 0)


def ShowUnlessScripted():
    # As the menu: a run given a script line of its own starts past it.
    if Olvex.Get("PythonExecute") == "print('No PythonExecute')" and not (ONet.IsServer() or ONet.IsClient()):
        AddToMenu()


def AddToMenu():
    for i, (name, text, hint) in enumerate(BUTTONS):
        AddButton(name, text, hint, TOP + STEP * i)
        OScorer.Set(PLAYER, name, "Up", BUTTONS[i - 1][0] if i > 0 else "")
        OScorer.Set(PLAYER, name, "Down", BUTTONS[i + 1][0] if i + 1 < len(BUTTONS) else "")
        OScorer.Set(PLAYER, name, "Left", "Start")
    OScorer.Set(PLAYER, "Start", "Right", "Host")
    Olvex.Print("SampleNet: Host, Browse and Join on the menu\n")


def AddButton(name, text, hint, y):
    OScorer.Add(PLAYER, name, "Button", 1)
    OScorer.Set(PLAYER, name, "File", "2D/Menu/Button.alpha.tga")
    OScorer.Set(PLAYER, name, "Text", text)
    OScorer.Set(PLAYER, name, "XAlignCenter", LEFT)
    OScorer.Set(PLAYER, name, "Y", y)
    OScorer.Set(PLAYER, name, "Hint", hint)
    OScorer.Set(PLAYER, name, "OnAccept", "SampleNet.OnAccept")


def OnAccept(player, name):
    Olvex.Print("SampleNet: %s accepted\n" % name)
    if name == "Host":
        ONet.DoneBrowser()
        ONet.InitServer(level_path, 8, Olvex.Get("DefaultServerPort"))
    elif name == "Browse":
        del found[:]
        ONet.DoneBrowser()
        if ONet.InitBrowser(0, LAN):
            Olvex.Set("OnNetBrowseCallback", "SampleNet.OnServerFound")
            ONet.SendMasterString("LIST")
    elif name == "Join":
        Join(Olvex.Get("DefaultServerAddress"), Olvex.Get("DefaultServerPort"))
    elif name.startswith("Server"):
        address, port = found[int(name[6:])]
        Join(address, port)


def Join(address, port):
    ONet.DoneBrowser()
    if ONet.InitClient(address, port):
        OScorer.SetLabelText("Connecting...", 0)


def OnServerFound(address, name, players, maximum, version, port, kind, ping, level):
    if len(found) >= MAX_FOUND or (address, port) in found:
        return
    index = len(found)
    found.append((address, port))
    AddButton("Server%d" % index, "%s (%d/%d)" % (name, players, maximum),
              "%s on %s:%d, %d ms" % (level, address, port, ping), TOP + STEP * (len(BUTTONS) + index))
    OScorer.Set(PLAYER, "Server%d" % index, "Up", "Server%d" % (index - 1) if index else BUTTONS[-1][0])
    if index:
        OScorer.Set(PLAYER, "Server%d" % (index - 1), "Down", "Server%d" % index)
    else:
        OScorer.Set(PLAYER, BUTTONS[-1][0], "Down", "Server0")
    Olvex.Print("SampleNet: found %s at %s:%d\n" % (name, address, port))


def OnChat(sender, text):
    who = "server" if sender < 0 else "net%d" % sender
    OScorer.AddChatMsg("%s: %s" % (who, text), 200, 255, 200)
    Olvex.Print("SampleNet: chat %s: %s\n" % (who, text))
    if ONet.IsServer():
        ONet.SendChatString(-1, "%s: %s" % (who, text))


def QuickChat(number):
    text = Olvex.Get("QuickMessageString%d" % number)
    if ONet.IsServer():
        OScorer.AddChatMsg("me: %s" % text, 255, 255, 255)
        ONet.SendChatString(-1, "server: %s" % text)
    elif ONet.IsClient():
        ONet.SendChatString(-1, text)


def OnQuickChat1(player):
    QuickChat(1)


def OnQuickChat2(player):
    QuickChat(2)


def OnQuickChat3(player):
    QuickChat(3)


def OnQuickChat4(player):
    QuickChat(4)


def OnQuickChat5(player):
    QuickChat(5)


def OnQuickChat6(player):
    QuickChat(6)
