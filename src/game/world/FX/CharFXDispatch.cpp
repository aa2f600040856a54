/*
 * Turns an effect name into a pooled object started for a character. `SetCharFX` checks its inputs
 * and picks the branch; the death and Sputnik helpers add their own conditions and lives, and all
 * paths end in `StartBare`, which takes the object from the pool named by a model file variable.
 * Names that match nothing are ignored without a message.
 */
#include "game/world/FX/CharFXDispatch.h"

#include "game/entities/WalkChar.h"
#include "game/world/FX/CharFXShared.h"
#include "game/world/FX/FXBase.h"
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

// The effects of these pools come with their classes; until then their
// objects fly bare for the life given.
void StartBare(const char* pool, float life) {
  // The pool is looked up by the model file's path. The life is set before `Activate`, so the
  // object is never activated with a leftover life.
  ObjPool* p = g_World->GetObjPool(pool);
  PoolObject* object = p->NewObject();
  object->life = life;
  p->Activate(object);
}

void Death(WalkChar* c) {
  CEngModel* model = c->GetModel();
  // A death is dropped only when the model is both out of sight and far off; a visible one is
  // shown at any distance.
  if (!model->IsVisible()) {
    const Vector3 d = Vector3{}.Sub(c->GetPosition(), CurrentEye());
    const float far = gvFXCharacterDeathMinDist.value;
    // Squared lengths are compared, which spares a square root: the default 1500 becomes
    // 2,250,000.
    if (d.LengthSq() >= far * far) {
      model->Disable();
      return;
    }
  }
  // This is a setting of the pool, not of the object started next, so it is not limited to this
  // one death.
  g_World->GetObjPool(gvFXCharacterDeathFile.Str())->cullDistSq = 0;
  StartBare(gvFXCharacterDeathFile.Str(), 2.0f);
  // The effect has already started here, so a game without a sound system still shows it.
  if (!SoundSys) return;
  Vector3 centre;
  c->GetCenterPos(centre);
  SoundSys->PlayAt(gvCharacterDeathSound.Str(), centre, GainToMillibel(gvCharacterDeathSoundVol.value));
}

struct SputnikName {
  const char* name;
  float life;
};
// Lives are in seconds and names must match exactly; a new Sputnik effect needs a row here, or its
// name starts nothing.
constexpr SputnikName kSputnikNames[] = {{"CharacterSputnikHello", 5.0f},
                                         {"CharacterSputnikBye", 1.9f},
                                         {"CharacterSputnikInterface", 1.7f},
                                         {"CharacterSputnikJunkyard", 30.0f}};

void Sputnik(const char* name) {
  for (const SputnikName& s : kSputnikNames)
    if (std::strcmp(name, s.name) == 0) StartBare(gvFXCharacterSputnikFile.Str(), s.life);
}

} // namespace

void SetCharFX(WalkChar* character, const char* name) {
  if (!character || !name || !g_World || !character->GetModel()->HasModel()) return;
  // The first test wants the whole name, the second only the 16 letters of "CharacterSputnik",
  // leaving the rest to the table. The last adds 3.5 s to the action time, 5 s in all by default.
  if (std::strcmp(name, "CharacterDeath") == 0) Death(character);
  else if (std::strncmp(name, "CharacterSputnik", 16) == 0) Sputnik(name);
  else if (std::strcmp(name, "FunctionarySpecialAction") == 0)
    StartBare(gvFXFunctionarySpecialActionFile.Str(), gvFunctionarySpecialActionTime.value + 3.5f);
}
