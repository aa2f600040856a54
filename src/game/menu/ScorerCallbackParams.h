#pragma once

class cAbstractFile;
class ScorerItem;

// The parameters the scorer hands to an item's callbacks: the player (an
// int) and the item's name. A stream too short, a player outside 0..3 or a
// name longer than `maxName` characters is logged and answers false, so a
// bad binding never reads past what was written.
bool ReadScorerCallbackTarget(cAbstractFile* params, int maxName, const char* who, int* player, char* name);

// Reads exactly `count` bytes when the stream still holds them; false
// (nothing read) otherwise.
bool ReadScorerParamBytes(cAbstractFile* params, void* out, int count);
// A player (an int) then a text of at most `maxText` bytes, checked as above.
bool ReadScorerPlayerText(cAbstractFile* params, int maxText, int* player, char* text);

// The player's item of that name, or null (no scorer, no such item).
ScorerItem* FindScorerItem(int player, const char* name);

// Typed attribute access of another item (for effects and callbacks that
// only know an item by its attributes).
int GetItemInt(ScorerItem* item, const char* varName, int fallback);
void SetItemIntVar(ScorerItem* item, const char* varName, int value);
void SetItemNumberVar(ScorerItem* item, const char* varName, double value);
