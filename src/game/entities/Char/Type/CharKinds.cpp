/*
 * Refers to one symbol from each character kind so that a linker keeps the object files that
 * define them. The kinds are otherwise reached by name through tables filled at program start, and
 * a linker may drop an object file from a static library when nothing refers to it. Calling
 * LinkCharacterKinds from code that is surely linked pulls in this file, and the table then pulls
 * in the rest.
 */
#include "game/entities/Char/Type/CharKinds.h"

#include "game/entities/Char/Type/BankMaster.h"
#include "game/entities/Char/Type/Banker.h"
#include "game/entities/Char/Type/Berto.h"
#include "game/entities/Char/Type/Betty.h"
#include "game/entities/Char/Type/Bishop.h"
#include "game/entities/Char/Type/Dtritus.h"
#include "game/entities/Char/Type/Desktop.h"
#include "game/entities/Char/Type/Flash.h"
#include "game/entities/Char/Type/Functionary.h"
#include "game/entities/Char/Type/Gear.h"
#include "game/entities/Char/Type/Maintenance.h"
#include "game/entities/Char/Type/Mayor.h"
#include "game/entities/Char/Type/Mercenary.h"
#include "game/entities/Char/Type/Messenger.h"
#include "game/entities/Char/Type/Nurse.h"
#include "game/entities/Char/Type/Police.h"
#include "game/entities/Char/Type/PoliceBoss.h"
#include "game/entities/Char/Type/Rusty.h"
#include "game/entities/Char/Type/Sebastian.h"
#include "game/entities/Char/Type/Sentinel.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/world/FX/Chars/CharacterBursts.h"

namespace {
// One symbol for each object file is enough, because a linker takes in the whole file with its
// static registrations. The entries are only addresses and are not called through this table, so
// their differing signatures do not matter. The functionary is held by a GVar, as it has no
// function to name. A new kind needs an entry here as well as its include above.
volatile const void* g_kinds[] = {reinterpret_cast<const void*>(&NurseStrike),
                                  reinterpret_cast<const void*>(&PoliceCanListen),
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

// Does no work at run time; the reference to the table is its whole purpose.
void LinkCharacterKinds() { (void)g_kinds; }
