#pragma once
#include "game/global/HeapString.h"
#include "game/pyinterface/PyFunction.h"

// Answers of the typed attribute access.
enum ScorerVarAnswer { VAR_NONE = 0, VAR_TEXT = 1, VAR_NUMBER = 2, VAR_INT = 3 };

// A widget of a player's scorer (a menu entry, a text, a HUD instrument):
// its rectangle on the 640 x 480 virtual screen, its neighbours in the focus
// graph, its hint and callbacks. Each kind derives from it.
class ScorerItem {
public:
  ScorerItem() = default;
  ScorerItem(const ScorerItem&) = delete;
  ScorerItem& operator=(const ScorerItem&) = delete;
  virtual ~ScorerItem() = default;

  virtual void Draw(int player) = 0;
  virtual void SetTextVar(const char* varName, const char* value);
  // Typed attribute access by name (ignoring case): the caller offers a
  // pointer for each type it can give or take; the answer says which type
  // was handled (VAR_TEXT, VAR_NUMBER, VAR_INT) or VAR_NONE when the item
  // has no such attribute for the offered types or direction. Each kind
  // tests its own names and hands the rest to its base.
  virtual int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer);

  bool IsAcceptable() const { return onAccept.IsSet(); }
  bool CanTakeFocus() const { return visible && w > 0 && h > 0; }
  bool FocusRectContains(float px, float py) const;

  HeapString name;
  HeapString hint{""};
  int maxHintLineWidth = 255;
  float x = 0, y = 0, w = 0, h = 0;
  float focusPivotX = 0, focusPivotY = 0;
  bool delMe = false;
  bool visible = true;
  ScorerItem* next = nullptr;
  int player = 0;
  HeapString left{""}, right{""}, up{""}, down{""};
  cPy_Function onAccept, onDelete, onRender, onLooseFocus, onGainFocus;
  bool multiPress = false;
};

// Helpers of the kinds' attribute tables.
namespace scorer_var {
// Reads or writes one byte (shift 0, 8, 16, 24) of a packed colour.
int ColourByte(unsigned& colour, int shift, bool set, int* integer);
int Number(float& field, bool set, double* number);
int Int(int& field, bool set, int* integer);
int Flag(bool& field, bool set, int* integer);
int Text(HeapString& field, bool set, const char** text);
// The one of four colour channels a name ends in after `prefix` ("Red",
// "Green", "Blue", "Alpha"): its shift, or -1.
int ColourShift(const char* varName, const char* prefix);
} // namespace scorer_var
