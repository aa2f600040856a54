#include "MenuFixture.h"

namespace {

NativeCallback kAccept("TestAccept", [](cAbstractFile* p) { MenuTest::Note("accept", p, 1); });
NativeCallback kGain("TestGain", [](cAbstractFile* p) { MenuTest::Note("gain", p, 2); });
NativeCallback kLoose("TestLoose", [](cAbstractFile* p) { MenuTest::Note("loose", p, 2); });
NativeCallback kCancel("TestCancel", [](cAbstractFile* p) { MenuTest::Note("cancel", p, 1); });
// Clears the screen while the items are drawn and builds a new one.
NativeCallback kReplaceScreen("TestReplaceScreen", [](cAbstractFile* p) {
  MenuTest::Note("render", p, 1);
  Scorer* scorer = GetScorer(0);
  scorer->Clear();
  scorer->AddItem("Fresh", "Sprite", true);
});

} // namespace
