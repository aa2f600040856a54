#pragma once
#include "game/global/GVar.h"

extern GVarString gvSelectedLanguage; // "SelectedLanguage"

// Loads "Language/<name>.txt" (null: the value of SelectedLanguage); false
// when that language is loaded already and `force` is false.
bool LoadLanguage(const char* name, bool force);
void FreeLanguage();
const char* GetLangStr(const char* key);
const char* GetLanguageName();
