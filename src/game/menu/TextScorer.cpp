/*
 * Draws a text item and, when its accept action is EditText, lets a player edit it in place.
 * StartEdit copies the text into that player's input line, records the edit in g_edits and hides
 * the menu cursor. While the edit runs, Draw hands over to DrawEdit, which shows the line and, if
 * active, an on-screen keyboard. The edit ends through FinishTextEdit, called with the text kept
 * when the input line finishes or dropped on cancel. The typed characters stay in the input line
 * until then, so the item's own text is unchanged during an edit.
 */
#include "game/menu/TextScorer.h"

#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/Language.h"
#include "game/global/Log.h"
#include "game/input/ActionSet.h"
#include "game/input/InputString.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudView.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerCallbackParams.h"
#include "game/menu/ScorerKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int kEditNameMax = 126;
constexpr int kShownMax = 511;
constexpr unsigned kEditTextColour = 0x00AEE5FB;

// Per player: the item being edited and the name of the cursor item the
// edit hides (a name, so a screen cleared meanwhile leaves nothing dangling).
struct EditState {
  TextScorer* item = nullptr;
  HeapString cursorName;
};
// One slot per player; a null item means that player edits nothing.
EditState g_edits[kPlayerScorers];

unsigned Argb(int a, int r, int g, int b) {
  return (static_cast<unsigned>(a & 0xFF) << 24) | (static_cast<unsigned>(r & 0xFF) << 16) |
         (static_cast<unsigned>(g & 0xFF) << 8) | static_cast<unsigned>(b & 0xFF);
}

void EditEnd(cAbstractFile* params) {
  int32_t player = -1;
  // A failed read ends the callback here, and FinishTextEdit itself rejects a player number out of
  // range.
  if (!ReadScorerParamBytes(params, &player, 4)) return;
  FinishTextEdit(player, true);
}

void EditText(cAbstractFile* params) {
  int player = 0;
  char name[kEditNameMax + 1];
  if (!ReadScorerCallbackTarget(params, kEditNameMax, "EditText", &player, name)) return;
  ScorerItem* item = FindScorerItem(player, name);
  // The cast of a null pointer gives null, so an item that was not found and one of another kind
  // both end in the error below.
  TextScorer* text = dynamic_cast<TextScorer*>(item);
  if (!text) {
    LogError("ERROR: EditText: item '%s' of player %d is no text field\n", name, player);
    return;
  }
  text->StartEdit(player);
}

NativeCallback kEditText("EditText", EditText);

// A language text used as the format of two texts: each "%s" takes the next
// one and "%%" gives a percent sign; anything else is copied as it stands.
void FormatLangTexts(char* out, int size, const char* format, const char* first, const char* second) {
  int n = 0;
  const char* args[2] = {first, second};
  int used = 0;
  auto put = [&](char c) {
    // One byte is held back for the terminator, and characters beyond the room are dropped
    // silently.
    if (n < size - 1) out[n++] = c;
  };
  for (const char* f = format ? format : ""; *f; ++f) {
    // Once both texts are used, a further "%s" is copied literally. This hand-written expansion
    // keeps other conversions in a language text from reading arguments that do not exist.
    if (f[0] == '%' && f[1] == 's' && used < 2) {
      for (const char* a = args[used++]; *a; ++a) put(*a);
      ++f;
    } else if (f[0] == '%' && f[1] == '%') {
      put('%');
      ++f;
    } else {
      put(*f);
    }
  }
  out[n] = 0;
}

// Gives a triangle wave from half down to 0 and back up. With rate 680, period 255 and half 127,
// time 0 gives 127, the value reaches 0 after about 0.19 seconds, and the cycle repeats after
// 0.375.
int Pulse(float time, float rate, int period, int half) {
  return std::abs(static_cast<int>(time * rate) % period - half);
}

} // namespace

TextScorer::TextScorer() : keySprite(new CSprite2D("2D/white.tga", nullptr, 36)) {}

