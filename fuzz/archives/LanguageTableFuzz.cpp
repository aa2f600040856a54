// Language tables ("Language/<name>.txt"): the loader's line cutting, the
// character map and the table, then the lookups the menus make.
//
// A table with an empty line before its end, a line without a key or value,
// or a malformed character map ends the program by design (the installation
// is damaged). Such tables are told apart first with the loader's own line
// pieces and go no further.

#include "FuzzTarget.h"

#include "game/filesys/FileMem.h"
#include "game/global/Language.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kMapKey[] = "Language_Conversion_String";

bool IsValidMap(const char* value) {
  const char* blank = std::strchr(value, ' ');
  return blank && std::strlen(value) == static_cast<size_t>(blank - value) * 2 + 1;
}

// The keys of a table the loader accepts; false for one it would refuse.
// With one character map at most, the map itself is never converted.
bool AcceptedKeys(std::vector<char> text, std::vector<std::string>& keys) {
  int maps = 0;
  for (char* line = text.data(); line;) {
    char* next = NextLangLine(line);
    char* value = SplitLangLine(line);
    if (value && *line && *value) {
      if (!std::strcmp(line, kMapKey) && (++maps > 1 || !IsValidMap(value))) return false;
      keys.emplace_back(line);
    } else if (*line || value || next) {
      return false;
    }
    line = next;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  std::vector<char> text(data, data + size);
  text.push_back(0);
  std::vector<std::string> keys;
  if (!AcceptedKeys(text, keys)) return 0;

  cFileMem file(text.data(), static_cast<int>(size), false);
  file.Open(nullptr, FILE_MODE_READ);
  ParseLanguageTable("Fuzz", file);
  if (std::strcmp(GetLanguageName(), "Fuzz") != 0) std::abort();
  LangStems stems;
  for (const std::string& key : keys) {
    if (!GetLangStr(key.c_str())) std::abort(); // a later duplicate keeps the first entry
    if (key.size() < 255) GetLangEntries(key.c_str(), 3, stems);
    if (stems.count > kMaxLangStems) std::abort();
  }
  FreeLanguage();
  return 0;
}
