// The native callbacks scripts bind to menu items (the edit and the named
// effects) fed parameter streams as a binding may hand them: well formed,
// cut short, with players and names of any size.

#include "FuzzByteReader.h"
#include "FuzzTarget.h"

#include "game/filesys/FileMem.h"
#include "game/input/InputString.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"
#include "game/menu/TextScorer.h"
#include "game/pyinterface/PyFunction.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kCallbacks[] = {"EditText",         "ScorerSpriteGlow",         "ScorerSpriteFlash",
                                  "ScorerSpriteFadeIn", "ScorerSpriteFadeOut",    "ScorerSpriteFadeOutFinal",
                                  "ScorerMetroUsrHere", "BoostScorer"};
const char* const kKinds[] = {"Text", "TextTyping", "Sprite", "Status", "Label", "Bar"};

void Put32(std::vector<uint8_t>& out, int32_t v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UseHeadlessEnvironment();
  FuzzWorkFolder folder;
  InitScorers();
  Scorer* scorer = GetScorer(0);
  ByteReader in(data, size);
  // Items named "Item0".."Item3" (so the metro callback finds rings).
  const int items = 1 + in.Byte() % 4;
  for (int i = 0; i < items; ++i)
    scorer->AddItem(("Item" + std::to_string(i)).c_str(), Pick(kKinds, in.Byte()), true);
  while (!in.Done()) {
    const uint8_t op = in.Byte();
    std::vector<uint8_t> stream;
    if (op & 0x80) {
      const std::string raw = in.Text(64);
      stream.assign(raw.begin(), raw.end());
    } else {
      // A player, then a name: an item's, or any text with a length that
      // may not match it.
      Put32(stream, (op & 0x40) ? in.Value<int32_t>() : in.Byte() % 5);
      const std::string name = (op & 0x20) ? in.Text(160) : "Item" + std::to_string(in.Byte() % 5);
      Put32(stream, (op & 0x10) ? in.Value<int32_t>() : static_cast<int32_t>(name.size()));
      stream.insert(stream.end(), name.begin(), name.end());
    }
    scorer->time += in.Byte() * 0.01f;
    scorer->dt = in.Byte() * 0.001f;
    NativeRoutine routine = FindNativeCallback(Pick(kCallbacks, in.Byte()));
    if (!routine) continue;
    const int length = static_cast<int>(stream.size());
    stream.push_back(0); // never an empty buffer
    cFileMem file(stream.data(), length, false);
    file.Open(nullptr, FILE_MODE_READ);
    routine(&file);
    file.Close();
  }
  FinishTextEdit(0, false);
  GetInputString(0).Set("");
  scorer->Clear();
  scorer->PurgeDeleted();
  DoneScorers();
  return 0;
}
