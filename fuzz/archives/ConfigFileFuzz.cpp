// The configuration file ("Olvex.cfg"): name = value lines for the saved
// variables, and the input devices' binding blocks. As at start-up, the
// devices start after the file is read and bind their menu keys over it.
// Whatever is read must save and read back to the same file, as long as
// every saved line fits the 511 characters a line of the file holds.

#include "FuzzTarget.h"

#include "game/global/Config.h"
#include "game/global/GVar.h"
#include "game/input/IDevice.h"
#include "game/input/InputSystem.h"
#include "platform/input/InputDevices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr char kConfig[] = "Olvex.cfg";
constexpr size_t kMaxLine = 511;

size_t LongestLine(const std::string& text) {
  size_t longest = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    longest = std::max(longest, end - start + 1);
    start = end + 1;
  }
  return longest;
}

std::string ReadConfigFile() {
  std::ifstream in(kConfig, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every run starts from the declared defaults.
void ResetVariables() {
  for (GVar* v = FirstGVar(); v; v = v->next) {
    switch (v->kind) {
    case GVK_STRING: static_cast<GVarString*>(v)->value.Assign(static_cast<GVarString*>(v)->def.Str()); break;
    case GVK_INT: static_cast<GVarInt*>(v)->value = static_cast<GVarInt*>(v)->def; break;
    case GVK_FLOAT: static_cast<GVarFloat*>(v)->value = static_cast<GVarFloat*>(v)->def; break;
    default: break;
    }
  }
  ResetAllBindings();
}

void StartDevices() {
  CloseInputDevices();
  ResetInjectedInput();
  AttachInjectedPad("Fuzz pad");
  InitInputDevices();
}

void ReadAndSave() {
  LoadConfig();
  StartDevices();
  SaveConfig();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseHeadlessEnvironment();
  InitActionSets();
  StartDevices();
  InitGVars();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  FuzzWorkFolder folder;
  ResetVariables();
  WriteFuzzFile(kConfig, data, size);
  ReadAndSave();
  const std::string saved = ReadConfigFile();
  if (LongestLine(saved) > kMaxLine) return 0;
  ReadAndSave();
  if (ReadConfigFile() != saved) {
    std::fprintf(stderr, "the saved configuration reads back differently:\n%s\n---\n%s\n", saved.c_str(),
                 ReadConfigFile().c_str());
    std::abort();
  }
  return 0;
}
