/*
 * Turns an entity into the character logic that its active class name calls for.
 * CreateGenCharLogic checks the entity, then walks kKinds from the top and lets the first matching
 * row build the logic. CreateGenCharList installs it as the logic creator of a group, so a new
 * kind needs only an include and a table row.
 */
#include "game/logic/Chars/GenCharFactory.h"

#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/logic/Chars/BankDirectorLogic.h"
#include "game/logic/Chars/BankMasterLogic.h"
#include "game/logic/Chars/BertoLogic.h"
#include "game/logic/Chars/BettyLogic.h"
#include "game/logic/Chars/BishopLogic.h"
#include "game/logic/Chars/BossLogic.h"
#include "game/logic/Chars/CrazyGamblerLogic.h"
#include "game/logic/Chars/DesktopLogic.h"
#include "game/logic/Chars/FunctionaryLogic.h"
#include "game/logic/Chars/HumanLogic.h"
#include "game/logic/Chars/HumphreyLogic.h"
#include "game/logic/Chars/MaintenanceLogic.h"
#include "game/logic/Chars/MayorLogic.h"
#include "game/logic/Chars/MercenaryLogic.h"
#include "game/logic/Chars/MessengerLogic.h"
#include "game/logic/Police/PoliceBossLogic.h"
#include "game/logic/Police/PoliceLogic.h"
#include "game/logic/Chars/RustyLogic.h"
#include "game/logic/Chars/SputnikJunkyardLogic.h"

#include <cstring>

namespace {

// Gives every kind's constructor the same plain function signature, so that the table can hold a
// pointer to it. Kind must derive from cBaseLogic and be constructible from a WalkChar pointer.
template <class Kind> cBaseLogic* Make(WalkChar* walker) { return new Kind(walker); }

struct GenCharKind {
  const char* className;
  bool prefix; // any class whose name begins with it
  cBaseLogic* (*make)(WalkChar* walker);
};

// The class names in the order they are tried.
const GenCharKind kKinds[] = {
    {"Police", false, Make<cPoliceLogic>},
    {"BankDirector", false, Make<cBankDirectorLogic>},
    {"BankMaster", false, Make<cBankMasterLogic>},
    {"Desktop", false, Make<cDesktopLogic>},
    {"Mayor", false, Make<cMayorLogic>},
    {"Berto", false, Make<cBertoLogic>},
    {"Betty", false, Make<cBettyLogic>},
    {"Bishop", false, Make<cBishopLogic>},
    {"Functionary", false, Make<cFunctionaryLogic>},
    {"Rusty", false, Make<cRustyLogic>},
    {"SputnikJunkyard", false, Make<cSputnikJunkyardLogic>},
    {"Maintenance", false, Make<cMaintenanceLogic>},
    {"CrazyGambler", false, Make<cCrazyGamblerLogic>},
    {"PoliceBoss", false, Make<cPoliceBossLogic>},
    {"Messenger", false, Make<cMessengerLogic>},
    {"Mercenary", true, Make<cMercenaryLogic>},
    {"Boss", false, Make<cBossLogic>},
    {"Humphrey", false, Make<cHumphreyLogic>},
    {"Human", false, Make<cHumanLogic>},
};

// An exact row takes only the whole name: "PoliceBoss" passes the "Police" row and reaches its
// own. A prefix row compares just its own length, so "Mercenary2" matches "Mercenary". Case counts
// in both.
bool Matches(const GenCharKind& kind, const char* className) {
  return kind.prefix ? std::strncmp(className, kind.className, std::strlen(kind.className)) == 0
                     : std::strcmp(className, kind.className) == 0;
}

} // namespace

cLogic* CreateGenCharLogic(Entity* entity) {
  if (!entity) {
    LogError("ERROR: a character logic was asked for no entity\n");
    return nullptr;
  }
  // The cast below is unchecked, so this test has to come first.
  if (!entity->IsType("WalkChar")) {
    LogError("ERROR: '%s' is not a walking character: it gets no character logic\n", entity->GetName());
    return nullptr;
  }
  WalkChar* walker = static_cast<WalkChar*>(entity);
  const char* className = walker->GetActiveClassName();
  // The first match ends the search, so a prefix row placed above a longer exact name would hide
  // it.
  for (const GenCharKind& kind : kKinds)
    if (Matches(kind, className)) return kind.make(walker);
  // The precision cuts the logged class name at 128 characters.
  LogError("ERROR: '%s' gets no character logic: no kind for the class '%.128s'\n", entity->GetName(), className);
  return nullptr;
}
