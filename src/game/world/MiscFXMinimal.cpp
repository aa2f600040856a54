// The scripted effects come with the generic effects; until then a request
// for one is reported and changes nothing.
#include "game/world/MiscFX.h"

#include "game/entities/Obj.h"
#include "game/global/Log.h"

void SetMiscFX(Obj* object, const char* name) {
  LogWarning("WARNING : SetFX '%s' on '%s': no scripted effect of that name\n", name ? name : "", object->GetName());
}
