/*
 * Answers texts by number from a table that is read on the first request and kept until the
 * program ends. A file that cannot be opened leaves the table empty.
 */
#include "launchers/disc/ResStrings.h"

#include "launchers/common/LauncherPath.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr size_t kMaxText = 1023;

std::map<int, std::string> ReadTable() {
  std::map<int, std::string> table;
  FILE* f = std::fopen(MakeLauncherPath("Launcher/strings.txt").c_str(), "rb");
  if (!f) return table;
  char line[2048];
  while (std::fgets(line, sizeof line, f)) {
    char* end = nullptr;
    const long id = std::strtol(line, &end, 10);
    // The number must be followed directly by a tab; other lines are skipped.
    if (end == line || *end != '\t') continue;
    std::string text = end + 1;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.size() > kMaxText) text.resize(kMaxText);
    // When an id occurs twice, the later line wins.
    table[static_cast<int>(id)] = text;
  }
  std::fclose(f);
  return table;
}

} // namespace

std::string LoadResString(int id) {
  static const std::map<int, std::string> table = ReadTable();
  const auto it = table.find(id);
  return it == table.end() ? std::string() : it->second;
}
