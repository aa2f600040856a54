// The Olvex module's functions of the engine's screen output: font files,
// screenshots and recordings.
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/ScreenCapture.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/ScriptFileNames.h"

namespace {

// The sheet's name must pass ScriptFileName before BuildFontFile sees it. A refused name still
// gives the script None, so the call fails quietly; a null result is kept for arguments that do
// not parse.
PyObject* OlvexBuildFont(PyObject*, PyObject* args) {
  const char* image;
  int size;
  ScriptArgs a(args);
  if (!a.Parse("si", &image, &size)) return nullptr;
  if (!ScriptFileName("BuildFont", image)) return PyNone();
  BuildFontFile(image, size);
  return PyNone();
}

// The name goes straight to ScreenShot, and the None returned says nothing of whether a picture
// was written.
PyObject* OlvexScreenShot(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  ScreenShot(name);
  return PyNone();
}

// The command is handed on as it came, with no range test here.
PyObject* OlvexProcessDVF(PyObject*, PyObject* args) {
  const char* name;
  int command;
  ScriptArgs a(args);
  if (!a.Parse("si", &name, &command)) return nullptr;
  ProcessDVF(name, command);
  return PyNone();
}

} // namespace

// The row of nulls ends the table and must stay last, as the interpreter reads rows until it meets
// a null name.
PyMethodDef OlvexScreenFunctions[] = {
    {"BuildFont", OlvexBuildFont, METH_VARARGS, "BuildFont(image,size): writes the font files of a glyph sheet."},
    {"ScreenShot", OlvexScreenShot, METH_VARARGS, "ScreenShot(name): a PCX file of the next drawn frame."},
    {"ProcessDVF", OlvexProcessDVF, METH_VARARGS,
     "ProcessDVF(name,command): 1 a frame, 2 and 4 close, 3 start a recording."},
    {nullptr, nullptr, 0, nullptr},
};