// An item destroyed in mid-edit withdraws from each player's slot and detaches the input line;
// otherwise the end of the edit would reach a dead item. The typed text is dropped.
TextScorer::~TextScorer() {
  for (int p = 0; p < kPlayerScorers; ++p) {
    if (g_edits[p].item != this) continue;
    g_edits[p].item = nullptr;
    GetInputString(p).ClearInputFunc();
  }
  delete keySprite;
}

// No flag marks an edit field: the item is one exactly when its accept action is bound to the
// native EditText.
bool TextScorer::IsEditField() const { return onAccept.IsBoundTo(EditText); }

int TextScorer::GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) {
  using namespace scorer_var;
  if (!strcasecmp(varName, "EditHint")) return Text(editHint, set, txt);
  if (!strcasecmp(varName, "CenterEdit")) return Flag(centerEdit, set, integer);
  if (!strcasecmp(varName, "IsNumeric")) return Flag(numeric, set, integer);
  if (!strcasecmp(varName, "MaxInput")) {
    if (!integer) return VAR_NONE;
    if (!set) return Int(maxInput, set, integer);
    // Values above 255 are refused and leave the old limit. Zero and negative ones are stored, but
    // give the field no size.
    if (*integer > 255) return VAR_NONE;
    maxInput = *integer;
    if (font && maxInput > 0) {
      // The field is sized for the widest case, that many letters W plus 2, using the font at this
      // moment; the font should be set first.
      std::string ws(static_cast<size_t>(maxInput), 'W');
      float width = 0, height = 0;
      font->GetTextSize(&width, &height, x, y, "%s", ws.c_str());
      w = width + 2;
      h = height + 2;
    } else {
      w = h = 0;
    }
    return VAR_INT;
  }
  return AbstractTextScorer::GetSetVar(varName, set, txt, number, integer);
}

void TextScorer::ShownText(int player, char* out, int size) const {
  const char* t = text.Str();
  // A leading newline marks the rest as the name of a player variable whose value is shown
  // instead. The buffer is emptied beforehand, so a lookup that writes nothing shows as empty
  // text.
  if (t[0] == '\n') {
    out[0] = 0;
    GetPlayerTargetVarText(player, out, t + 1, size);
  } else {
    snprintf(out, static_cast<size_t>(size), "%s", t);
  }
}

void TextScorer::PrintEditField(const char* shown, int) {
  if (centerEdit)
    HudOut().Print(font, x + w / 2, y + h / 2, FONT_ALIGN_CENTER, colour, false, shown);
  else
    HudOut().Print(font, x, y, 0, colour, false, shown);
}

void TextScorer::Draw(int player) {
  if (editing) {
    DrawEdit(player);
    return;
  }
  char shown[kShownMax + 1];
  ShownText(player, shown, sizeof shown);
  Scorer* scorer = GetScorer(player);
  const bool isEdit = IsEditField();
  // Focus is matched by name without regard to case, so items sharing a name light up together.
  const bool focused = scorer && name.EqualsNoCase(scorer->focusName);
  if (!focused) {
    if (isEdit)
      PrintEditField(shown, player);
    else
      HudOut().PrintFx(font, x, y, align, colour, effect, shown);
    return;
  }
  const int n = Pulse(scorer->time, 680, 255, 127);
  if (isEdit) {
    if (CSprite2D* tabs = ScorerTabSprite()) {
      tabs->Color = Argb(64, n, n, n);
      HudOut().DrawBox(tabs, 1, x - 3, y - 1, w + 6, h + 2);
    }
    PrintEditField(shown, player);
    return;
  }
  // The focused text pulses between about half and full brightness with its alpha kept: a channel
  // of 200 runs from 200 * 128 / 255 = 100 up to 200.
  const unsigned m = static_cast<unsigned>(n + 128);
  const unsigned lit = (colour & 0xFF000000) | ((((colour >> 16) & 0xFF) * m / 255) << 16) |
                       ((((colour >> 8) & 0xFF) * m / 255) << 8) | ((colour & 0xFF) * m / 255);
  HudOut().PrintFx(font, x, y, align, lit, FONT_OUTLINE, shown);
}

