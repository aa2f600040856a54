"""Compiles one script source into the compiled file beside it, the form the
packs carry (Scripts/Init.py -> Scripts/Init.pyc)."""
import py_compile


def compile(path, mtime):
    try:
        py_compile.compile(path, cfile=path + 'c', doraise=True)
        print('Compiled %s' % path)
    except py_compile.PyCompileError as error:
        print('ERROR : %s' % error.msg)
