/*
 * Converts values between the interpreter and the program: text between Windows-1252 and Unicode,
 * script numbers to int, float and double, and whole argument tuples through ScriptArgs. Parse
 * checks the argument count against the format, then walks format, tuple and output pointers in
 * step, passing each item to ParseOne. Failed conversions return false with a Python exception
 * pending, which the module function must hand back to the interpreter or clear.
 */
#include "game/pyinterface/ScriptPython.h"

#include "game/global/Log.h"
#include "platform/Cp1252.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>

namespace {

// ORs the bytes together, so a single pass yields both the length and whether any byte has its top
// bit set.
bool IsAscii(const char* text, size_t& length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  unsigned char high = 0;
  for (; *p; ++p) high |= *p;
  length = static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(text));
  return high < 0x80;
}

} // namespace

// Null becomes an empty str. Pure ASCII is already valid UTF-8 and skips the conversion.
PyObject* PyFromText(const char* text) {
  if (!text) text = "";
  size_t length = 0;
  if (IsAscii(text, length)) return PyUnicode_FromStringAndSize(text, static_cast<Py_ssize_t>(length));
  std::string utf8 = Cp1252ToUtf8(text);
  return PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
}

bool TextFromPy(PyObject* object, std::string& out) {
  if (!PyUnicode_Check(object)) {
    PyErr_Format(PyExc_TypeError, "a string is required, not %.100s", Py_TYPE(object)->tp_name);
    return false;
  }
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
  if (!utf8) return false;
  // A NUL inside the str makes strlen stop short of the reported size; C string users would
  // silently lose the rest.
  if (std::strlen(utf8) != static_cast<size_t>(size)) {
    PyErr_SetString(PyExc_ValueError, "embedded null character");
    return false;
  }
  if (PyUnicode_IS_ASCII(object)) out.assign(utf8, static_cast<size_t>(size));
  else out = Utf8ToCp1252(utf8);
  return true;
}

void PrintScriptError() {
  if (!PyErr_Occurred()) return;
  // PyErr_PrintEx would end the whole process on SystemExit, so that exception has to be cleared
  // before the print call is reached.
  if (PyErr_ExceptionMatches(PyExc_SystemExit)) {
    PyErr_Clear();
    LogFault("ERROR : a script asked to leave the interpreter; ignored.\n");
    return;
  }
  PyErr_PrintEx(0);
}

namespace {

bool NumberFrom(PyObject* item, double& value) {
  if (PyFloat_Check(item)) {
    value = PyFloat_AS_DOUBLE(item);
    return true;
  }
  if (PyLong_Check(item)) {
    value = PyLong_AsDouble(item);
    // -1.0 is both a legal value and the error return, so only a pending exception tells them
    // apart.
    return !(value == -1.0 && PyErr_Occurred());
  }
  PyErr_Format(PyExc_TypeError, "a number is required, not %.100s", Py_TYPE(item)->tp_name);
  return false;
}

bool IntFrom(PyObject* item, int& value) {
  if (PyLong_Check(item)) {
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(item, &overflow);
    // On overflow the call returns -1 without raising, so the exception is set here.
    if (overflow || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) {
      if (!PyErr_Occurred()) PyErr_SetString(PyExc_OverflowError, "integer out of range");
      return false;
    }
    value = static_cast<int>(v);
    return true;
  }
  double d;
  if (!NumberFrom(item, d)) {
    // Replaces NumberFrom's message with one that asks for an integer.
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "an integer is required, not %.100s", Py_TYPE(item)->tp_name);
    return false;
  }
  // Numbers given for integers are truncated toward zero.
  if (!(d > -2147483649.0 && d < 2147483648.0)) {
    // NaN fails both comparisons and ends here. The open bounds let 2147483647.9 through, which
    // truncates to 2147483647, while 2147483648.0 is refused.
    PyErr_SetString(PyExc_OverflowError, "number out of integer range");
    return false;
  }
  value = static_cast<int>(d);
  return true;
}

// The letters of one parameter: a single letter, or "(...)" as one group.
size_t GroupLength(const char* format) {
  if (*format != '(') return 1;
  const char* close = std::strchr(format, ')');
  return close ? static_cast<size_t>(close - format) + 1 : std::strlen(format);
}

} // namespace

