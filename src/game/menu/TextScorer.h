#pragma once
#include "game/menu/ScorerTexts.h"

class CSprite2D;

// A text field of the menus. Bound on OnAccept to the native callback
// "EditText" it becomes an edit field: accepting it edits its text on the
// player's input line, with a blinking cursor and, when the on-screen
// keyboard is up, its keys and a hint band. The line's end keeps the typed
// text; the menu's Cancel keeps the old one.
class TextScorer : public AbstractTextScorer {
public:
  TextScorer();
  ~TextScorer() override;
  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override;
  virtual void DrawEdit(int player);

  bool IsEditField() const;
  // Starts the edit of this item on the player's input line.
  void StartEdit(int player);

  CSprite2D* keySprite;
  float cell = 26;
  int maxInput = 16;
  bool editing = false;
  bool centerEdit = false;
  HeapString editHint{""};
  bool numeric = false;

protected:
  // The shown text: the text itself, or, when it begins with a line feed,
  // the followed entity's attribute that the rest names.
  void ShownText(int player, char* out, int size) const;
  void PrintEditField(const char* shown, int player);
};

// The end of the player's edit: with `keep` the input line's text replaces
// the item's.
void FinishTextEdit(int player, bool keep);

extern GVarString gvTextTypingSound; // "TextTypingSound"
