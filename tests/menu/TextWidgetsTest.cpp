#include "HudFixture.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/input/ActionSet.h"
#include "game/input/InputString.h"
#include "game/menu/TextScorer.h"

#include <cstring>
#include <string>

namespace {

class TextWidgetTest : public HudTest {
public:
  void TearDown() override {
    FinishTextEdit(0, false);
    GetInputString(0).Set("");
    VirtualKeyboard::Select("Standard");
    HudTest::TearDown();
  }
  // The cast relies on the type name "Text" making a TextScorer. Width and height are passed as 0,
  // so a size seen later is one the item worked out itself.
  TextScorer* AddText(const char* name, const char* text) {
    auto* item = static_cast<TextScorer*>(Add(name, "Text", 100, 50, 0, 0));
    Set(item, "Text", text);
    return item;
  }
  // Runs an item's OnAccept as the scorer does.
  static void Accept(ScorerItem* item) {
    item->onAccept.AddParamInt(0);
    item->onAccept.AddParamString(item->name.Str());
    item->onAccept.Execute();
  }
  // The player ends the input line on the on-screen keyboard.
  static void EndLine(const char* typed) {
    // Each character is typed as a player would do it, by moving the board's cursor to the key and
    // pressing it. An empty string presses the end key alone.
    InputString& line = GetInputString(0);
    for (const char* c = typed; *c; ++c) {
      line.SetCursorToChar(*c);
      line.TypeCursorKey(0);
    }
    line.SetCursorToChar(kBoardEndOfLine);
    line.TypeCursorKey(0);
  }
  static void PressCancel(bool down) {
    InputAction& cancel = GetActionSet(SET_MENU).Set[MENU_CANCEL];
    // Zeroing the previous value makes a current value of 1 look like a fresh press, not a key
    // held since the last frame.
    cancel.previous[0] = 0;
    cancel.current[0] = down ? 1.0f : 0.0f;
  }
};

TEST_F(TextWidgetTest, MaxInputSizesTheFieldAndRefusesMoreThan255) {
  TextScorer* field = AddText("Name", "Ann");
  ASSERT_NE(field->font, nullptr);
  float w = 0, h = 0;
  // Ten wide letters, one for each character that MaxInput 10 allows, give the size to expect; the
  // field adds 2 to both width and height.
  field->font->GetTextSize(&w, &h, 100, 50, "WWWWWWWWWW");
  EXPECT_EQ(Set(field, "MaxInput", 10), VAR_INT);
  EXPECT_FLOAT_EQ(field->w, w + 2);
  EXPECT_FLOAT_EQ(field->h, h + 2);
  // One past the limit: Set answers VAR_NONE, and the earlier count and size both stay.
  EXPECT_EQ(Set(field, "MaxInput", 256), VAR_NONE);
  EXPECT_EQ(field->maxInput, 10);
  EXPECT_FLOAT_EQ(field->w, w + 2);
}

TEST_F(TextWidgetTest, EndingTheLineReplacesTheTextAndCancelKeepsIt) {
  TextScorer* field = AddText("Name", "Ann");
  Set(field, "MaxInput", 10);
  Set(field, "EditHint", "Type your name");
  Set(field, "Hint", "Your name");
  Set(field, "OnAccept", "!EditText");
  ScorerItem* cursor = Add("Cursor", "Sprite", 0, 0, 0, 0);
  scorer_->SetCursor("Cursor");
  // The order of the passes matters. The first types "Bob" after "Ann" and stores "AnnBob"; the
  // second opens on that text, puts "Zed" in the line and cancels, so "AnnBob" must survive.
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "end of line");
    // Cleared for each pass, so that the 2 checked below was set by this pass and not left by the
    // one before.
    scorer_->inputDelay = 0;
    Accept(field);
    ASSERT_TRUE(field->editing);
    EXPECT_STREQ(GetInputString(0).text, cancel ? "AnnBob" : "Ann");
    EXPECT_EQ(GetInputString(0).maxLength, 10);
    // While the edit is open the scorer has no cursor item, the sprite is hidden and EditHint
    // replaces Hint; closing the edit must undo this.
    EXPECT_EQ(scorer_->cursorItem, nullptr);
    EXPECT_FALSE(cursor->visible);
    EXPECT_STREQ(scorer_->hintText.Str(), "Type your name");
    if (cancel) {
      GetInputString(0).Set("Zed");
      PressCancel(true);
      // The field notices the cancel action while it is drawn, so the draw has to come between
      // press and release.
      DrawItem(field, 0.02f);
      PressCancel(false);
    } else {
      EndLine("Bob");
    }
    EXPECT_FALSE(field->editing);
    EXPECT_STREQ(field->text.Str(), "AnnBob") << "typed on after the old text";
    EXPECT_EQ(scorer_->cursorItem, cursor);
    EXPECT_EQ(scorer_->inputDelay, 2) << "the next 2 frames of menu input are skipped";
    EXPECT_STREQ(scorer_->hintText.Str(), "Your name");
  }
}

TEST_F(TextWidgetTest, EditFieldsPulseTheirFrameAndOtherTextsTheirColour) {
  TextScorer* field = AddText("Field", "Edit me");
  Set(field, "OnAccept", "!EditText");
  TextScorer* plain = AddText("Plain", "Press me");
  plain->colour = 0xFF80FF40;
  // The focus is written in capitals although the item is called "Field"; the frame is expected
  // all the same.
  scorer_->focusName.Assign("FIELD");
  DrawItem(field, 0.1f);
  EXPECT_EQ(hud_.Of("box").size(), 1u) << "the grey frame";
  ASSERT_EQ(hud_.Texts(), std::vector<std::string>{"Edit me"});
  EXPECT_EQ(hud_.Of("text")[0].colour, field->colour);
  scorer_->focusName.Assign("Plain");
  scorer_->time = 0;
  DrawItem(plain, 0);
  EXPECT_TRUE(hud_.Of("box").empty());
  const HudRecorder::Op text = hud_.Of("text").at(0);
  EXPECT_EQ(text.count, FONT_OUTLINE);
  // At scorer time 0 the pulse is at full strength: 127 + 128 = 255, and each channel times 255 /
  // 255 is unchanged, so the result is 0xFF80FF40 again.
  const unsigned m = 127 + 128;
  EXPECT_EQ(text.colour, 0xFF000000u | ((0x80 * m / 255) << 16) | ((0xFF * m / 255) << 8) | (0x40 * m / 255));
}

