/*
 * Lets a script start a pooled flash effect on a named living entity: the name is read from the
 * parameter stream, looked up in the world and checked, then an effect instance is bound to that
 * entity and started.
 */
#include "game/entities/Char/Type/Sebastian.h"

#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/SebastianFlash.h"
#include "game/world/World.h"

GVarString gvFXSebastianFlashFile("FXSebastianFlashFile", 0, "Models/GFX/Sebastian/Flash.M3D",
                                  "Default Model for Sebastian Flash Effect");

namespace {
constexpr float kSebastianFlashLife = 2.0f;
} // namespace

void FXSebastianFlash(cAbstractFile* params) {
  char name[char_kinds::kNameSize];
  if (!char_kinds::ReadName(params, name, "FXSebastianFlash")) return;
  Entity* v = g_World ? g_World->FindEntity(name) : nullptr;
  // A missing world ends here too, since v is then null.
  if (!v || !v->IsType("WithLife")) {
    LogError("ERROR: FXSebastianFlash: '%s' is no living entity; call ignored\n", name);
    return;
  }
  auto* fx = StartPooled<cFXSebastianFlash>(gvFXSebastianFlashFile.Str(), kSebastianFlashLife, [](PoolObject&) {});
  // Without an effect instance the call ends quietly.
  if (!fx) return;
  fx->SetSebastian(static_cast<Obj*>(v));
  fx->Start();
}

namespace {
NativeCallback g_sebastianCallbacks[] = {{"FXSebastianFlash", FXSebastianFlash}};
} // namespace
