// The uninstall command of the installation's registry, split into words by
// shell quoting: whatever the text, the split either fails or gives words
// that, quoted again, split back to the same words.

#include "FuzzTarget.h"

#include "platform/ProgramStart.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Quoted(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) {
    line += " '";
    for (char c : w) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  if (!SplitCommandLine(text.c_str(), words)) return 0;
  std::vector<std::string> again;
  if (!SplitCommandLine(Quoted(words).c_str(), again) || again != words) std::abort();
  return 0;
}
