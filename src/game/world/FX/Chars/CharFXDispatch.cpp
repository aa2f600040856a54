/*
 * Turns an effect name sent by a walking character into a pooled effect object. StartCharFX is
 * handed to SetCharFX while statics are initialised; on each call it checks its arguments and
 * passes the character on to Death, Sputnik or Functionary. These take an object from the pool
 * named by a configurable model file, give it a life in seconds and then bind the character to it.
 * They test neither the character nor the world themselves, so they rely on StartCharFX having
 * done so.
 */
#include "game/world/FX/Chars/CharFXDispatch.h"

#include "game/entities/Char/WalkChar.h"
#include "game/entities/EntityEffects.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharacterDeath.h"
#include "game/world/FX/Chars/CharacterSputnik.h"
#include "game/world/FX/Chars/FunctionarySpecialAction.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/World.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"

#include <cstring>

GVarString gvFXCharacterDeathFile("FXCharacterDeathFile", 0, "Models/GFX/CharacterDeath.M3D",
                                  "Default Model for Character Death Effect");
GVarFloat gvFXCharacterDeathMinDist("FXCharacterDeathMinDist", 0, 1500.0f,
                                    "Minimun Distance to Camera for Show Character Death Effect");
GVarString gvCharacterDeathSound("CharacterDeathSound", 0, "CharacterDeath", "Character Death Sound name");
GVarFloat gvCharacterDeathSoundVol("CharacterDeathSoundVol", 0, 1.0f, "Character Death Sound volume");
GVarString gvFXCharacterSputnikFile("FXCharacterSputnikFile", 0, "Models/GFX/Sputnik/Sputnik.M3D",
                                    "Default Model for Sputnik Effects");
GVarString gvFXFunctionarySpecialActionFile("FXFunctionarySpecialActionFile", 0,
                                            "Models/GFX/Functionary/SpecialAction.M3D",
                                            "Default Model for Functionary Special Action Effects");
GVarFloat gvFunctionarySpecialActionTime("FunctionarySpecialActionTime", 0, 1.5f, "Functionary special action time");

namespace {

// A visible model gets the effect at any distance. One that is not visible and is at or beyond the
// minimum distance from the eye is just disabled, without effect or sound: at the default 1500, a
// distance of 1600 compares 2,560,000 with 2,250,000 and returns early.
void Death(WalkChar* c) {
  CEngModel* model = c->GetModel();
  if (!model->IsVisible()) {
    const Vector3 d = Vector3{}.Sub(c->GetPosition(), CurrentEye());
    const float far = gvFXCharacterDeathMinDist.value;
    if (d.LengthSq() >= far * far) {
      model->Disable();
      return;
    }
  }
  g_World->GetObjPool(gvFXCharacterDeathFile.Str())->cullDistSq = 0;
  if (auto* fx = StartPooled<cFXCharacterDeath>(gvFXCharacterDeathFile.Str(), 2.0f, [](PoolObject&) {}))
    fx->SetCharacter(c);
  // The sound does not depend on the effect: it plays even when StartPooled gave no object.
  if (!SoundSys) return;
  Vector3 centre;
  c->GetCenterPos(centre);
  SoundSys->PlayAt(gvCharacterDeathSound.Str(), centre, GainToMillibel(gvCharacterDeathSoundVol.value));
}

struct SputnikName {
  const char* name;
  float life;
  float activeTime;
};
// In the first three rows the active time is shorter than the life, by 1.0, 0.9 and 0.3 s. The 0
// of the last row makes Sputnik set a minimum move distance as well.
constexpr SputnikName kSputnikNames[] = {{"CharacterSputnikHello", 5.0f, 4.0f},
                                         {"CharacterSputnikBye", 1.9f, 1.0f},
                                         {"CharacterSputnikInterface", 1.7f, 1.4f},
                                         {"CharacterSputnikJunkyard", 30.0f, 0}};
constexpr float kSputnikMinMove = 5.0f;

// A name that matches no row exactly runs off the end of the loop and starts nothing.
void Sputnik(WalkChar* c, const char* name) {
  for (const SputnikName& s : kSputnikNames) {
    if (std::strcmp(name, s.name) != 0) continue;
    auto* fx = StartPooled<cFXCharacterSputnik>(gvFXCharacterSputnikFile.Str(), s.life, [](PoolObject&) {});
    if (!fx) return;
    fx->SetCharacter(c);
    fx->SetActiveTime(s.activeTime);
    if (s.activeTime == 0) fx->SetMinMoveDistance(kSputnikMinMove);
    return;
  }
}

// The life is the configured time plus 3.5 s, so 5 s by default.
void Functionary(WalkChar* c) {
  if (auto* fx = StartPooled<cFXFunctionarySpecialAction>(gvFXFunctionarySpecialActionFile.Str(),
                                                           gvFunctionarySpecialActionTime.value + 3.5f,
                                                           [](PoolObject&) {}))
    fx->SetEntity(c);
}

} // namespace

static void StartCharFX(WalkChar* character, const char* name) {
  if (!character || !name || !g_World || !character->GetModel()->HasModel()) return;
  // The middle test compares just the 16 characters of the prefix; Sputnik then settles the full
  // name.
  if (std::strcmp(name, "CharacterDeath") == 0) Death(character);
  else if (std::strncmp(name, "CharacterSputnik", 16) == 0) Sputnik(character, name);
  else if (std::strcmp(name, "FunctionarySpecialAction") == 0) Functionary(character);
}

namespace {
const bool g_charFXHooked = (SetCharFX.Set(StartCharFX), true);
} // namespace
