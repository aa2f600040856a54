/*
 * Checks how scorer items take, refuse and report the attributes that scripts send, and the
 * speech, message, fade and band code around them. Reads and writes go through GetSetVar, which
 * answers with the kind of value used or VAR_NONE for a refusal; the tests compare that answer and
 * then look at what the item holds. The fades and bands are also tried on their own, without the
 * engine.
 */
#include "MenuFixture.h"
#include "game/menu/CharHud/HeadMonitorRequest.h"
#include "game/menu/ScorerTexts.h"
#include "game/menu/ScreenEffects.h"
#include "game/world/SpeechText.h"

#include <string>

namespace {

// The count lives at file level because the lambda behind the callback captures nothing and has
// nowhere else to keep it.
int g_levelSpeechEnds = 0;
NativeCallback kLevelSpeechEnd("TestSpeechEnd", [](cAbstractFile*) { ++g_levelSpeechEnds; });

// A level's scripts start without the last level's speech, its end callback
// or its talking head; the head monitor's animation is 1.
TEST_F(MenuTest, ALevelStartClearsTheSpeechItsCallbackAndTheHead) {
  SetScorerSpeechText("Are you still there", 5, 10, 20, 30);
  SetScorerSpeechCallback("!TestSpeechEnd");
  SetScorerHeadMonitor("Head", "Incoming", 3);
  ASSERT_TRUE(IsSpeechTextShown());
  // Taking the scorers down and setting them up again stands for the level change. The scorer is
  // then asked for anew, as the old pointer belongs to the set taken down.
  DoneScorers();
  InitScorers();
  scorer_ = GetScorer(0);
  EXPECT_FALSE(IsSpeechTextShown());
  const SpeechLines speech = GetSpeechLines();
  for (int i = 0; i < speech.count; ++i) EXPECT_STREQ(speech.lines[i], "") << "no text left";
  EXPECT_EQ(speech.colour, 0xFFFFFFu);
  // Zeroed right before the run, so only a callback that is still bound can raise it.
  g_levelSpeechEnds = 0;
  RunSpeechCallback();
  EXPECT_EQ(g_levelSpeechEnds, 0) << "the end callback is unbound";
  EXPECT_STREQ(PendingHeadMonitor().head, "");
  EXPECT_STREQ(PendingHeadMonitor().message, "");
  EXPECT_EQ(PendingHeadMonitor().animation, 1);
}

TEST_F(MenuTest, BaseAttributesAnswerByTypeAndDirection) {
  ScorerItem* item = scorer_->AddItem("Entry", "Sprite", true);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Set(item, "Name", "Other"), VAR_NONE);
  EXPECT_STREQ(item->name.Str(), "Entry");
  // DelMe can be written but not read, and a write of 2 is refused although 1 is taken.
  int got = 7;
  EXPECT_EQ(item->GetSetVar("DelMe", false, nullptr, nullptr, &got), VAR_NONE);
  EXPECT_EQ(Set(item, "DelMe", 2), VAR_NONE);
  EXPECT_FALSE(item->delMe);
  EXPECT_EQ(Set(item, "X", 12.7), VAR_NUMBER);
  EXPECT_FLOAT_EQ(item->x, 12.7f);
  // Set hands over both 0.9 and its whole part 0; an integer attribute takes the latter, so the
  // flag ends up false.
  EXPECT_EQ(Set(item, "Visible", 0.9), VAR_INT) << "0.9 reaches the flag truncated";
  EXPECT_FALSE(item->visible);
  EXPECT_EQ(Set(item, "hINT", "Press me"), VAR_TEXT);
  const char* text = nullptr;
  EXPECT_EQ(item->GetSetVar("Hint", false, &text, nullptr, nullptr), VAR_TEXT);
  EXPECT_STREQ(text, "Press me");
  EXPECT_EQ(Set(item, "OnAccept", "!NoSuchCallback"), VAR_TEXT) << "answers although nothing binds";
  EXPECT_FALSE(item->IsAcceptable());
  EXPECT_EQ(Set(item, "X", "12"), VAR_NONE) << "a number attribute offered a text only";
  EXPECT_EQ(Set(item, "NoSuchAttribute", 1.0), VAR_NONE);
}