// Infinities pass through unchanged, because only finite values are clamped.
float ScriptFloat(double value) {
  if (value > FLT_MAX && std::isfinite(value)) return FLT_MAX;
  if (value < -FLT_MAX && std::isfinite(value)) return -FLT_MAX;
  return static_cast<float>(value);
}

bool FitsFloat(double value) { return !std::isfinite(value) || std::fabs(value) <= FLT_MAX; }

bool ScriptArgs::ParseOne(char letter, PyObject* item, void* out) {
  switch (letter) {
  case 's': {
    // A deque keeps existing elements in place when it grows at the end, so c_str() pointers given
    // out for earlier texts stay valid.
    texts_.emplace_back();
    if (!TextFromPy(item, texts_.back())) return false;
    *static_cast<const char**>(out) = texts_.back().c_str();
    return true;
  }
  case 'i': return IntFrom(item, *static_cast<int*>(out));
  case 'd': return NumberFrom(item, *static_cast<double*>(out));
  case 'f': {
    double d;
    if (!NumberFrom(item, d)) return false;
    // Refuses what ScriptFloat would clamp, so an oversized argument raises an exception.
    if (!FitsFloat(d)) {
      PyErr_SetString(PyExc_OverflowError, "number out of float range");
      return false;
    }
    *static_cast<float*>(out) = static_cast<float>(d);
    return true;
  }
  case 'O': *static_cast<PyObject**>(out) = item; return true;
  default: PyErr_Format(PyExc_SystemError, "bad argument format letter '%c'", letter); return false;
  }
}

bool ScriptArgs::Parse(const char* format, ...) & {
  if (!PyTuple_Check(args_)) {
    PyErr_SetString(PyExc_TypeError, "arguments must be a tuple");
    return false;
  }
  // First pass: count parameters, a group counting as one. "s|i(ddd)" gives required 1 and total
  // 3.
  int required = 0, total = 0;
  bool optional = false;
  for (const char* f = format; *f; f += GroupLength(f)) {
    if (*f == '|') {
      optional = true;
      continue;
    }
    ++total;
    if (!optional) ++required;
  }
  Py_ssize_t given = PyTuple_GET_SIZE(args_);
  if (given < required || given > total) {
    if (required == total)
      PyErr_Format(PyExc_TypeError, "function takes exactly %d argument%s (%zd given)", total, total == 1 ? "" : "s",
                   given);
    else
      PyErr_Format(PyExc_TypeError, "function takes from %d to %d arguments (%zd given)", required, total, given);
    return false;
  }
  va_list out;
  va_start(out, format);
  bool ok = true;
  Py_ssize_t index = 0;
  // Stops at the last given argument; outputs of omitted optional parameters are not written, so
  // callers must preset their defaults.
  for (const char* f = format; *f && ok && index < given; f += GroupLength(f)) {
    if (*f == '|') continue;
    PyObject* item = PyTuple_GET_ITEM(args_, index++);
    if (*f != '(') {
      ok = ParseOne(*f, item, va_arg(out, void*));
      continue;
    }
    // "(ddd)" has length 5, leaving 3 letters, each taking its own output pointer.
    size_t inner = GroupLength(f) - 2;
    // A str is itself a sequence and is excluded, so "abc" cannot pass for three items.
    // PySequence_Fast returns a new reference, released on both paths below.
    PyObject* seq = PySequence_Check(item) && !PyUnicode_Check(item) ? PySequence_Fast(item, "") : nullptr;
    if (!seq || PySequence_Fast_GET_SIZE(seq) != static_cast<Py_ssize_t>(inner)) {
      PyErr_Clear();
      PyErr_Format(PyExc_TypeError, "a sequence of %zu numbers is required", inner);
      Py_XDECREF(seq);
      ok = false;
      break;
    }
    for (size_t k = 0; k < inner && ok; ++k) ok = ParseOne(f[1 + k], PySequence_Fast_GET_ITEM(seq, k), va_arg(out, void*));
    Py_DECREF(seq);
  }
  va_end(out);
  return ok;
}
