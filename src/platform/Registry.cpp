/*
 * Looks up one value in a text file of sections and "name=value" lines. ReadRegistryString opens
 * the file anew on each call, so an edit counts at the next lookup, and carries the current
 * section from line to line in `inKey`.
 */
#include "platform/Registry.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// Control characters go as well as blanks, so the "\r" of a Windows line end does not stay in a
// value.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// The next whole line, however long: a value longer than a buffer must not
// have its tail read as a line of its own.
bool ReadLine(FILE* f, std::string& line) {
  line.clear();
  char chunk[1024];
  while (std::fgets(chunk, sizeof chunk, f)) {
    line += chunk;
    if (!line.empty() && line.back() == '\n') return true;
  }
  // A last line without a line end still counts.
  return !line.empty();
}

} // namespace

std::string RegistryFilePath() {
  if (const char* f = std::getenv("OLVEX_REGISTRY")) return f;
  std::string base;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"))
    base = std::string(h) + "/.config";
  else
    return "";
  return base + "/tarnvelde/registry.ini";
}

bool ReadRegistryString(const char* keyPath, const char* valueName, std::string& value) {
  std::string path = RegistryFilePath();
  if (path.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  bool inKey = false, found = false;
  std::string whole;
  while (ReadLine(f, whole)) {
    std::string line = Trim(whole);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      inKey = strcasecmp(Trim(line.substr(1, line.size() - 2)).c_str(), keyPath) == 0;
      continue;
    }
    size_t eq = line.find('=');
    if (!inKey || eq == std::string::npos) continue;
    if (strcasecmp(Trim(line.substr(0, eq)).c_str(), valueName) == 0) {
      // Only the first "=" separates, so "A=b=c" gives "b=c".
      value = Trim(line.substr(eq + 1));
      // The scan goes on after a match: the last duplicate decides, and an empty one turns the
      // answer back to false.
      found = !value.empty();
    }
  }
  std::fclose(f);
  return found;
}
