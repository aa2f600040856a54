# The console's commands: a console line "/name arguments" calls
# QuickConsole.name(arguments), the arguments written as in a script call
# ("/shot 'hall'"). "/help" lists them.
import Olvex


def help():
    """help(): lists the console's commands."""
    for name in sorted(COMMANDS):
        Olvex.Print("/%s\n" % COMMANDS[name].__doc__)


def quit():
    """quit(): leaves the game."""
    Olvex.Exit()


def gvars(prefix=""):
    """gvars(prefix): lists the settings whose names begin with the prefix."""
    Olvex.ShowGVars(prefix)


def shot(name="shot"):
    """shot(name): takes a screenshot of the next frame."""
    Olvex.ScreenShot(name)


def models():
    """models(): lists the loaded models."""
    Olvex.ListModels()


COMMANDS = {f.__name__: f for f in (help, quit, gvars, shot, models)}
