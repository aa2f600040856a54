// The OInput script module: the current action set, which device entry drives
// which action, define listening, the players' text-input lines, the virtual
// keyboard and pad rumble. Unknown names answer result codes, never errors.
#include "game/input/ActionSet.h"
#include "game/input/IDevice.h"
#include "game/input/InputString.h"
#include "game/input/PcKeyboard.h"
#include "game/input/Rumble.h"
#include "game/pyinterface/Modules/ModuleTables.h"

#include <string>

namespace {

// Script calls are parsed here and passed to the input system's bindings, text lines, virtual
// keyboard and rumble, with the result turned into a Python value. The state lives in those parts
// and none is kept here, so calls affect each other only through them. This test accepts 0 up to
// NUM_PLAYERS_SETS - 1 and must come before a player's line or rumble is fetched. Binding calls
// skip it and hand the player number on, returning the code they get. Result codes differ in
// sense: for some functions 0 is success, for others 1, so each must be read on its own terms.
bool IsInputPlayer(int player) { return player >= 0 && player < NUM_PLAYERS_SETS; }

PyObject* OInputSetActionSet(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  int set = FindActionSet(name);
  // An unknown name leaves the current set in place. The index itself may be 0, so only a negative
  // value means not found.
  if (set < 0) return PyLong_FromLong(0);
  SetCurrentActionSet(set);
  return PyLong_FromLong(1);
}

PyObject* OInputGetActionSet(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  // The name is looked up through the current index, so a script can keep it and pass it to
  // `SetActionSet` later to return to this set.
  return PyFromText(GetActionSet(GetCurrentActionSet()).name.Str());
}

PyObject* OInputAssingEntry(PyObject*, PyObject* args) {
  const char *device, *entry, *set, *action;
  int player;
  ScriptArgs a(args);
  if (!a.Parse("ssiss", &device, &entry, &player, &set, &action)) return nullptr;
  // The binding's own result code goes back unchanged, with 0 for success, the opposite sense to
  // `SetActionSet`.
  return PyLong_FromLong(BindEntry(device, entry, player, set, action));
}

PyObject* OInputGetEntry(PyObject*, PyObject* args) {
  const char *device, *entry, *set;
  ScriptArgs a(args);
  if (!a.Parse("sss", &device, &entry, &set)) return nullptr;
  // Starting values for the two outputs, so both are defined before the lookup runs.
  int player = -1;
  const char* action = "";
  // Failures answer (0 device, 1 entry, 2 set, "").
  int r = GetEntryBinding(device, entry, set, &player, &action);
  // Subtracting 1 turns the codes 1 to 3 into 0 to 2, so an unknown entry, code 2, answers (1,
  // ""). These numbers overlap with player numbers, so a script must look at the text too. The "N"
  // in the format hands the new text object over to the tuple; "O" would add a reference and leak
  // it.
  if (r != 0) return Py_BuildValue("(iN)", r - 1, PyFromText(""));
  return Py_BuildValue("(iN)", player, PyFromText(action));
}

// The answer comes back at once and only says whether listening began. `function` is passed as a
// name, in text form, not as a callable object.
PyObject* OInputListenToDefine(PyObject*, PyObject* args) {
  const char *set, *action, *function;
  int player;
  ScriptArgs a(args);
  if (!a.Parse("isss", &player, &set, &action, &function)) return nullptr;
  return PyLong_FromLong(DefineAction(player, set, action, function));
}

PyObject* OInputAbortListenToDefine(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  AbortDefine();
  return PyNone();
}

PyObject* OInputGetDefinedEntry(PyObject*, PyObject* args) {
  const char *set, *action, *device;
  // Optional in the script call, so it needs a value of its own: left out, it stays 0 and reserved
  // entries are not skipped.
  int player, skipReserved = 0;
  ScriptArgs a(args);
  if (!a.Parse("isss|i", &player, &set, &action, &device, &skipReserved)) return nullptr;
  // The answer is text in every case, so there is no separate result code here as there is in
  // `GetDefinedList`.
  return PyFromText(GetDefinedEntryText(player, set, action, device, skipReserved != 0));
}

PyObject* OInputGetDefinedList(PyObject*, PyObject* args) {
  const char *set, *action;
  int player, skipReserved = 0;
  ScriptArgs a(args);
  if (!a.Parse("iss|i", &player, &set, &action, &skipReserved)) return nullptr;
  // The list is written into this local buffer, with its size passed along as the limit. The text
  // is converted to a Python object before the function returns, so the buffer need not outlive
  // the call.
  char text[2048];
  int r = GetDefinedList(player, set, action, text, sizeof text, skipReserved != 0);
  // The type of the answer carries the outcome: text on success, the nonzero code as an integer on
  // failure. A script has to check which one it got before using it as text.
  return r == 0 ? PyFromText(text) : PyLong_FromLong(r);
}

PyObject* OInputClearDefinedList(PyObject*, PyObject* args) {
  const char *set, *action;
  int player, skipReserved = 0;
  ScriptArgs a(args);
  if (!a.Parse("iss|i", &player, &set, &action, &skipReserved)) return nullptr;
  // Takes the same arguments as `GetDefinedList`, so a script can show a list and clear it with
  // the same `skipReserved` choice.
  return PyLong_FromLong(ClearDefinedList(player, set, action, skipReserved != 0));
}

PyObject* OInputResetToDefault(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  ResetAllBindings();
  return PyNone();
}

// Same argument order as `ListenToDefine`, but here the function name becomes the action's
// callback and nothing starts listening.
PyObject* OInputBind(PyObject*, PyObject* args) {
  const char *set, *action, *function;
  int player;
  ScriptArgs a(args);
  if (!a.Parse("isss", &player, &set, &action, &function)) return nullptr;
  return PyLong_FromLong(SetActionCallback(player, set, action, function));
}

PyObject* OInputSetString(PyObject*, PyObject* args) {
  const char* text;
  int player;
  ScriptArgs a(args);
  if (!a.Parse("is", &player, &text)) return nullptr;
  // Here 1 means a bad player and 0 success. The test must precede `GetInputString`, which is
  // given the number as it stands.
  if (!IsInputPlayer(player)) return PyLong_FromLong(1);
  // A text longer than the line keeps what fits.
  GetInputString(player).Set(std::string(text).substr(0, MAX_INPUT_STRING_SIZE).c_str());
  return PyLong_FromLong(0);
}

PyObject* OInputGetString(PyObject*, PyObject* args) {
  int player;
  ScriptArgs a(args);
  if (!a.Parse("i", &player)) return nullptr;
  // A bad player answers the integer 1, not a text, so a result of type int is the sign of
  // failure.
  if (!IsInputPlayer(player)) return PyLong_FromLong(1);
  return PyFromText(GetInputString(player).text);
}

PyObject* OInputGetCursorChar(PyObject*, PyObject* args) {
  int player;
  ScriptArgs a(args);
  if (!a.Parse("i", &player)) return nullptr;
  if (!IsInputPlayer(player)) return PyLong_FromLong(1);
  const InputString& line = GetInputString(player);
  // A single character is not a C string, so it is paired with a terminating zero. If the line has
  // no character at the cursor and gives 0, the text is simply empty.
  char key[2] = {line.GetCursorChar(), 0};
  // The cursor position is passed as doubles to match the two "d" letters, so the script gets
  // floats. "N" gives the tuple ownership of the key text.
  return Py_BuildValue("(ddN)", static_cast<double>(line.cursorX), static_cast<double>(line.cursorY),
                       PyFromText(key));
}

PyObject* OInputGetVirtualKeyboard(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  // The tuple takes over the text object. Scripts need the width along with the keys to split the
  // one string into rows.
  return Py_BuildValue("(iiN)", VirtualKeyboard::Width(), VirtualKeyboard::Height(),
                       PyFromText(VirtualKeyboard::Keys()));
}

PyObject* OInputSetVirtualKeyboard(PyObject*, PyObject* args) {
  const char* name;
  ScriptArgs a(args);
  if (!a.Parse("s", &name)) return nullptr;
  return PyLong_FromLong(VirtualKeyboard::Select(name) ? 1 : 0);
}

PyObject* OInputSetInputFunc(PyObject*, PyObject* args) {
  const char* function;
  int player;
  ScriptArgs a(args);
  if (!a.Parse("is", &player, &function)) return nullptr;
  if (!IsInputPlayer(player)) return PyLong_FromLong(1);
  // Stores the function on the player's line, so it belongs to that player alone and a later call
  // for the same player sets it anew.
  GetInputString(player).SetInputFunc(function);
  return PyLong_FromLong(0);
}

PyObject* OInputRumble(PyObject*, PyObject* args) {
  int player;
  float left, right, duration;
  ScriptArgs a(args);
  if (!a.Parse("ifff", &player, &left, &right, &duration)) return nullptr;
  // The sense is reversed from `SetInputFunc`: here 0 reports the bad player and 1 the success.
  if (!IsInputPlayer(player)) return PyLong_FromLong(0);
  GetRumble(player).Set(left, right, duration);
  return PyLong_FromLong(1);
}

PyObject* OInputResetToSplit(PyObject*, PyObject* args) {
  // Passing arguments still raises an error, although the call changes nothing.
  if (!NoArguments(args)) return nullptr;
  return PyNone();
}

PyObject* OInputCheckPadButton(PyObject*, PyObject* args) {
  int pad, button;
  ScriptArgs a(args);
  // Both numbers must be integers or the call raises; beyond that they do not affect the answer.
  if (!a.Parse("ii", &pad, &button)) return nullptr;
  return PyLong_FromLong(0);
}

// For scripted tours: the key goes down or up as a player's would.
PyObject* OInputPressKey(PyObject*, PyObject* args) {
  const char* name;
  // Without the second argument the key goes down and is not released by this call. A full
  // keystroke takes two calls: PressKey(key), then PressKey(key, 0).
  int down = 1;
  ScriptArgs a(args);
  if (!a.Parse("s|i", &name, &down)) return nullptr;
  return PyLong_FromLong(PressKeyboardKey(name, down != 0) ? 1 : 0);
}

// The first column is the name scripts use, and "AssingEntry" is spelled the way they must call
// it. The third column tells the interpreter to pass the arguments as one tuple, which
// `ScriptArgs` then parses, and the null row ends the table.
PyMethodDef OInputMethods[] = {
    {"SetActionSet", OInputSetActionSet, METH_VARARGS, "SetActionSet(name): 1 when the set exists."},
    {"GetActionSet", OInputGetActionSet, METH_VARARGS, "GetActionSet(): the current set's name."},
    {"AssingEntry", OInputAssingEntry, METH_VARARGS, "AssingEntry(device,entry,player,set,action): 0 bound."},
    {"GetEntry", OInputGetEntry, METH_VARARGS, "GetEntry(device,entry,set): (player,action)."},
    {"ListenToDefine", OInputListenToDefine, METH_VARARGS, "ListenToDefine(player,set,action,func): 0 listening."},
    {"AbortListenToDefine", OInputAbortListenToDefine, METH_VARARGS, "AbortListenToDefine(): stops listening."},
    {"GetDefinedEntry", OInputGetDefinedEntry, METH_VARARGS, "GetDefinedEntry(player,set,action,device[,skip])."},
    {"GetDefinedList", OInputGetDefinedList, METH_VARARGS, "GetDefinedList(player,set,action[,skip])."},
    {"ClearDefinedList", OInputClearDefinedList, METH_VARARGS, "ClearDefinedList(player,set,action[,skip])."},
    {"ResetToDefault", OInputResetToDefault, METH_VARARGS, "ResetToDefault(): the default bindings."},
    {"Bind", OInputBind, METH_VARARGS, "Bind(player,set,action,func): 0 bound."},
    {"SetString", OInputSetString, METH_VARARGS, "SetString(player,text): 0 set."},
    {"GetString", OInputGetString, METH_VARARGS, "GetString(player): the input line."},
    {"GetCursorChar", OInputGetCursorChar, METH_VARARGS, "GetCursorChar(player): (x,y,key)."},
    {"GetVirtualKeyboard", OInputGetVirtualKeyboard, METH_VARARGS, "GetVirtualKeyboard(): (width,height,keys)."},
    {"SetVirtualKeyboard", OInputSetVirtualKeyboard, METH_VARARGS, "SetVirtualKeyboard(name): 1 selected."},
    {"SetInputFunc", OInputSetInputFunc, METH_VARARGS, "SetInputFunc(player,func): 0 set."},
    {"Rumble", OInputRumble, METH_VARARGS, "Rumble(player,left,right,seconds): 1 set."},
    {"ResetToSplit", OInputResetToSplit, METH_VARARGS, "ResetToSplit(): does nothing."},
    {"CheckPadButton", OInputCheckPadButton, METH_VARARGS, "CheckPadButton(pad,button): 0."},
    {"PressKey", OInputPressKey, METH_VARARGS, "PressKey(key[,down]): 1 when the keyboard has the key."},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(OInput, OInputMethods)