TEST_F(MenuTest, KindsAreMatchedWithoutCaseAndNamesStayUnique) {
  ScorerItem* label = scorer_->AddItem("Title", "label", true);
  ASSERT_NE(label, nullptr);
  int index = 0;
  EXPECT_EQ(label->GetSetVar("TabSpriteIndex", false, nullptr, nullptr, &index), VAR_INT) << "a Label";
  EXPECT_EQ(scorer_->AddItem("TITLE", "Sprite", true), nullptr);
  EXPECT_EQ(LogLines::Count("Item 'TITLE' duplicated at scorer\n"), 1);
  // The kind must match as a whole: Sprites is not taken for Sprite.
  EXPECT_EQ(scorer_->AddItem("Other", "Sprites", true), nullptr);
  EXPECT_EQ(scorer_->AddItem("Other", "NoSuchKind", true), nullptr);
  EXPECT_EQ(LogLines::Count("duplicated"), 1) << "an unknown kind is not logged";
  ScorerItem* first = scorer_->AddItem("First", "radar", false);
  ASSERT_NE(first, nullptr) << "a kind still built as a plain item";
  EXPECT_EQ(scorer_->FirstItem(), first) << "added at the head";
  // Valid indices run from 0 to 3; either side of that gives null.
  EXPECT_EQ(GetScorer(4), nullptr);
  EXPECT_EQ(GetScorer(-1), nullptr);

  // Marked just after it was found, it is still found until the purge.
  EXPECT_EQ(scorer_->FindItem("title"), label);
  EXPECT_EQ(Set(label, "DelMe", 1), VAR_INT);
  EXPECT_EQ(scorer_->FindItem("Title"), label);
  EXPECT_EQ(scorer_->AddItem("Title", "Label", true), nullptr);
  // After a clear the old names are free at once.
  scorer_->Clear();
  EXPECT_NE(scorer_->AddItem("Title", "Label", true), nullptr);
  EXPECT_EQ(scorer_->FindItem("First"), nullptr);
}

// Values a script may send that the item cannot take are refused with a
// logged error; the item stays as it was.
TEST_F(MenuTest, ScriptValuesOutsideTheirRangeAreRefused) {
  ScorerItem* sprite = scorer_->AddItem("Picture", "Sprite", true);
  ScorerItem* button = scorer_->AddItem("Button", "Button", true);
  ScorerItem* hint = scorer_->AddItem("Hint", "Hint", true);
  ScorerItem* credits = scorer_->AddItem("Credits", "Credits", true);
  ASSERT_TRUE(sprite && button && hint && credits);
  const std::string tooLong(6144, 'x');
  // Text8 and TextA fail where Text7 further down is taken, so the credits' line number ends at 7.
  // The button's two-row text is refused because its second row has no colon to part a name from a
  // value.
  struct Case {
    ScorerItem* item;
    const char* name;
    int integer;
    const char* text;
  } cases[] = {
      {sprite, "SpriteIndex", 0, nullptr},    {sprite, "SpriteIndex", 2, nullptr}, {sprite, "HighRes", 2, nullptr},
      {sprite, "BlendingMode", 7, nullptr},   {sprite, "BlendingMode", -1, nullptr}, {sprite, "Rotate", 4, nullptr},
      {hint, "TabBlendingMode", 7, nullptr},  {button, "XAlignLeft", 100, nullptr},
      {button, "ScaleSmoothWidth", 1, nullptr}, {button, "Text", 0, tooLong.c_str()},
      {button, "Text", 0, "Name: value\nno colon"}, {credits, "Text8", 0, "line"}, {credits, "TextA", 0, "line"},
  };
  for (const Case& c : cases) {
    const int errors = LogLines::Count("");
    // A number goes out as a double together with its integer form, so no case is refused for want
    // of the form the attribute takes.
    const int answer = c.text ? Set(c.item, c.name, c.text) : Set(c.item, c.name, static_cast<double>(c.integer));
    EXPECT_EQ(answer, VAR_NONE) << c.name;
    EXPECT_GT(LogLines::Count(""), errors) << c.name << " is logged";
  }
  int value = -1;
  sprite->GetSetVar("BlendingMode", false, nullptr, nullptr, &value);
  // Both refused modes, 7 and -1, left the 3 alone.
  EXPECT_EQ(value, 3);
  const char* text = "?";
  button->GetSetVar("Text", false, &text, nullptr, nullptr);
  EXPECT_STREQ(text, "") << "no text was taken";
  EXPECT_EQ(Set(credits, "Text7", "last line"), VAR_TEXT);
  EXPECT_EQ(Set(sprite, "BlendingMode", 5), VAR_INT);
  sprite->GetSetVar("BlendingMode", false, nullptr, nullptr, &value);
  EXPECT_EQ(value, 5);

  EXPECT_FALSE(scorer_->AddModel("Head", "Models/Heads/Head", "", 9, 10, 0, 1));
  EXPECT_EQ(scorer_->FindModel("Head"), nullptr);
  // A negative time is refused before anything moves, so the height stays 0.
  EXPECT_FALSE(scorer_->cinema.Set(true, -1));
  EXPECT_FLOAT_EQ(scorer_->cinema.Height(), 0) << "bands stay out";
}

