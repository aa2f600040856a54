#include "game/global/Language.h"

#include "game/filesys/FileType.h"
#include "game/global/Check.h"
#include "game/global/HashTable.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"
#include "game/global/StrUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// The language names folders and files ("Language/<name>.txt", its pack,
// localised videos).
constexpr int kMaxLanguageName = 64;
GVarString gvSelectedLanguage("SelectedLanguage", GVF_SAVE | GVF_CMDLINE, "English", "Actual language.\n",
                              kMaxLanguageName);

namespace {

constexpr char kConversionKey[] = "Language_Conversion_String";

// One line of the table; key and value point into the language buffer.
struct LangLine {
  char* key;
  char* value;
};

CHashTable3<LangLine> LangTabl(457, true);
char* LangBuffer = nullptr;
char* IdLang = nullptr;
const char* LangConvStr = nullptr;
// The lines in the table, in file order (the table points at them); a line
// whose key came earlier in the file is not among them.
std::vector<LangLine> g_langLines;

[[noreturn]] void BadLanguageLine(int line) {
  FatalError("Error in language file. Line %d is empty or invalid.", line);
  std::abort();
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

} // namespace

char* NextLangLine(char* line) {
  char* p = line;
  while (*p && !IsLineBreak(*p)) ++p;
  if (!*p) return nullptr;
  char first = *p;
  *p++ = 0;
  if (IsLineBreak(*p) && *p != first) *p++ = 0;
  return p;
}

char* SplitLangLine(char* line) {
  char* tab = std::strchr(line, '\t');
  if (!tab) return nullptr;
  while (*tab == '\t') *tab++ = 0;
  return tab;
}

void ConvertLangText(char* text) {
  if (!LangConvStr) return;
  const char* LangConvStr2 = std::strchr(LangConvStr, ' ');
  Check(LangConvStr2 && (int)strlen(LangConvStr) == (LangConvStr2 - LangConvStr) * 2 + 1);
  const size_t half = static_cast<size_t>(LangConvStr2 - LangConvStr);
  for (char* p = text; *p; ++p) {
    const void* found = std::memchr(LangConvStr, *p, half);
    if (found) *p = LangConvStr2[1 + (static_cast<const char*>(found) - LangConvStr)];
  }
}

void FreeLanguage() {
  for (const LangLine& line : g_langLines) Check(LangTabl.Delete(line.key));
  g_langLines.clear();
  LangConvStr = nullptr;
  MemFree(LangBuffer);
  LangBuffer = nullptr;
  MemFree(IdLang);
  IdLang = nullptr;
}

void ParseLanguageTable(const char* name, cAbstractFile& file) {
  FreeLanguage();
  Check(LangBuffer==NULL);
  Check(IdLang==NULL);
  Check(LangTabl.GetFirst()==NULL);
  size_t nameSize = std::strlen(name) + 1;
  IdLang = static_cast<char*>(MemAlloc(nameSize));
  std::memcpy(IdLang, name, nameSize);
  int size = file.Size();
  LangBuffer = static_cast<char*>(MemAlloc(static_cast<size_t>(size) + 1));
  if (size > 0) file.Read(LangBuffer, size);
  LangBuffer[size] = 0;

  // Count the lines first, so the table's records never move.
  size_t breaks = 0;
  for (int i = 0; i < size; ++i) breaks += IsLineBreak(LangBuffer[i]);
  g_langLines.reserve(breaks + 1);

  int strings = 0, lines = 0;
  for (char* line = LangBuffer; line;) {
    ++lines;
    char* next = NextLangLine(line);
    char* value = SplitLangLine(line);
    if (value && *line && *value) {
      ConvertLangText(value);
      if (!std::strcmp(line, kConversionKey)) LangConvStr = value;
      g_langLines.push_back({line, value});
      if (!LangTabl.Add(line, &g_langLines.back(), false)) {
        g_langLines.pop_back();
        LogError("ERROR in language (%s):\n\tCan't be included '%s':'%s' \n", IdLang, line, value);
      }
      ++strings;
    } else if (!*line && !value) {
      if (next) BadLanguageLine(lines);
    } else {
      BadLanguageLine(lines);
    }
    line = next;
  }
  LogNotice("Language: %s  strings: %d  lines: %d\n", name, strings, lines);
}

bool LoadLanguage(const char* name, bool force) {
  const char* wanted = name ? name : gvSelectedLanguage.Str();
  if (!force && IdLang && !std::strcmp(IdLang, wanted)) return false;
  if (name) SetGVarFromText(&gvSelectedLanguage, name);
  const char* candidates[] = {gvSelectedLanguage.Str(), gvSelectedLanguage.def.Str(), "Strings"};
  cFileType file;
  for (const char* candidate : candidates) {
    char path[kMaxPath];
    StrFormat(path, sizeof path, "Language/%s.txt", candidate);
    if (!file.Exist(path)) continue;
    file.Open(path, 1);
    ParseLanguageTable(candidate, file);
    file.Close();
    return true;
  }
  FatalError("Language file not found: %s\n\nReinstalling Tarnvelde should solve this problem.\n",
             gvSelectedLanguage.Str());
  return false;
}

const char* GetLangStr(const char* key) {
  const LangLine* line = LangTabl.Find(key);
  return line ? line->value : nullptr;
}

const char* GetLanguageName() { return IdLang; }

int GetLangEntries(const char* key, int step, LangStems& stems) {
  stems.count = 0;
  const size_t cadLen = std::strlen(key);
  Check(cadLen < 255);
  if (cadLen < 4) return 0;
  const size_t prefixLength = cadLen - 4;
  const LangLine* line = LangTabl.Find(key);
  if (!line) return 0;
  // The walk goes down the table's lines in file order, so a key repeated
  // further down (kept out of the table) neither turns it back nor counts.
  const LangLine* end = g_langLines.data() + g_langLines.size();
  int counter = 0;
  for (; line != end && std::strncmp(line->key, key, prefixLength) == 0; ++line) {
    if (std::strlen(line->key) < 3) break;
    if (++counter == 1) {
      if (stems.count == kMaxLangStems) {
        LogError("ERROR: GetLangEntries('%s'): more than %d entries\n", key, kMaxLangStems);
        break;
      }
      // Only the first key is bounded by the caller; a longer one further down
      // gives a stem cut to the buffer.
      size_t stemLength = std::min(std::strlen(line->key) - 3, sizeof stems.stem[0] - 1);
      std::memcpy(stems.stem[stems.count], line->key, stemLength);
      stems.stem[stems.count][stemLength] = 0;
      ++stems.count;
    } else if (counter == step) {
      counter = 0;
    }
  }
  return stems.count;
}