void TextScorer::StartEdit(int player) {
  Scorer* scorer = GetScorer(player);
  if (!scorer) return;
  VirtualKeyboard::Select(numeric ? "Numbers" : "Console");
  EditState& state = g_edits[player];
  // A player edits one item at a time; an item still being edited leaves edit mode without storing
  // what was typed, as the line is refilled below.
  if (state.item && state.item != this) state.item->editing = false;
  state.item = this;
  InputString& line = GetInputString(player);
  char current[MAX_INPUT_STRING_SIZE + 1];
  snprintf(current, sizeof current, "%s", text.Str());
  line.Set(current);
  editing = true;
  // The name must be saved before the pointer is cleared; DrawEdit and FinishTextEdit find the
  // cursor item again through it.
  state.cursorName.Assign(scorer->cursorItem ? scorer->cursorItem->name.Str() : "");
  if (scorer->cursorItem) scorer->cursorItem->visible = false;
  scorer->cursorItem = nullptr;
  line.callback.SetNative(EditEnd);
  line.endFunctionArmed = true;
  // The input line holds at most 127 characters.
  int limit = maxInput;
  if (limit >= MAX_INPUT_STRING_SIZE) {
    LogWarning("WARNING: MaxInput %d of '%s' exceeds the input line; the edit takes %d\n", maxInput, name.Str(),
               MAX_INPUT_STRING_SIZE - 1);
    limit = MAX_INPUT_STRING_SIZE - 1;
  }
  // A negative limit becomes 0, so the line then takes no characters.
  line.maxLength = std::max(0, limit);
  if (font) {
    float width = 0, height = 0;
    font->GetTextSize(&width, &height, x, y, "W");
    // Keyboard cells are square, with the larger side of a W as their size; DrawEdit derives the
    // whole board layout from it.
    cell = std::max(width, height);
  }
  scorer->hintText.Assign(editHint.Str());
}

// Ends the player's edit, storing the typed line if keep is set and leaving the old text
// otherwise. A player without an edit is ignored, so a second call does nothing. Without a scorer
// the edit still ends, and just the cursor, input delay and hint are left alone.
void FinishTextEdit(int player, bool keep) {
  if (player < 0 || player >= kPlayerScorers) return;
  EditState& state = g_edits[player];
  TextScorer* item = state.item;
  if (!item) return;
  state.item = nullptr;
  InputString& line = GetInputString(player);
  if (keep) item->text.Assign(line.text);
  item->editing = false;
  line.ClearInputFunc();
  Scorer* scorer = GetScorer(player);
  if (!scorer) return;
  scorer->cursorItem = scorer->FindItem(state.cursorName.Str());
  scorer->inputDelay = 2;
  scorer->hintText.Assign(item->hint.Str());
}

