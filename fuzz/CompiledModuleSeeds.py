"""The script modules whose compiled forms seed the compiled-module target.

MakeCorpus.py compiles each into a seed; the target compiles them again to
know which code it may run (see CompiledModuleFuzz.cpp). Whatever values the
fuzzer gives their constants, every module ends quickly: no loop or repeat
depends on a constant's value."""

MODULES = {
    'plain': '''\
import Olvex
NAME = "Fuzz"
Olvex.Print("compiled module %s loaded\\n" % NAME)
''',
    'functions': '''\
import Olvex


class Counter:
    start = 3

    def __init__(self, step=1):
        self.value = self.start
        self.step = step

    def next(self):
        self.value = self.value + self.step
        return self.value


def Describe(name, *rest, sep=", ", **extra):
    parts = [str(name)] + [repr(r) for r in rest]
    parts += ["%s=%r" % item for item in sorted(extra.items())]
    return sep.join(parts)


counter = Counter(step=2)
text = Describe("Counter", counter.next(), 1.5, b"raw", flag=True)
try:
    Olvex.Print(text + "\\n")
except TypeError as error:
    Olvex.Print("no text: %s\\n" % error)
squares = {k: k * k for k in (1, 2, 3)}
label = f"{text!r:>12} {len(squares)}"
''',
    'game_calls': '''\
import Olvex
Olvex.OpenPack("Scripts")
Olvex.PreloadLibrary("FuzzNested", "Fuzz.pyc")
Olvex.ClosePack()
value = Olvex.Get("PathInPackFile")
Olvex.Print("pack prefix after the nested load: '%s'\\n" % value)
''',
}
