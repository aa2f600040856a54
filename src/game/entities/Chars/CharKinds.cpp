#include "game/entities/Chars/CharKinds.h"

#include "game/entities/Chars/Flash.h"
#include "game/entities/Chars/Nurse.h"
#include "game/entities/Chars/Police.h"
#include "game/entities/Chars/PoliceBoss.h"
#include "game/entities/Chars/SpecialAction.h"
#include "game/world/FX/CharacterBursts.h"

namespace {
volatile const void* g_kinds[] = {reinterpret_cast<const void*>(&NurseStrike),
                                  reinterpret_cast<const void*>(&PoliceCanListen),
                                  reinterpret_cast<const void*>(&PoliceBossStartAction),
                                  reinterpret_cast<const void*>(&SpecialActionPress),
                                  reinterpret_cast<const void*>(&FlashCharacters),
                                  reinterpret_cast<const void*>(&FXCharacterDazed)};
}

void LinkCharacterKinds() { (void)g_kinds; }
