// The OScorer script module: the menus and the HUD built from named items on
// each player's scorer, the screen-wide texts, fades and cinema bands. A
// player number outside 0 to 3 does nothing and answers None (1 where noted).
// Chat lines, speech texts, the full-screen console and the head monitor
// join the table with the items that show them.
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/global/TruncateToInt.h"
#include "game/input/ActionSet.h"
#include "game/menu/CharHud/HeadMonitorRequest.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerTexts.h"
#include "game/menu/Scorers.h"
#include "game/menu/Widgets/ChatHistory.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/ScriptFileNames.h"
#include "game/world/SpeechText.h"

namespace {

// Takes a long, so the int results and the 1 or 0 answers in this module pass through without
// loss.
PyObject* PyInt(long value) { return PyLong_FromLong(value); }

// Tells a text that was never set from one that is merely empty: a null text gives None, an empty
// one that is not null gives the empty Python text.
PyObject* PyTextOrNone(const HeapString& text) { return text.IsNull() ? PyNone() : PyFromText(text.Str()); }

PyObject* OScorerAdd(PyObject*, PyObject* args) {
  int player, atEnd = 0;
  const char *item, *kind;
  ScriptArgs a(args);
  if (!a.Parse("iss|i", &player, &item, &kind, &atEnd)) return nullptr;
  Scorer* scorer = GetScorer(player);
  if (!scorer) return PyNone();
  // The answer 0 means that the scorer exists but made no item, while None means that there is no
  // such player.
  return PyInt(scorer->AddItem(item, kind, atEnd != 0) ? 1 : 0);
}

// Runs `action` on the player's scorer and answers 1, or None without one.
template <typename Action>
PyObject* OnScorer(PyObject* args, const char* format, Action action) {
  // The format must be "i" or "is", since there is room for one number and one text. Its second
  // character decides: in "i" it is the terminator, so just the player is parsed and the action
  // receives a null text; in "is" it is the s, so the text is parsed too.
  int player;
  const char* text = nullptr;
  ScriptArgs a(args);
  if (!(format[1] ? a.Parse(format, &player, &text) : a.Parse(format, &player))) return nullptr;
  Scorer* scorer = GetScorer(player);
  // A missing scorer is noticed after the parse, so wrong arguments raise an error for any player
  // number.
  if (!scorer) return PyNone();
  action(*scorer, text);
  return PyInt(1);
}

PyObject* OScorerClear(PyObject*, PyObject* args) {
  return OnScorer(args, "i", [](Scorer& s, const char*) { s.Clear(); });
}
PyObject* OScorerShow(PyObject*, PyObject* args) {
  // Showing and hiding flip a flag and leave the items alone, so a hidden menu returns as it was.
  // Clear is the call that gives the items up.
  return OnScorer(args, "i", [](Scorer& s, const char*) { s.shown = true; });
}
PyObject* OScorerHide(PyObject*, PyObject* args) {
  return OnScorer(args, "i", [](Scorer& s, const char*) { s.shown = false; });
}
PyObject* OScorerSetCursor(PyObject*, PyObject* args) {
  return OnScorer(args, "is", [](Scorer& s, const char* item) { s.SetCursor(item); });
}
PyObject* OScorerSetDefault(PyObject*, PyObject* args) {
  return OnScorer(args, "is", [](Scorer& s, const char* item) { s.SetDefault(item); });
}
PyObject* OScorerSetOnNext(PyObject*, PyObject* args) {
  // The script hands over a function's name, not a callable; it is kept on the scorer's onNext,
  // and nothing runs during this call.
  return OnScorer(args, "is", [](Scorer& s, const char* f) { s.onNext.SetFunc(f); });
}
PyObject* OScorerSetOnPrev(PyObject*, PyObject* args) {
  return OnScorer(args, "is", [](Scorer& s, const char* f) { s.onPrev.SetFunc(f); });
}
PyObject* OScorerSetMarkerSprite(PyObject*, PyObject* args) {
  // The action ignores the scorer it is given: the sprite is set without a player, so the player
  // number merely has to be a valid one.
  return OnScorer(args, "is", [](Scorer&, const char* file) { SetScorerMarkerSprite(file); });
}

// Does not go through OnScorer, because it answers 1 even for a player without a scorer, where
// OnScorer would answer None.
PyObject* OScorerSetOnCancel(PyObject*, PyObject* args) {
  int player;
  const char* function;
  ScriptArgs a(args);
  if (!a.Parse("is", &player, &function)) return nullptr;
  if (Scorer* scorer = GetScorer(player)) scorer->onCancel.SetFunc(function);
  return PyInt(1);
}

PyObject* OScorerSetMPFunc(PyObject*, PyObject* args) {
  int player;
  const char* function;
  ScriptArgs a(args);
  if (!a.Parse("is", &player, &function)) return nullptr;
  // The answer is None whether or not the function was stored, so a script cannot learn from it if
  // the player exists.
  if (Scorer* scorer = GetScorer(player)) scorer->mpFunc.SetFunc(function);
  return PyNone();
}

PyObject* OScorerSetOnSpecialHint(PyObject*, PyObject* args) {
  int player;
  const char *function, *hint;
  ScriptArgs a(args);
  if (!a.Parse("iss", &player, &function, &hint)) return nullptr;
  Scorer* scorer = GetScorer(player);
  if (!scorer) return PyNone();
  // The test function and its hint belong together and are replaced as a pair, so an old hint does
  // not stay behind with a new test.
  scorer->specialHintTest.SetFunc(function);
  scorer->specialHintText.Assign(hint);
  return PyInt(1);
}

// Shared by GetDefault and GetActual, which have the same arguments and answers: `actual` picks
// the focused item's name, otherwise the default one is read. None covers both a missing scorer
// and a name that is not set.
PyObject* OScorerGetName(PyObject* args, bool actual) {
  int player;
  ScriptArgs a(args);
  if (!a.Parse("i", &player)) return nullptr;
  Scorer* scorer = GetScorer(player);
  if (!scorer) return PyNone();
  return PyTextOrNone(actual ? scorer->focusName : scorer->defaultName);
}
PyObject* OScorerGetDefault(PyObject*, PyObject* args) { return OScorerGetName(args, false); }
PyObject* OScorerGetActual(PyObject*, PyObject* args) { return OScorerGetName(args, true); }

PyObject* OScorerGetOnCancel(PyObject*, PyObject* args) {
  int player;
  ScriptArgs a(args);
  if (!a.Parse("i", &player)) return nullptr;
  Scorer* scorer = GetScorer(player);
  // A native callback has no script function to name, so it is reported as None, just like an
  // unset one.
  if (!scorer || !scorer->onCancel.IsSet() || scorer->onCancel.IsNative()) return PyNone();
  return PyFromText(scorer->onCancel.GetFunctionName());
}

// A text value is offered as a text; a number as a number and, truncated,
// as an int.
PyObject* OScorerSet(PyObject*, PyObject* args) {
  int player;
  const char *itemName, *attribute, *text;
  // The value's type is found by trying. The text format goes first; a number fails it and is
  // parsed again as a double. Any other wrong argument fails both, and the error the script sees
  // is the one from the second parse.
  ScriptArgs asText(args);
  if (asText.Parse("isss", &player, &itemName, &attribute, &text)) {
    Scorer* scorer = GetScorer(player);
    ScorerItem* item = scorer ? scorer->FindItem(itemName) : nullptr;
    if (!item) return PyNone();
    // The null pointers tell the item which forms are not on offer; here it can take the value as
    // a text only. Its return code goes back to the script.
    return PyInt(item->GetSetVar(attribute, true, &text, nullptr, nullptr));
  }
  // The failed text parse left an error behind, which must be gone before the second attempt and
  // before any normal answer.
  PyErr_Clear();
  double number;
  ScriptArgs asNumber(args);
  if (!asNumber.Parse("issd", &player, &itemName, &attribute, &number)) return nullptr;
  Scorer* scorer = GetScorer(player);
  ScorerItem* item = scorer ? scorer->FindItem(itemName) : nullptr;
  if (!item) return PyNone();
  // The item gets both forms and can use the one its attribute needs: 3.7 is offered as 3.7 and 3,
  // and a Python int 5 as 5.0 and 5.
  int integer = TruncateToInt(number);
  return PyInt(item->GetSetVar(attribute, true, nullptr, &number, &integer));
}

PyObject* OScorerGet(PyObject*, PyObject* args) {
  int player;
  const char *itemName, *attribute;
  ScriptArgs a(args);
  if (!a.Parse("iss", &player, &itemName, &attribute)) return nullptr;
  Scorer* scorer = GetScorer(player);
  ScorerItem* item = scorer ? scorer->FindItem(itemName) : nullptr;
  if (!item) return PyNone();
  const char* text = nullptr;
  double number = 0;
  int integer = 0;
  // With false the same call reads. Its return code names the variable that was filled, so just
  // that one is used; any other code, such as that of an unknown attribute, becomes None.
  switch (item->GetSetVar(attribute, false, &text, &number, &integer)) {
  // An item may report a text and leave the pointer null, which is answered as the empty text.
  case VAR_TEXT: return PyFromText(text ? text : "");
  case VAR_NUMBER: return PyFloat_FromDouble(number);
  case VAR_INT: return PyInt(integer);
  default: return PyNone();
  }
}

PyObject* OScorerAddModel(PyObject*, PyObject* args) {
  int player, numAnims, relaxTalk = 0;
  const char *headName, *modelFile, *animBase;
  float radius, heightOffset = 0;
  ScriptArgs a(args);
  // The format letters and the pointers must stay in step. The values up to the radius are
  // required; heightOffset and relaxTalk follow the bar and stay 0 when omitted.
  if (!a.Parse("isssif|fi", &player, &headName, &modelFile, &animBase, &numAnims, &radius, &heightOffset, &relaxTalk))
    return nullptr;
  Scorer* scorer = GetScorer(player);
  // A missing scorer and a model that could not be added give the same answer, None.
  if (!scorer || !scorer->AddModel(headName, modelFile, animBase, numAnims, radius, heightOffset, relaxTalk))
    return PyNone();
  return PyInt(1);
}

PyObject* OScorerSetConsole(PyObject*, PyObject* args) {
  int show = 0;
  ScriptArgs a(args);
  if (!a.Parse("i", &show)) return nullptr;
  ShowFullScreenConsole(show != 0);
  return PyNone();
}

PyObject* OScorerPreloadTexture(PyObject*, PyObject* args) {
  const char* file;
  int atlas = 0;
  ScriptArgs a(args);
  if (!a.Parse("s|i", &file, &atlas)) return nullptr;
  // The name is checked before anything is loaded. A refused one ends the call with None and
  // raises no error.
  if (!ScriptFileName("PreloadTexture", file)) return PyNone();
  // Only a positive value asks for the atlas, so -1 counts as no, unlike the flags in this module
  // that are compared with 0.
  PreloadScorerTexture(file, atlas > 0);
  return PyNone();
}

// (r, g, b, a) packed as a x 2^24 + r x 2^16 + g x 2^8 + b, unmasked.
// (r, g, b, a) packed as a × 2^24 + r × 2^16 + g × 2^8 + b; the channels are
// not masked, so a value above 255 runs into the next one.
unsigned PackedColour(const int (&c)[4]) {
  // For example (255, 128, 0, 255) gives 0xFFFF8000, while a green of 256 adds 0x10000, the same
  // as a red of 1. Each channel is cast before it is multiplied, so the sum wraps and cannot
  // overflow a signed int.
  return static_cast<unsigned>(c[3]) * 0x1000000u + static_cast<unsigned>(c[0]) * 0x10000u +
         static_cast<unsigned>(c[1]) * 0x100u + static_cast<unsigned>(c[2]);
}

// The colours come as any sequence of four numbers (a tuple or a list).
PyObject* OScorerFade(PyObject*, PyObject* args) {
  int player;
  int from[4], to[4];
  float time;
  ScriptArgs a(args);
  // Each (iiii) group unpacks one nested sequence and fails unless it holds exactly four integers.
  // The order is r, g, b, a, which is the index order PackedColour relies on.
  if (!a.Parse("i(iiii)(iiii)f", &player, &from[0], &from[1], &from[2], &from[3], &to[0], &to[1], &to[2], &to[3],
               &time))
    return nullptr;
  if (Scorer* scorer = GetScorer(player)) scorer->fade.Start(PackedColour(from), PackedColour(to), time);
  return PyNone();
}

PyObject* OScorerSetCinema(PyObject*, PyObject* args) {
  int player, on;
  float time;
  ScriptArgs a(args);
  if (!a.Parse("iif", &player, &on, &time)) return nullptr;
  // Any number other than 0 switches the bands on; the time is passed to the bands unchanged.
  if (Scorer* scorer = GetScorer(player)) scorer->cinema.Set(on != 0, time);
  return PyNone();
}

// The system message, label, speech and head monitor calls take no player number: they go to
// functions shared by the whole screen and not to a single scorer.
PyObject* OScorerSetMsgText(PyObject*, PyObject* args) {
  const char* text;
  double time;
  ScriptArgs a(args);
  if (!a.Parse("sd", &text, &time)) return nullptr;
  // The time is parsed as a double and narrowed by ScriptFloat, as in the label and speech calls,
  // whereas Fade and SetCinema parse a float directly.
  SetScorerMsgText(text, ScriptFloat(time), "Horatio");
  return PyNone();
}

PyObject* OScorerSetLabelText(PyObject*, PyObject* args) {
  const char* text;
  double time;
  ScriptArgs a(args);
  if (!a.Parse("sd", &text, &time)) return nullptr;
  SetScorerLabelText(text, ScriptFloat(time));
  return PyNone();
}

PyObject* OScorerSetSpeechText(PyObject*, PyObject* args) {
  const char* text;
  double time;
  int red, green, blue;
  ScriptArgs a(args);
  if (!a.Parse("sdiii", &text, &time, &red, &green, &blue)) return nullptr;
  // The colour channels are handed over separately here, not packed into one number as for a chat
  // line.
  SetScorerSpeechText(text, ScriptFloat(time), red, green, blue);
  return PyNone();
}

PyObject* OScorerSetHeadMonitor(PyObject*, PyObject* args) {
  const char *head, *message;
  int animation;
  ScriptArgs a(args);
  if (!a.Parse("ssi", &head, &message, &animation)) return nullptr;
  SetScorerHeadMonitor(head, message, animation);
  return PyNone();
}

// The end callback's parameters: the strings, floats and ints of a tuple or
// list in order; other values are skipped.
PyObject* OScorerSetSpeechCallback(PyObject*, PyObject* args) {
  const char* binding;
  PyObject* params = nullptr;
  ScriptArgs a(args);
  if (!a.Parse("s|O", &binding, &params)) return nullptr;
  // Setting the binding comes first, because it yields the callback object that the parameters
  // below are added to.
  cPy_Function& callback = SetScorerSpeechCallback(binding);
  // Omitted parameters leave the pointer null. A value that is neither a tuple nor a list adds
  // nothing and raises no error.
  if (params && (PyTuple_Check(params) || PyList_Check(params))) {
    const Py_ssize_t n = PySequence_Size(params);
    for (Py_ssize_t i = 0; i < n; ++i) {
      // PySequence_GetItem returns a new reference, so every path through the loop body has to
      // reach the Py_DECREF at its end; a `continue` added here would leak the item.
      PyObject* item = PySequence_GetItem(params, i);
      std::string text;
      // Kinds are told apart by Python type: ("a", True, 2, None, 0.5) adds "a", 2 and 0.5 in that
      // order. A skipped value leaves no gap, so the later ones move up.
      if (PyUnicode_Check(item)) {
        // A Python text may still fail to convert. It is then skipped, and its error is cleared so
        // that the call can answer None normally.
        if (TextFromPy(item, text))
          callback.AddParamString(text.c_str());
        else
          PyErr_Clear();
      } else if (PyFloat_Check(item)) {
        callback.AddParamFloat(ScriptFloat(PyFloat_AsDouble(item)));
      } else if (PyLong_Check(item) && !PyBool_Check(item)) {
        // bool is a subclass of int in Python, so the test above has to exclude it by name for
        // True not to arrive as 1.
        const long value = PyLong_AsLong(item);
        // -1 is both a real value and the error mark of PyLong_AsLong, so the pending error
        // decides: a plain -1 is added, while a number too large for a long is dropped.
        if (value == -1 && PyErr_Occurred())
          PyErr_Clear();
        else
          callback.AddParamInt(static_cast<int>(value));
      }
      Py_DECREF(item);
    }
  }
  return PyNone();
}

// Registered as METH_NOARGS, so CPython itself rejects any arguments and this body has none to
// check.
PyObject* OScorerCancelSpeech(PyObject*, PyObject*) {
  CancelScorerSpeech(0);
  return PyNone();
}

PyObject* OScorerGet2DPos(PyObject*, PyObject* args) {
  float x, y, z;
  ScriptArgs a(args);
  if (!a.Parse("(fff)", &x, &y, &z)) return nullptr;
  // The depth is there because WorldToScreen takes a place for it; the script receives the two
  // screen coordinates alone.
  float screen[2] = {0, 0}, depth = 0;
  WorldToScreen(Vector3{x, y, z}, screen, &depth);
  return Py_BuildValue("(dd)", static_cast<double>(screen[0]), static_cast<double>(screen[1]));
}

PyObject* OScorerGetTextArea(PyObject*, PyObject* args) {
  const char *fontName, *text;
  ScriptArgs a(args);
  if (!a.Parse("ss", &fontName, &text)) return nullptr;
  CFont* font = GetFontByName(fontName);
  if (!font) {
    // An unknown font raises an error instead of answering None, so a misspelt name shows up at
    // the call.
    PyErr_Format(PyExc_ValueError, "no font is named '%s'", fontName);
    return nullptr;
  }
  float width = 0, height = 0;
  // The text goes in as the argument of "%s" and not as the format, so a percent sign in it, as in
  // "100%", is measured as written.
  font->GetTextSize(&width, &height, 0, 0, "%s", text);
  return Py_BuildValue("(dd)", static_cast<double>(width), static_cast<double>(height));
}

PyObject* OScorerGetMenuAccept(PyObject*, PyObject* args) {
  int player;
  ScriptArgs a(args);
  if (!a.Parse("i", &player)) return nullptr;
  // The scorer itself is not used; the lookup serves as the range check that keeps a bad player
  // number away from the action query.
  if (!GetScorer(player)) return PyNone();
  // The action has an analogue value, turned into a yes or no at one half: 0.5 exactly still
  // answers 0.
  return PyInt(GetActionValue(SET_MENU, MENU_ACCEPT, player) > 0.5f ? 1 : 0);
}

// The colour components are not masked: values above 255 run into the next
// (in unsigned arithmetic, which wraps where a signed sum would overflow).
PyObject* OScorerAddChatMsg(PyObject*, PyObject* args) {
  const char* text;
  int r, g, b;
  ScriptArgs a(args);
  if (!a.Parse("siii", &text, &r, &g, &b)) return nullptr;
  // Packs red, green and blue without an alpha channel: (255, 128, 0) gives 0xFF8000, and a green
  // of 256 equals a red of 1. The casts come before the products to keep the arithmetic unsigned.
  AddScorerChatMsg(text, static_cast<unsigned>(r) * 65536u + static_cast<unsigned>(g) * 256u + static_cast<unsigned>(b));
  return PyNone();
}

// Each entry's flag must fit its handler: those marked METH_VARARGS receive an argument tuple to
// parse, and CancelSpeech, marked METH_NOARGS, receives null. The entry with the null name ends
// the table and has to stay last.
PyMethodDef OScorerMethods[] = {
    {"AddChatMsg", OScorerAddChatMsg, METH_VARARGS, "AddChatMsg(text,r,g,b): appends a chat line."},
    {"Add", OScorerAdd, METH_VARARGS, "Add(player,item,kind[,atEnd]): 1 when an item of the kind was made."},
    {"Clear", OScorerClear, METH_VARARGS, "Clear(player): marks every item for deletion."},
    {"Set", OScorerSet, METH_VARARGS, "Set(player,item,attribute,value): the item's answer (0 not handled)."},
    {"Get", OScorerGet, METH_VARARGS, "Get(player,item,attribute): the value, or None."},
    {"Show", OScorerShow, METH_VARARGS, "Show(player): draws the items."},
    {"Hide", OScorerHide, METH_VARARGS, "Hide(player): stops drawing the items."},
    {"SetCursor", OScorerSetCursor, METH_VARARGS, "SetCursor(player,item): the item the cursor moves."},
    {"SetDefault", OScorerSetDefault, METH_VARARGS, "SetDefault(player,item): the default (focused) item."},
    {"GetDefault", OScorerGetDefault, METH_VARARGS, "GetDefault(player): the default item's name."},
    {"GetActual", OScorerGetActual, METH_VARARGS, "GetActual(player): the focused item's name."},
    {"SetOnCancel", OScorerSetOnCancel, METH_VARARGS, "SetOnCancel(player,function): runs on Cancel."},
    {"GetOnCancel", OScorerGetOnCancel, METH_VARARGS, "GetOnCancel(player): the Cancel function's name."},
    {"SetOnNext", OScorerSetOnNext, METH_VARARGS, "SetOnNext(player,function): runs on the next page."},
    {"SetOnPrev", OScorerSetOnPrev, METH_VARARGS, "SetOnPrev(player,function): runs on the previous page."},
    {"SetOnSpecialHint", OScorerSetOnSpecialHint, METH_VARARGS,
     "SetOnSpecialHint(player,test,hint): the hint shown while the test answers 1."},
    {"SetMPFunc", OScorerSetMPFunc, METH_VARARGS, "SetMPFunc(player,function): shows the multiplayer table."},
    {"AddModel", OScorerAddModel, METH_VARARGS,
     "AddModel(player,name,model,animBase,numAnims,radius[,heightOffset,relaxTalk]): preloads a head."},
    {"SetConsole", OScorerSetConsole, METH_VARARGS, "SetConsole(show): opens or closes the full-screen console."},
    {"PreloadTexture", OScorerPreloadTexture, METH_VARARGS, "PreloadTexture(file[,atlas]): caches a texture."},
    {"Fade", OScorerFade, METH_VARARGS, "Fade(player,(r,g,b,a),(r,g,b,a),time): a full-screen colour fade."},
    {"SetCinema", OScorerSetCinema, METH_VARARGS, "SetCinema(player,on,time): moves the cinema bands."},
    {"SetMsgText", OScorerSetMsgText, METH_VARARGS, "SetMsgText(text,time): the system message until the time."},
    {"SetLabelText", OScorerSetLabelText, METH_VARARGS, "SetLabelText(text,time): the label until the time."},
    {"SetSpeechText", OScorerSetSpeechText, METH_VARARGS,
     "SetSpeechText(text,time,r,g,b): the speech subtitle for the time."},
    {"SetHeadMonitor", OScorerSetHeadMonitor, METH_VARARGS,
     "SetHeadMonitor(head,msg,anim): the talking head the monitors show during a speech line."},
    {"SetSpeechCallback", OScorerSetSpeechCallback, METH_VARARGS,
     "SetSpeechCallback(function[,params]): runs once when the speech ends."},
    {"CancelSpeech", OScorerCancelSpeech, METH_NOARGS, "CancelSpeech(): ends the speech text."},
    {"Get2DPos", OScorerGet2DPos, METH_VARARGS, "Get2DPos((x,y,z)): the point on the virtual screen."},
    {"GetTextArea", OScorerGetTextArea, METH_VARARGS, "GetTextArea(font,text): (width,height) of the text."},
    {"GetMenuAccept", OScorerGetMenuAccept, METH_VARARGS, "GetMenuAccept(player): 1 while Accept is held."},
    {"SetMarkerSprite", OScorerSetMarkerSprite, METH_VARARGS, "SetMarkerSprite(player,file): the focus marker."},
    {nullptr, nullptr, 0, nullptr},
};

} // namespace

OLVEX_SCRIPT_MODULE(OScorer, OScorerMethods)
