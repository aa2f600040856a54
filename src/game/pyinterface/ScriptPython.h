#pragma once
// The interpreter's own header, for the files of this folder only.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <deque>
#include <string>

// Texts cross the interpreter's edge here: the program keeps Windows-1252
// bytes, the interpreter speaks Unicode.
PyObject* PyFromText(const char* text);
// The text of a str object in Windows-1252; false (with the interpreter's
// error set) when the object is no str or holds a NUL character.
bool TextFromPy(PyObject* object, std::string& out);

// Prints the pending script error through the interpreter's error output
// (the console). A script's request to leave the interpreter (SystemExit) is
// reported and dropped: only the program decides when it ends.
void PrintScriptError();

// Positional arguments of a module function, parsed by a format of the
// letters s (text), i (int; numbers are truncated toward zero), f (float),
// d (double), O (any object, borrowed), "|" (the rest may be left out) and
// "(ddd)"/"(fff)" (a sequence of exactly three numbers). Texts stay valid as
// long as this object lives. On failure the interpreter's TypeError is set.
class ScriptArgs {
public:
  explicit ScriptArgs(PyObject* args) : args_(args) {}
  bool Parse(const char* format, ...) &;
  // Texts would die with a temporary: parse through a named object.
  bool Parse(const char* format, ...) && = delete;

private:
  bool ParseOne(char letter, PyObject* item, void* out);
  PyObject* args_;
  std::deque<std::string> texts_;
};

// Checks that a function received no arguments (else the error is set).
inline bool NoArguments(PyObject* args) {
  ScriptArgs a(args);
  return a.Parse("");
}

// A script's number as a float: beyond a float's range it becomes the largest
// float of its sign (NaN stays NaN), where a plain conversion is undefined.
float ScriptFloat(double value);
// Whether a script's number converts to a float (NaN and the infinities do;
// finite numbers beyond a float's range do not).
bool FitsFloat(double value);

// Answers the interpreter's None.
inline PyObject* PyNone() { Py_RETURN_NONE; }