void TextScorer::DrawEdit(int player) {
  Scorer* scorer = GetScorer(player);
  if (!scorer) return;
  InputString& line = GetInputString(player);
  CSprite2D* tabs = ScorerTabSprite();
  // This pulse runs from 255 down to 0 and back about twice a second, and drives both the caret
  // and the selected key.
  const int p = Pulse(scorer->time, 1024, 511, 255);
  const bool board = line.cursorActive;
  const int columns = VirtualKeyboard::Width(), rows = VirtualKeyboard::Height();
  // The board is centred on the field and starts just below its first line: w 200 with 16 columns
  // of 10 gives an offset of (200 - 160) / 2 = 20. A board wider than the field gets a negative
  // offset and stays centred.
  const float ox = (w - columns * cell) / 2, oy = cell + 3;
  if (tabs && board) {
    tabs->Color = Argb(192, 91, 110, 128);
    HudOut().DrawBox(tabs, 1, x + ox - 3, y + cell + 1, columns * cell + 6, rows * cell + 4);
  }
  if (tabs) {
    tabs->Color = Argb(164, 255, 255, 214);
    HudOut().DrawBox(tabs, 1, x - 3, y - 1, w + 6, h + 2);
  }
  if (centerEdit)
    HudOut().PrintFx(font, x + w / 2, y + h / 2, FONT_ALIGN_CENTER, kEditTextColour, FONT_SHADOW, line.text);
  else
    HudOut().PrintFx(font, x, y, 0, kEditTextColour, FONT_SHADOW, line.text);
  // The caret takes its x from where the print just above left the font's cursor, so no other
  // print with this font may come between them. It shows for about half of each pulse.
  if (p > 128 && font) HudOut().PrintFx(font, font->CursorX, y, 0, kEditTextColour, FONT_SHADOW, "_");
  if (board) {
    const char* keys = VirtualKeyboard::Keys();
    const char cursorKey = line.GetCursorChar();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        // Keys are stored row by row: with 16 columns, row 2 and column 3 is key 35.
        const char key = keys[r * columns + c];
        const char glyph[2] = {key, 0};
        const float kx = x + ox + c * cell, ky = y + oy + r * cell;
        if (key == cursorKey) {
          // The sprite's scale is set to the cell size, making the white image the highlight
          // behind the selected key.
          keySprite->ScaleX = keySprite->ScaleY = cell;
          keySprite->Color = Argb(50, 164, 164, 255);
          HudOut().DrawFrame(keySprite, 0, kx, ky);
          if (tabs) {
            tabs->Color = Argb(p / 2, 82, 82, 127);
            HudOut().DrawBox(tabs, 1, kx - 2, ky - 2, cell + 4, cell + 4);
          }
          HudOut().PrintFx(font, kx + cell / 2, ky + cell / 2, FONT_ALIGN_CENTER,
                           Argb(255, p, p, static_cast<int>(p * 0.8f)), FONT_OUTLINE, glyph);
        } else {
          if (tabs) {
            tabs->Color = Argb(64, 30, 36, 42);
            HudOut().DrawBox(tabs, 1, kx - 2, ky - 2, cell + 4, cell + 4);
          }
          HudOut().Print(font, kx + cell / 2, ky + cell / 2, FONT_ALIGN_CENTER, kEditTextColour, false, glyph);
        }
      }
    if (tabs) {
      tabs->Color = Argb(192, 91, 110, 128);
      HudOut().DrawBox(tabs, 1, 60, 415, 520, 34);
    }
    char band[256];
    // One-character strings holding the codes 20 to 23, put in the "%s" places of the two hint
    // texts.
    const char b20[2] = {20, 0}, b21[2] = {21, 0}, b22[2] = {22, 0}, b23[2] = {23, 0};
    char second[128];
    // Each half is held to 127 characters, so both with a space between them need 255 plus the
    // terminator and just fit the 256 bytes of band.
    FormatLangTexts(band, 128, GetLangStr("XBox_Text_Input_Hint_0"), b20, b21);
    FormatLangTexts(second, sizeof second, GetLangStr("XBox_Text_Input_Hint_1"), b22, b23);
    if (*band) strncat(band, " ", sizeof band - strlen(band) - 1);
    strncat(band, second, sizeof band - strlen(band) - 1);
    HudOut().Print(font, 320, 430, FONT_ALIGN_CENTER, kEditTextColour, true, band);
    // The scorer's cursor pointer is null during an edit, so the item is found by its saved name
    // and moved to the chosen key.
    if (ScorerItem* cursor = scorer->FindItem(g_edits[player].cursorName.Str())) {
      // The line's cursor position is cut to whole cells: cursorX 2.7 with cell 10 and x 100 gives
      // 120. The row gets one more cell to pass the text line above the board.
      cursor->x = static_cast<float>(static_cast<int>(line.cursorX)) * cell + x;
      cursor->y = static_cast<float>(static_cast<int>(line.cursorY) + 1) * cell + y;
    }
  }
  // Cancel is polled here, so it works while the item is being drawn. It comes last because it
  // clears the player's slot, which the code above still reads.
  if (GetActionSet(SET_MENU).Set[MENU_CANCEL].Pressed(player)) FinishTextEdit(player, false);
}

namespace {
const ScorerKind g_textKind("Text", MakeScorerItem<TextScorer>);
} // namespace
