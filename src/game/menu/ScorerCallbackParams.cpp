/*
 * Unpacks the parameters that callbacks receive as a byte stream and reaches items and their
 * attributes by name. Both text readers expect the same layout: a 4-byte player, a 4-byte length,
 * then that many characters, which they terminate themselves.
 */
#include "game/menu/ScorerCallbackParams.h"

#include "game/filesys/AbstractFile.h"
#include "game/global/Log.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"

#include <cstdint>

bool ReadScorerParamBytes(cAbstractFile* params, void* out, int count) {
  // Testing the bytes left before reading leaves the position unchanged when the stream is too
  // short.
  if (count < 0 || params->Size() - params->GetPos() < count) return false;
  return params->Read(out, count) == count;
}

bool ReadScorerPlayerText(cAbstractFile* params, int maxText, int* player, char* text) {
  int32_t p = 0, length = 0;
  if (!ReadScorerParamBytes(params, &p, 4) || !ReadScorerParamBytes(params, &length, 4)) return false;
  if (length < 0 || length > maxText || !ReadScorerParamBytes(params, text, length)) return false;
  // The buffer needs maxText + 1 bytes, because a text of full length still gets its terminator.
  text[length] = 0;
  *player = p;
  return true;
}

bool ReadScorerCallbackTarget(cAbstractFile* params, int maxName, const char* who, int* player, char* name) {
  int32_t p = 0, length = 0;
  if (!ReadScorerParamBytes(params, &p, 4) || !ReadScorerParamBytes(params, &length, 4)) {
    LogError("ERROR: %s: missing player or item name\n", who);
    return false;
  }
  if (p < 0 || p >= kPlayerScorers) {
    LogError("ERROR: %s: player %d outside 0..%d\n", who, p, kPlayerScorers - 1);
    return false;
  }
  // Checked before the name is read, since the length comes from the stream and the caller's
  // buffer holds maxName characters and a terminator.
  if (length < 0 || length > maxName) {
    LogError("ERROR: %s: item name of %d characters (at most %d)\n", who, length, maxName);
    return false;
  }
  if (!ReadScorerParamBytes(params, name, length)) {
    LogError("ERROR: %s: item name cut short\n", who);
    return false;
  }
  name[length] = 0;
  *player = p;
  return true;
}

ScorerItem* FindScorerItem(int player, const char* name) {
  Scorer* scorer = GetScorer(player);
  return scorer ? scorer->FindItem(name) : nullptr;
}

int GetItemInt(ScorerItem* item, const char* varName, int fallback) {
  int value = fallback;
  // An attribute reported as another type than VAR_INT gives the fallback.
  return item->GetSetVar(varName, false, nullptr, nullptr, &value) == VAR_INT ? value : fallback;
}

void SetItemIntVar(ScorerItem* item, const char* varName, int value) {
  item->GetSetVar(varName, true, nullptr, nullptr, &value);
}

void SetItemNumberVar(ScorerItem* item, const char* varName, double value) {
  item->GetSetVar(varName, true, nullptr, &value, nullptr);
}
