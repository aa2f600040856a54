/*
 * Runs through the map's dummies that match a pattern, only counting them, then logs the total
 * with the family's label, even when it is zero.
 */
#include "game/world/ElementFamilies.h"

#include "game/global/Log.h"
#include "game/world/NamedEntityList.h"

void NoteElementFamily(const char* pattern, const char* family) {
  StartDummySearch(pattern, true);
  char name[256];
  Vector3 position, angles;
  int count = 0;
  while (NextDummySearchEuler(name, sizeof name, &position, &angles)) ++count;
  LogNotice("NOTICE : %d %s dummies: their elements are not made in this build\n", count, family);
}
