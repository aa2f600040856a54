#include "game/engine3d/fx/SistPart.h"

#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Check.h"

SistPart::SistPart(Nodo3D* node, const char* typeName, float s, float a, CArchINI* defs) : ObjBase3D(kClase) {
  CheckText(node, "Node");
  SetNode(node);
  str_copy_bounded(type, typeName, sizeof type);
  scale = s;
  alpha = a;
  definitions = defs;
}

bool SistPart::SaveObject3D(CArchIO*, ObjFileCtx* ctx) {
  CheckText(ctx->Nodo->UserProp && ctx->Nodo->UserProp->FindSection("Particles", 1),
            "ctx->Nodo->UserProp->FindSection( \"Particles\" )");
  CheckText(!ctx->Nodo->escena->MainLOD.Get(), "!ctx->Nodo->escena->MainLOD.Nombre");
  return true;
}

SistPart* create_sistpart_from_node(Nodo3D* node, CArchINI* definitions) {
  CArchINI* props = node->UserProp;
  CheckText(props, "UserProp");
  char type[32];
  if (!props->ReadString("Particles", "Type", type, sizeof type, nullptr)) return nullptr;
  const float scale = props->ReadFloat("Particles", "Scale", 1.0f);
  const float alpha = props->ReadFloat("Particles", "Alpha", 1.0f);
  if (definitions && definitions->GetNumLines() < 1) definitions = nullptr;
  return new SistPart(node, type, scale, alpha, definitions);
}
