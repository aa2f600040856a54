// Language tables are not read yet: the table stays empty and every lookup
// answers that the key is missing.
#include "game/global/Language.h"

GVarString gvSelectedLanguage("SelectedLanguage", GVF_SAVE | GVF_CMDLINE, "English", "Actual language.\n");

bool LoadLanguage(const char*, bool) { return false; }
void FreeLanguage() {}
const char* GetLangStr(const char*) { return nullptr; }
const char* GetLanguageName() { return nullptr; }
