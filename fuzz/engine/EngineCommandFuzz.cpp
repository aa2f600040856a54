// The engine command file "engine.txt" of a level: commands that place the
// work folder's one model (a crate, "crate.m3d") at numbers and dummies, give
// it animations, pivots and mesh effects. Any text is reported line by line
// or read; the program goes on, with every model it made released.

#include "FuzzTarget.h"

#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/world/EngineCommandFile.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/filesys/Packs.h"

#include <cstdio>

namespace {

// A one-triangle model with a dummy named like the map's.
constexpr char kModel[] =
    "[M3D,TXT,ETIQ:si]\nFormato: M3D\nVersion: 14\nGenerado: fuzz\nFecha: today\nHora: now\nEscena: fuzz.max\n"
    "Estatica: si\nFrame: 0\nAnimacion: no\nNum_objetos: 1\nLuzAmbiente: 0.5 0.5 0.5\nMapaEntorno: no\n"
    "ColorFondo: 0 0 0\nMateriales: 0\nObjeto: \"Crate\"\nPadre: \"_raiz_escena\"\nExportado: si\nGrupo: no\n"
    "Seleccionado: no\nOculto: no\nHeredarVisible: si\nCastShadows: si\nRcvShadows: si\nRenderable: si\n"
    "BoxMode: no\nUserPropBufferLines: 0\nTipo: Dummy\nMT: pivote_a_mundo\nMT_Pos: 0 0 0\nMT_Signo: 1\n"
    "MT_Rot: 0 0 1 0\nMT_RotEsc: 0 0 1 0\nMT_Esc: 1 1 1\nMT: ObjTMAfterWSM\nMT_Pos: 0 0 0\nMT_Signo: 1\n"
    "MT_Rot: 0 0 1 0\nMT_RotEsc: 0 0 1 0\nMT_Esc: 1 1 1\nVisible: 1\nFin\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 14)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("crate.m3d", kModel);
  WriteFuzzFile("engine.txt", data, size);
  OpenPackFile("Data", "", 0); // loose files, no archive
  gMundo = new CMundo;
  gMundo->AddDummy(WorldDummy::FromValues("DM_Start", Vector3{1, 2, 3}, Vector3{0, 0, 0}));
  lee_cmd("engine.txt");
  efec_malla_clear();
  models_delete_all();
  delete gMundo;
  gMundo = nullptr;
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
