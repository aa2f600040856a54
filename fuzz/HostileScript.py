# The hostile level script of the frame fuzz target, saved as
# Scripts/FuzzHostile.py in its game root. The target queues calls here;
# every callback bound to FuzzHostile.Act runs them, with the placeholder
# SELF replaced by the first entity name the callback was given (as a rule
# the entity whose own code is running), so that a callback deletes,
# regroups, re-classes or re-models the entity that runs it.
import Olvex
import SampleMenu
import SampleNet

SELF = object()
queue = []
victim = ""
depth = 0
# (module, function, message) of every SystemError a queued call met: the
# target tells the answers a function may give from wrong ones.
faults = []
# Nested callbacks each run the queue: a few levels show every re-entry.
MAX_DEPTH = 3


def _running_entity(args):
    for arg in args:
        if isinstance(arg, str) and arg and Olvex.GetEntity(arg) is not None:
            return arg
    return victim


def Act(*args):
    global depth
    if depth >= MAX_DEPTH:
        return 0
    depth += 1
    try:
        name = _running_entity(args)
        for function, call_args in list(queue):
            try:
                function(*[name if a is SELF else a for a in call_args])
            except SystemError as error:
                module = getattr(getattr(function, "__self__", None), "__name__", "")
                faults.append((module, getattr(function, "__name__", ""), str(error)))
            except Exception:
                pass  # the script's own mistake: the game has refused it
    finally:
        depth -= 1
    return 0


# An entity's attributes and methods by its name, as level scripts use them.
def Get(name, attribute):
    return getattr(Olvex.GetEntity(name), attribute)


def Set(name, attribute, value):
    setattr(Olvex.GetEntity(name), attribute, value)


def Method(name, method, *args):
    return getattr(Olvex.GetEntity(name), method)(*args)


# The menu page stays up under the hostile calls, so that its items'
# callbacks run among them.
SampleMenu.Show()
SampleNet.AddToMenu()