TEST_F(MenuTest, HeadAnimationsAreNamedInLoadingOrder) {
  const char* relaxTalk[] = {"Head_Relax.M3D", "Head_Talk.M3D", "Head_Talk0.M3D", "Head_Talk1.M3D"};
  char name[64];
  for (int i = 0; i < 4; ++i) {
    // Index 0 is the relax file and 1 the plain talk file; from 2 on the talk files are numbered
    // from 0, so index 3 gives Talk1. With the flag false the index goes into the name as it is.
    HeadAnimFileName(name, sizeof name, "Head", true, i);
    EXPECT_STREQ(name, relaxTalk[i]);
  }
  HeadAnimFileName(name, sizeof name, "Face", false, 2);
  EXPECT_STREQ(name, "Face.anim2.M3D");
}

TEST_F(MenuTest, ButtonTextSizesTheBox) {
  ScorerItem* button = scorer_->AddItem("Start", "Button", true);
  ASSERT_EQ(Set(button, "Text", "Start"), VAR_TEXT);
  double width = 0;
  ASSERT_EQ(Set(button, "IsNameValuePair", 0), VAR_INT);
  ASSERT_EQ(button->GetSetVar("SizeX", false, nullptr, &width, nullptr), VAR_NUMBER);
  // The box is made of cells 10 wide. A text 83 wide, for example, gives ceil(6.3) + 1 = 8
  // columns, and two more cells make w 100.
  const int cols = static_cast<int>(std::ceil((width - 20) * 0.1)) + 1;
  EXPECT_FLOAT_EQ(button->w, (cols + 2) * 10.0f);
  EXPECT_EQ(Set(button, "XAlignCenter", 320.0), VAR_NUMBER);
  // Centred on 320, a box 100 wide would start at 270.
  EXPECT_FLOAT_EQ(button->x, 320 - button->w / 2);

  // Wrapped at blanks to lines no wider than the size + 75; a longer word
  // stays whole.
  ASSERT_EQ(Set(button, "MaxLineSize", 100), VAR_INT);
  const char* words = "the quick brown fox jumps over the lazy dog and runs far away into the woods";
  ASSERT_EQ(Set(button, "Text", words), VAR_TEXT);
  ASSERT_EQ(button->GetSetVar("SizeX", false, nullptr, &width, nullptr), VAR_NUMBER);
  EXPECT_LE(width, 175);
  double height = 0;
  button->GetSetVar("SizeY", false, nullptr, &height, nullptr);
  EXPECT_GT(height, 60) << "several lines";
  const char* text = nullptr;
  button->GetSetVar("Text", false, &text, nullptr, nullptr);
  // Index 4 is right after "the ", so the words keep their order and the blank between them where
  // no line break falls.
  EXPECT_EQ(std::string(text).find("quick brown"), 4u) << text;
  ASSERT_EQ(Set(button, "Text", "Supercalifragilisticexpialidocious-and-more-and-more"), VAR_TEXT);
  button->GetSetVar("SizeX", false, nullptr, &width, nullptr);
  EXPECT_GT(width, 175) << "one word is never cut";

  // Name and value pairs: four cells from two rows.
  ASSERT_EQ(Set(button, "IsNameValuePair", 1), VAR_INT);
  ASSERT_EQ(Set(button, "Text", "Sound: on\nMusic: off"), VAR_TEXT);
  button->GetSetVar("Text", false, &text, nullptr, nullptr);
  // The cells are "Sound:", " on", "Music:" and " off", joined with blanks; each value keeps the
  // blank after its colon, hence two in a row.
  EXPECT_STREQ(text, "Sound:  on Music:  off");
  EXPECT_EQ(Set(button, "TextAlign", "right"), VAR_TEXT);
  button->GetSetVar("TextAlign", false, &text, nullptr, nullptr);
  EXPECT_STREQ(text, "Right");
}

