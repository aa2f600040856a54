/*
 * Gives scripts a handle on a world entity that turns invalid when the entity goes, instead of
 * pointing at freed memory. NewPyEntity hangs a link node on the entity's referrer ring, and
 * attribute access and methods read the node's Root again on each call, where null means that the
 * entity is gone. Attributes are offered to the entity's typed operations one after another until
 * one accepts the name. Attribute access on a gone entity raises an error, while the methods
 * answer 0 or None. The type must be created before the first handle, and handles can be made only
 * while a world exists.
 */
#include "game/global/Maths3D.h"
#include "game/pyinterface/Modules/PyEntity.h"

#include "game/entities/Entity.h"
#include "game/global/Log.h"
#include "game/global/Nto1Links.h"
#include "game/global/StrUtil.h"
#include "game/pyinterface/ScriptFileNames.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

namespace {


// The weak link: a node of the entity's referrer ring, with the entity's name
// at the time the handle was made, for messages.
struct PyEntityLink {
  Nto1Link node;
  // A copy, because the entity's own name cannot be asked for once it is gone.
  char name[128];
};

// The handle owns its link: NewPyEntity allocates it and PyEntityDealloc deletes it.
struct PyEntityObject {
  PyObject_HEAD
  PyEntityLink* link;
};

// Holds one reference to the type; null until CreatePyEntityType has succeeded and after a
// release.
PyTypeObject* g_PyEntityType = nullptr;

// Null once the entity is gone. Callers ask anew in each call and do not keep the pointer, since
// the entity can go between two calls.
Entity* EntityOf(PyObject* self) {
  return static_cast<Entity*>(reinterpret_cast<PyEntityObject*>(self)->link->node.Root);
}
const char* NameOf(PyObject* self) { return reinterpret_cast<PyEntityObject*>(self)->link->name; }

// Logs the fault and raises it as an attribute error in the script.
void EntityFault(PyObject* self, const char* attribute, const char* what) {
  LogFault("'%s'->%s : %s\n", NameOf(self), attribute, what);
  PyErr_Format(PyExc_AttributeError, "'%s'->%s : %s", NameOf(self), attribute, what);
}

void PyEntityDealloc(PyObject* self) {
  auto* object = reinterpret_cast<PyEntityObject*>(self);
  if (object->link) {
    // A node still in the ring must leave it before it is deleted, or the entity's ring would run
    // through freed memory.
    if (object->link->node.IsLinked()) Nto1Link::Unlink(object->link->node);
    delete object->link;
  }
  // The type is fetched before the object is freed, as it cannot be read from it afterwards. An
  // instance of a heap type holds a reference to its type, which is given back last.
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

// Looks the name up in the world and leaves the link alone, so without a world the handle prints
// as invalid.
PyObject* PyEntityRepr(PyObject* self) {
  char text[256];
  const char* name = NameOf(self);
  if (*name && g_World && g_World->FindEntity(name))
    StrFormat(text, sizeof text, "Entity: %s", name);
  else
    StrFormat(text, sizeof text, " : The Entity called '%s' is invalid.", name);
  return PyFromText(text);
}

// Asks the entity for an int, a float, a vector and a text in that order, and the first operation
// that knows the name decides the result type. The handle's own methods come last, so an entity
// attribute with a method's name would hide that method.
PyObject* PyEntityGetAttr(PyObject* self, PyObject* nameObject) {
  std::string attribute;
  if (!TextFromPy(nameObject, attribute)) return nullptr;
  const char* attr = attribute.c_str();
  // The interpreter's own names (asked for by tracebacks, copies, hasattr)
  // are answered by its own look-up, quietly.
  if (std::strncmp(attr, "__", 2) == 0) return PyObject_GenericGetAttr(self, nameObject);
  Entity* e = EntityOf(self);
  if (!e) {
    // The methods stay reachable; they answer for a gone entity themselves.
    if (PyObject* method = PyObject_GenericGetAttr(self, nameObject)) return method;
    PyErr_Clear();
    EntityFault(self, attr, "Entity invalid.");
    return nullptr;
  }
  int i = 0;
  // The false in these calls asks for a read; the same operations write when given true.
  if (e->GetSetInt(attr, &i, false)) return PyLong_FromLong(i);
  double d = 0;
  if (e->GetSetFloat(attr, &d, false)) return PyFloat_FromDouble(d);
  double x = 0, y = 0, z = 0;
  if (e->GetSetVector(attr, &x, &y, &z, false)) return Py_BuildValue("(ddd)", x, y, z);
  const char* text = nullptr;
  if (e->GetSetString(attr, &text, false)) return text ? PyFromText(text) : PyNone();
  PyObject* found = PyObject_GenericGetAttr(self, nameObject);
  if (!found) {
    // The interpreter's own error is dropped so that the script gets the message with the entity's
    // name, which is logged as well.
    PyErr_Clear();
    EntityFault(self, attr, "Member invalid.");
  }
  return found;
}

// Accepts a tuple or list of exactly three ints or floats. On false no Python error is left
// pending, so the caller can go on to other types, but v may be partly filled and must not be
// used.
bool TripleFrom(PyObject* value, double v[3]) {
  if (!PyTuple_Check(value) && !PyList_Check(value)) return false;
  if (PySequence_Size(value) != 3) return false;
  for (Py_ssize_t k = 0; k < 3; ++k) {
    PyObject* item = PySequence_GetItem(value, k);
    bool number = item && (PyFloat_Check(item) || PyLong_Check(item));
    v[k] = number ? PyFloat_AsDouble(item) : 0;
    Py_XDECREF(item);
    // An int too large for a double sets an error in the conversion; the value is then treated as
    // no triple.
    if (!number || PyErr_Occurred()) {
      PyErr_Clear();
      return false;
    }
  }
  return true;
}

// Returns 0 when an operation took the value, or -1 with an error raised. Deleting an attribute
// arrives as a null value, passes by all the conversions and ends as "Invalid type."
int PyEntitySetAttr(PyObject* self, PyObject* nameObject, PyObject* value) {
  std::string attribute;
  if (!TextFromPy(nameObject, attribute)) return -1;
  const char* attr = attribute.c_str();
  Entity* e = EntityOf(self);
  if (!e) {
    EntityFault(self, attr, "Entity invalid.");
    return -1;
  }
  // Chooses the final message: true means the value had a usable type but no attribute took it,
  // false means the type itself was wrong.
  bool converted = false;
  if (value && (PyLong_Check(value) || PyFloat_Check(value))) {
    converted = true;
    double d = PyFloat_AsDouble(value);
    if (PyErr_Occurred()) {
      PyErr_Clear();
    } else {
      // A number reaches an int attribute first (truncated toward zero).
      if (d > -2147483649.0 && d < 2147483648.0) {
        int i = static_cast<int>(d);
        // An int attribute given 3.7 receives 3. When the name is no int attribute, the uncut
        // number goes on to the float operation.
        if (e->GetSetInt(attr, &i, true)) return 0;
      }
      // Every number attribute is kept as a float.
      if (!FitsFloat(d)) {
        EntityFault(self, attr, "number out of a float's range");
        return -1;
      }
      if (e->GetSetFloat(attr, &d, true)) return 0;
    }
  }
  double v[3];
  if (value && TripleFrom(value, v)) {
    converted = true;
    // The three parts are tested before the write, so a vector is never set in part.
    if (!FitsFloat(v[0]) || !FitsFloat(v[1]) || !FitsFloat(v[2])) {
      EntityFault(self, attr, "number out of a float's range");
      return -1;
    }
    if (e->GetSetVector(attr, &v[0], &v[1], &v[2], true)) return 0;
  }
  if (value && PyUnicode_Check(value)) {
    std::string text;
    if (TextFromPy(value, text)) {
      converted = true;
      const char* p = text.c_str();
      if (e->GetSetString(attr, &p, true)) return 0;
    }
    PyErr_Clear();
  }
  EntityFault(self, attr, converted ? "Member invalid." : "Invalid type.");
  return -1;
}

// Answers 1 when the entity accepted the deletion, and 0 when it refused or was already gone.
PyObject* MethodDel(PyObject* self, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  Entity* e = EntityOf(self);
  return PyLong_FromLong(e && e->Delete() ? 1 : 0);
}

// The one scale applies to all three axes and is 1 when left out. A gone entity or a refused file
// name gives 0 and changes nothing.
PyObject* MethodSetModel(PyObject* self, PyObject* args) {
  ScriptArgs a(args);
  const char* model = nullptr;
  double scale = 1.0;
  if (!a.Parse("s|d", &model, &scale)) return nullptr;
  Entity* e = EntityOf(self);
  if (!e || !ScriptFileName("SetModel", model)) return PyLong_FromLong(0);
  float s = ScriptFloat(scale);
  e->SetModel(model, s, s, s, 1);
  return PyLong_FromLong(1);
}

PyObject* MethodSetFX(PyObject* self, PyObject* args) {
  ScriptArgs a(args);
  const char* fx = nullptr;
  if (!a.Parse("s", &fx)) return nullptr;
  Entity* e = EntityOf(self);
  if (!e) return PyLong_FromLong(0);
  e->SetFX(fx);
  return PyLong_FromLong(1);
}

// Scripts work in degrees and the entity in radians: 90 goes in as about 1.5708 and is turned back
// on return. AdjustAim works on angles in place, so the result holds the adjusted aim, with the
// target's name or an empty text.
PyObject* MethodGetTgAng(PyObject* self, PyObject* args) {
  ScriptArgs a(args);
  double angX = 0, angY = 0, dist = 0;
  if (!a.Parse("ddd", &angX, &angY, &dist)) return nullptr;
  Entity* e = EntityOf(self);
  if (!e) return PyLong_FromLong(0);
  Vector3 angles{ScriptFloat(angX * kDegToRad), ScriptFloat(angY * kDegToRad), 0.0f};
  Entity* target = nullptr;
  e->AdjustAim(angles, ScriptFloat(dist), &target);
  PyObject* name = PyFromText(target ? target->GetName() : "");
  return Py_BuildValue("(ddN)", angles.x * kRadToDeg, angles.y * kRadToDeg, name);
}

// Traces a ray at the given angles, in degrees, against what CMASK_LIFE selects. The point, the
// distance and the name are read after the trace; without a hit the name is empty.
PyObject* MethodDrawWeap(PyObject* self, PyObject* args) {
  ScriptArgs a(args);
  double angX = 0, angY = 0, dist = 0;
  if (!a.Parse("ddd", &angX, &angY, &dist)) return nullptr;
  Entity* e = EntityOf(self);
  if (!e) return PyLong_FromLong(0);
  float distance = ScriptFloat(dist);
  Vector3 point{0, 0, 0};
  Entity* hit = nullptr;
  e->TraceRay(ScriptFloat(angX * kDegToRad), ScriptFloat(angY * kDegToRad), distance, point, &hit,
              CMASK_LIFE);
  PyObject* name = PyFromText(hit ? hit->GetName() : "");
  return Py_BuildValue("((ddd)dN)", point.x, point.y, point.z, distance, name);
}

// None for a gone entity keeps that case apart from 0, which means a living handle of another
// type.
PyObject* MethodIsType(PyObject* self, PyObject* args) {
  ScriptArgs a(args);
  const char* type = nullptr;
  if (!a.Parse("s", &type)) return nullptr;
  Entity* e = EntityOf(self);
  if (!e) return PyNone();
  return PyLong_FromLong(e->IsType(type) ? 1 : 0);
}

PyMethodDef PyEntityMethods[] = {
    {"Del", MethodDel, METH_VARARGS, nullptr},
    {"SetModel", MethodSetModel, METH_VARARGS, nullptr},
    {"SetFX", MethodSetFX, METH_VARARGS, nullptr},
    {"GetTgAng", MethodGetTgAng, METH_VARARGS, nullptr},
    {"DrawWeap", MethodDrawWeap, METH_VARARGS, nullptr},
    {"IsType", MethodIsType, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot PyEntitySlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(PyEntityDealloc)},
    {Py_tp_repr, reinterpret_cast<void*>(PyEntityRepr)},
    {Py_tp_getattro, reinterpret_cast<void*>(PyEntityGetAttr)},
    {Py_tp_setattro, reinterpret_cast<void*>(PyEntitySetAttr)},
    {Py_tp_methods, PyEntityMethods},
    {0, nullptr},
};

// Scripts may not construct the type themselves: such an object would have no link, and EntityOf
// and NameOf read the link without a test.
PyType_Spec PyEntitySpec = {"cPyEntity", sizeof(PyEntityObject), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                            PyEntitySlots};

} // namespace

bool CreatePyEntityType() {
  // Drops the type of an earlier call first, so that creating it again does not leak a reference.
  ReleasePyEntityType();
  g_PyEntityType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&PyEntitySpec));
  return g_PyEntityType != nullptr;
}

// Handles still alive hold their own reference to the type, so they outlast this. NewPyEntity
// returns null from here on until the type is created again.
void ReleasePyEntityType() { Py_CLEAR(g_PyEntityType); }

PyObject* NewPyEntity(const char* name) {
  if (!name || !*name || !g_World || !g_PyEntityType) return nullptr;
  Entity* e = g_World->FindEntity(name);
  if (!e) return nullptr;
  auto* object = PyObject_New(PyEntityObject, g_PyEntityType);
  if (!object) return nullptr;
  // PyObject_New does not clear the new fields, so link must be set before anything can release
  // the object. The node starts without a root and gets one when it is linked below.
  object->link = new PyEntityLink{Nto1Link(nullptr, object), {}};
  StrCopy(object->link->name, name, sizeof object->link->name);
  Nto1Link::Link(e->Referrers(), object->link->node);
  return reinterpret_cast<PyObject*>(object);
}
