/*
 * Typed access to a widget's fields by name, for callers that know only the name and the type they
 * want. GetSetVar finds the field and passes it to a scorer_var helper, which copies in the
 * direction `set` gives and answers the type it handled. A null pointer for that type yields
 * VAR_NONE and leaves the field alone. Fields of one type sit in small tables of member pointers,
 * so a new field there needs one more row and no new branch.
 */
#include "game/menu/ScorerItem.h"

#include <cstring>
#include <strings.h>

namespace scorer_var {

int ColourByte(unsigned& colour, int shift, bool set, int* integer) {
  if (!integer) return VAR_NONE;
  // The old byte is cleared before the new one is merged in: 0x80 at shift 16 turns 0xFF102030
  // into 0xFF802030. The value is masked, not clamped, so 256 writes 0.
  if (set)
    colour = (colour & ~(0xFFu << shift)) | (static_cast<unsigned>(*integer & 0xFF) << shift);
  else
    *integer = static_cast<int>((colour >> shift) & 0xFF);
  return VAR_INT;
}

int Number(float& field, bool set, double* number) {
  if (!number) return VAR_NONE;
  if (set)
    field = static_cast<float>(*number);
  else
    *number = field;
  return VAR_NUMBER;
}

int Int(int& field, bool set, int* integer) {
  if (!integer) return VAR_NONE;
  if (set)
    field = *integer;
  else
    *integer = field;
  return VAR_INT;
}

int Flag(bool& field, bool set, int* integer) {
  if (!integer) return VAR_NONE;
  if (set)
    field = *integer != 0;
  else
    *integer = field ? 1 : 0;
  return VAR_INT;
}

int Text(HeapString& field, bool set, const char** text) {
  if (!text) return VAR_NONE;
  // A null `text` means the caller offers no text at all, while a null string behind it is a valid
  // write that empties the field.
  if (set)
    field.Assign(*text ? *text : "");
  else
    *text = field.Str();
  return VAR_TEXT;
}

// The rest of the name must equal a channel in full: with prefix "Tab", "TabRed" gives 16 and
// "TabReddish" gives -1. The prefix test comes first because it proves the name has at least n
// characters, which keeps `varName + n` inside the string.
int ColourShift(const char* varName, const char* prefix) {
  const size_t n = strlen(prefix);
  if (strncasecmp(varName, prefix, n) != 0) return -1;
  static const struct {
    const char* name;
    int shift;
  } kChannels[] = {{"Red", 16}, {"Green", 8}, {"Blue", 0}, {"Alpha", 24}};
  for (const auto& c : kChannels)
    if (!strcasecmp(varName + n, c.name)) return c.shift;
  return -1;
}

} // namespace scorer_var

void ScorerItem::SetTextVar(const char*, const char*) {}

// The pivot moves the whole rectangle: x 100, focusPivotX 10 and w 50 accept px between 110 and
// 160. The edges themselves are outside, so an item without width or height contains no point.
bool ScorerItem::FocusRectContains(float px, float py) const {
  const float left = x + focusPivotX, top = y + focusPivotY;
  return left < px && px < left + w && top < py && py < top + h;
}

int ScorerItem::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  using namespace scorer_var;
  if (!strcasecmp(varName, "Hint")) return Text(hint, set, text);
  if (!strcasecmp(varName, "MaxHintLineWidth")) return Int(maxHintLineWidth, set, integer);
  if (!strcasecmp(varName, "Name")) {
    // The name can be read here but not written.
    if (set || !text) return VAR_NONE;
    *text = name.Str();
    return VAR_TEXT;
  }
  // Write-only, and only the value 1 is taken. It just raises the flag; the item is not destroyed
  // inside this call, and no value lowers the flag again.
  if (!strcasecmp(varName, "DelMe")) {
    if (!set || !integer || *integer != 1) return VAR_NONE;
    delMe = true;
    return VAR_INT;
  }
  struct NumberField {
    const char* name;
    float ScorerItem::*field;
  };
  static const NumberField kNumbers[] = {{"X", &ScorerItem::x},
                                         {"Y", &ScorerItem::y},
                                         {"W", &ScorerItem::w},
                                         {"H", &ScorerItem::h},
                                         {"FocusPivotX", &ScorerItem::focusPivotX},
                                         {"FocusPivotY", &ScorerItem::focusPivotY}};
  // A matching name ends the search even if the type does not fit: "X" offered with only an
  // integer pointer answers VAR_NONE.
  for (const NumberField& f : kNumbers)
    if (!strcasecmp(varName, f.name)) return Number(this->*f.field, set, number);
  struct TextField {
    const char* name;
    HeapString ScorerItem::*field;
  };
  static const TextField kNeighbours[] = {
      {"Left", &ScorerItem::left}, {"Right", &ScorerItem::right}, {"Up", &ScorerItem::up}, {"Down", &ScorerItem::down}};
  for (const TextField& f : kNeighbours)
    if (!strcasecmp(varName, f.name)) return Text(this->*f.field, set, text);
  struct CallbackField {
    const char* name;
    cPy_Function ScorerItem::*field;
  };
  static const CallbackField kCallbacks[] = {{"OnLooseFocus", &ScorerItem::onLooseFocus},
                                             {"OnGainFocus", &ScorerItem::onGainFocus},
                                             {"OnAccept", &ScorerItem::onAccept},
                                             {"OnDelete", &ScorerItem::onDelete},
                                             {"OnRender", &ScorerItem::onRender}};
  for (const CallbackField& f : kCallbacks) {
    if (strcasecmp(varName, f.name) != 0) continue;
    // Callbacks can be set but not read back. A null string is passed on as an empty function
    // name.
    if (!set || !text) return VAR_NONE;
    (this->*f.field).SetFunc(*text ? *text : "");
    return VAR_TEXT;
  }
  if (!strcasecmp(varName, "MultiPress")) return Flag(multiPress, set, integer);
  if (!strcasecmp(varName, "Visible")) return Flag(visible, set, integer);
  return VAR_NONE;
}