TEST(ScreenEffects, ColoursFadesAndBands) {
  // The half step of 127.5 loses its fraction: down from 255 that leaves 128 (0x80), and in the
  // fade below, up from 0, it leaves 127. Factors outside 0 to 1 give the end colours.
  EXPECT_EQ(LerpColor(0xFFFFFFFF, 0xFF000000, 0.5f), 0xFF808080u);
  EXPECT_EQ(LerpColor(0x11223344, 0x55667788, -1), 0x11223344u);
  EXPECT_EQ(LerpColor(0x11223344, 0x55667788, 2), 0x55667788u);

  ScorerFade fade;
  fade.Start(0x00000000, 0xFF000000, 0);
  EXPECT_EQ(fade.Current(), 0xFF000000u) << "a fade of no time shows its target at once";
  fade.Start(0x00000000, 0xFF000000, 2);
  fade.Draw(1);
  EXPECT_EQ(fade.Current() >> 24, 127u);

  ScorerCinema cinema;
  EXPECT_FLOAT_EQ(cinema.Height(), 0);
  EXPECT_TRUE(cinema.Set(true, 0));
  EXPECT_FLOAT_EQ(cinema.Height(), 60);
  EXPECT_TRUE(cinema.Set(true, 1));
  EXPECT_FLOAT_EQ(cinema.Height(), 60) << "already on: nothing moves";
  EXPECT_TRUE(cinema.Set(false, 2));
  // One of the two seconds takes the bands halfway out, from 60 to 30.
  cinema.Draw(1);
  EXPECT_FLOAT_EQ(cinema.Height(), 30);
}

} // namespace

namespace {

// The system message keeps its first 20 lines, each ended where the wrap
// broke it; a hint longer than its buffer is cut, not overrun.
TEST_F(MenuTest, LongMessagesAndHintsAreCut) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "word" + std::to_string(i) + " ";
  SetScorerMsgText(text.c_str(), 0, "Horatio");
  ASSERT_EQ(ScorerMsgLineCount(), kMaxMsgLines);
  EXPECT_LT(std::string(ScorerMsgLine(19)).size(), 60u) << "the last kept line is one line, not the rest";
  EXPECT_EQ(std::string(ScorerMsgLine(0)).rfind("word0 ", 0), 0u);
  ScorerItem* msg = scorer_->AddItem("Message", "Msg", true);
  msg->x = 320, msg->y = 20;

  ScorerItem* entry = Add("Entry", "Sprite", 100, 100, 50, 20);
  Set(entry, "OnAccept", "!TestAccept");
  Set(entry, "Hint", std::string(3000, 'h').c_str());
  ScorerItem* hint = scorer_->AddItem("Hint", "Hint", true);
  hint->x = 320, hint->y = 400;
  scorer_->SetDefault("Entry");
  for (int i = 0; i < 8; ++i) Step(0.1f);
  // The scorer keeps the focused entry's hint in full, all 3000 letters; a cut can only come
  // later, on the way to the screen.
  EXPECT_EQ(scorer_->hintText.Str(), std::string(3000, 'h'));
  const std::vector<uint32_t> screen = Screen();
  // The hint is one long word, mostly off the screen.
  EXPECT_GT(Find(screen, [](uint32_t c) { return (c & 0xE0E0E0) == 0xE0E0E0; }).count, 20) << "the hint in white";
  // The mask keeps the top three bits of each channel, so anything from 0xE0 up counts as full.
  // Yellow has red and green full and blue below 0x20.
  EXPECT_GT(Find(screen, [](uint32_t c) { return (c & 0xE0E0E0) == 0xE0E000; }).count, 100) << "the message in yellow";
  // The text is set through a free function and not on the item, so it is emptied here rather than
  // left for a later test.
  SetScorerMsgText("", 0, "Horatio");
}

} // namespace
