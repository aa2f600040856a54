/*
 * Holds the address of one symbol from each of a set of character sources, so that a linker taking
 * them from a static library keeps their object files. Such a source may be reached by nothing but
 * its own static registration: SpecialAction.cpp, for one, enters its handler under four press
 * names from a file-local table. LinkCharacterKinds is the handle on all this: a program that
 * calls it pulls in the table, and the table pulls in the rest.
 */
#include "game/entities/Chars/CharKinds.h"

#include "game/entities/Chars/BankMaster.h"
#include "game/entities/Chars/Banker.h"
#include "game/entities/Chars/Berto.h"
#include "game/entities/Chars/Betty.h"
#include "game/entities/Chars/Bishop.h"
#include "game/entities/Chars/Dtritus.h"
#include "game/entities/Chars/Desktop.h"
#include "game/entities/Chars/Flash.h"
#include "game/entities/Chars/Functionary.h"
#include "game/entities/Chars/Gear.h"
#include "game/entities/Chars/Maintenance.h"
#include "game/entities/Chars/Mayor.h"
#include "game/entities/Chars/Mercenary.h"
#include "game/entities/Chars/Messenger.h"
#include "game/entities/Chars/Nurse.h"
#include "game/entities/Chars/Police.h"
#include "game/entities/Chars/PoliceBoss.h"
#include "game/entities/Chars/Rusty.h"
#include "game/entities/Chars/Sebastian.h"
#include "game/entities/Chars/Sentinel.h"
#include "game/entities/Chars/SpecialAction.h"
#include "game/world/FX/CharacterBursts.h"

namespace {
// The entries serve as addresses only; nothing here calls through them, and their order carries no
// meaning. One external symbol is enough to bring in a whole object file, so functions and a
// tuning variable can stand side by side. A source that registers itself statically needs an entry
// here if nothing else refers to it.
volatile const void* g_kinds[] = {reinterpret_cast<const void*>(&NurseStrike),
                                  reinterpret_cast<const void*>(&PoliceCanListen),
                                  reinterpret_cast<const void*>(&PoliceBossStartAction),
                                  reinterpret_cast<const void*>(&SpecialActionPress),
                                  reinterpret_cast<const void*>(&FlashCharacters),
                                  reinterpret_cast<const void*>(&FXCharacterDazed),
                                  reinterpret_cast<const void*>(&GearHit),
                                  reinterpret_cast<const void*>(&BishopAttack),
                                  reinterpret_cast<const void*>(&BertoHitEvent),
                                  reinterpret_cast<const void*>(&MessengerAttack),
                                  reinterpret_cast<const void*>(&FXRustyHit),
                                  reinterpret_cast<const void*>(&FXSebastianFlash),
                                  reinterpret_cast<const void*>(&SentinelPoint),
                                  reinterpret_cast<const void*>(&BettyHitEvent),
                                  reinterpret_cast<const void*>(&DtritusHitEvent),
                                  reinterpret_cast<const void*>(&BankerAttack),
                                  reinterpret_cast<const void*>(&BankMasterHitEvent),
                                  reinterpret_cast<const void*>(&DesktopActionPress),
                                  reinterpret_cast<const void*>(&MayorEndAction),
                                  reinterpret_cast<const void*>(&FXMaintenanceWork),
                                  reinterpret_cast<const void*>(&FXMercenaryDrink),
                                  reinterpret_cast<const void*>(&gvFunctionarySpecialActionLow)};
}

// Does no work at run time; naming the table ties it to the caller's link.
void LinkCharacterKinds() { (void)g_kinds; }