TEST_F(TextWidgetTest, BadEditsAreLoggedAndChangeNothing) {
  ScorerItem* sprite = Add("Picture", "Sprite", 0, 0, 10, 10);
  Set(sprite, "OnAccept", "!EditText");
  Accept(sprite);
  EXPECT_EQ(LogLines::Count("is no text field"), 1);
  // A name of 127 characters is already too long for an edit: it is logged and the field stays
  // closed.
  TextScorer* field = AddText(std::string(127, 'N').c_str(), "x");
  Set(field, "OnAccept", "!EditText");
  Accept(field);
  EXPECT_FALSE(field->editing);
  EXPECT_EQ(LogLines::Count("item name of 127 characters"), 1);
  // 128 to 255 is taken by the attribute; the edit holds 127.
  TextScorer* wide = AddText("Wide", "x");
  EXPECT_EQ(Set(wide, "MaxInput", 200), VAR_INT);
  Set(wide, "OnAccept", "!EditText");
  Accept(wide);
  EXPECT_TRUE(wide->editing);
  EXPECT_EQ(GetInputString(0).maxLength, 127);
  EXPECT_EQ(LogLines::Count("MaxInput 200"), 1);
}

// Typing advances a character per TypingSpeed while the item is drawn.
TEST_F(TextWidgetTest, TypingShowsACharacterPerStepAndClicksEveryThird) {
  ScorerItem* typing = Add("Brief", "TextTyping", 10, 10, 0, 0);
  Set(typing, "Text", "abc def  ghijk");
  Set(typing, "CursorAtEnd", 0);
  Set(typing, "TypingSpeed", 0.25);
  // The clock starts away from 0 to show that typing counts from the first draw. Counted from time
  // 0, the first row would already show 1.0 / 0.25 = 4 characters.
  scorer_->time = 1.0f;
  struct Row {
    float dt;
    const char* shown; // without the cursor
    int clicks;        // key sounds so far
  };
  // The first draw starts the typing (and clicks for the first character);
  // no click on a blank, one for a jump over several characters.
  const Row rows[] = {{0, "", 1},           {0.25f, "a", 1},          {0.25f, "ab", 1},
                      {0.25f, "abc", 1},    {0.25f, "abc ", 1},       {0.5f, "abc de", 2},
                      {0.75f, "abc def  ", 3}, {0.75f, "abc def  ghi", 4}, {1.0f, "abc def  ghijk", 4}};
  for (const Row& row : rows) {
    DrawItem(typing, row.dt);
    ASSERT_EQ(hud_.Texts().size(), 1u);
    std::string shown = hud_.Texts()[0];
    // The cursor may stand at the end of the drawn text; it is cut off so that the rows compare
    // the typed characters alone.
    if (!shown.empty() && shown.back() == '_') shown.pop_back();
    EXPECT_EQ(shown, row.shown) << "at " << scorer_->time;
    EXPECT_EQ(static_cast<int>(hud_.sounds.size()), row.clicks) << "at " << scorer_->time;
  }
  for (const std::string& s : hud_.sounds)
    EXPECT_TRUE(s.rfind("keyboard1@", 0) == 0 || s.rfind("keyboard2@", 0) == 0) << s;

  // A speed of 0 shows everything at once; a negative time hides it all.
  Set(typing, "TypingSpeed", 0.0);
  Set(typing, "TypingTime", 0.0);
  DrawItem(typing, 0.01f);
  // Only the 14 characters of the text are compared, so a cursor after them does not matter.
  EXPECT_EQ(hud_.Texts()[0].substr(0, 14), "abc def  ghijk");
  Set(typing, "TypingTime", -1.0);
  Set(typing, "CursorAtInit", 0);
  DrawItem(typing, 0.01f);
  EXPECT_EQ(hud_.Texts()[0], "");
}

TEST_F(TextWidgetTest, TypingDefaultsToACharacterEvery40Milliseconds) {
  ScorerItem* typing = Add("Brief", "TextTyping", 10, 10, 0, 0);
  Set(typing, "Text", "Hello");
  Set(typing, "CursorAtEnd", 0);
  Set(typing, "CursorAtInit", 0);
  const std::string saved = gvTextTypingSound.Str();
  gvTextTypingSound.value.Assign("click");
  scorer_->time = 1.0f;
  DrawItem(typing, 0);
  // Steps of 45 ms stay clear of the 40 ms edges: 45, 90 and 135 ms divided by 40 give 1, 2 and 3
  // whole characters.
  for (const int expected : {1, 2, 3}) {
    DrawItem(typing, 0.045f);
    std::string shown = hud_.Texts()[0];
    if (!shown.empty() && shown.back() == '_') shown.pop_back();
    EXPECT_EQ(static_cast<int>(shown.size()), expected);
  }
  // The sound name is a global variable, so the saved one goes back for later tests.
  gvTextTypingSound.value.Assign(saved.c_str());
  EXPECT_TRUE(hud_.sounds.empty()) << "another sound name plays nothing";
}

} // namespace
