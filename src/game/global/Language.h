#pragma once
#include "game/global/GVar.h"

// Language tables: "Language/<name>.txt", lines of a key, tabs and a value,
// loaded whole and indexed by key. Implemented with the file objects, in
// game/filesys/Language.cpp.

class cAbstractFile;

extern GVarString gvSelectedLanguage; // "SelectedLanguage"

// Loads "Language/<name>.txt" (null: the value of SelectedLanguage), falling
// back to the default language and then to "Strings"; false when that
// language is loaded already and `force` is false.
bool LoadLanguage(const char* name, bool force);
void FreeLanguage();
const char* GetLangStr(const char* key);
const char* GetLanguageName();

// The stems (keys less their last three characters) of every step-th line
// from `key` on, while the keys share the key's prefix (the key less its last
// four characters).
constexpr int kMaxLangStems = 9;
struct LangStems {
  int count = 0;
  char stem[kMaxLangStems][256];
};
int GetLangEntries(const char* key, int step, LangStems& stems);

// The pieces of the loader.
void ParseLanguageTable(const char* name, cAbstractFile& file);
void ConvertLangText(char* text);
// Cuts the line at its end (CR, LF or a pair of them) and answers the next
// line, or null when the text ends without a line break.
char* NextLangLine(char* line);
// Cuts the first run of tabs and answers the value after it, or null.
char* SplitLangLine(char* line);
