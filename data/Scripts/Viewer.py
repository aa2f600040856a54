# The level script of the viewer mode (the GVar Viewer at 1, for example
# -Viewer:1 on the command line): the game imports it in place of Init and
# calls Init with the level's path. The engine flies its own camera with the
# ship controls, so the ship control set is made current.
import Olvex
import OInput


def Init(level):
    OInput.SetActionSet("Racer")
    Olvex.Print("Viewer: %s\n" % level)
    Olvex.Print("Viewer: arrows turn, Ctrl forward, Insert back, Shift+arrows pan, Tab target mode,\n"
                "        keypad 7/9 faster/slower, 1 shadows, 2 specular, 3-5 map switches,\n"
                "        6 restore camera, Shift+6 save camera, Shift+F8 reload textures\n")


def Close():
    Olvex.Print("Viewer: closed\n")
