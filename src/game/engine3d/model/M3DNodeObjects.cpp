// Meshes that stand for something else: nodes named for sprites and flares
// become those objects, nodes with particle properties particle systems.
#include "game/engine3d/fx/Flare.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/M3DContext.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Grafico3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "platform/device/D3DTypes.h"


namespace {


// The first face's material stands for the whole mesh. A mesh without triangles gives null, and
// both callers then use fallback values.
const CMaterial* FirstFaceMaterial(const MallaTri* mesh) { return mesh->nTri > 0 ? mesh->pTri[0].material : nullptr; }

const char* MapFile(const CMaterial* m, int slot) { return m ? m->obt_Nombre_mapa(slot) : nullptr; }

void MakeSprite(Nodo3D* n) {
  MallaTri* mesh = static_cast<MallaTri*>(n->obj3D);
  const CMaterial* m = FirstFaceMaterial(mesh);
  Grafico3D* sprite = new Grafico3D;
  // Without a material both map names are null, the blend factors are the constants given here and
  // alpha is 0.
  sprite->SetMaterial(MapFile(m, MAPA_TEXTURA), MapFile(m, MAPA_OPACIDAD), m ? m->params.orig : 5,
                      m ? m->params.dest : static_cast<decltype(m->params.dest)>(D3DBLEND_INVSRCALPHA), m ? m->params.diffuse.a : 0);
  sprite->position = n->pos;
  BoundingBox box;
  mesh->CalcBBox(&box, true);
  Vector3 diagonal;
  diagonal.Sub(box.max, box.min);
  // The sprite is a square whose side is half the diagonal of the mesh's box. A box of 6 x 8 x 0
  // has a diagonal of 10, so width and height become 5.
  sprite->width = sprite->height = diagonal.Length() * 0.5f;
  sprite->SetNode(n);
  // The mesh must be measured and its material read before this call, because the sprite then
  // takes its place on the node.
  n->DeleteObj3D();
  n->SetObj3D(sprite);
}

void MakeFlare(Nodo3D* n) {
  MallaTri* mesh = static_cast<MallaTri*>(n->obj3D);
  const CMaterial* m = FirstFaceMaterial(mesh);
  Flare* flare = new Flare;
  const char* diffuse = MapFile(m, MAPA_TEXTURA);
  const unsigned char alpha = m ? m->params.diffuse.a : 0;
  // An opacity name implies a material, since MapFile gives null without one, so this branch can
  // read m->params without a test. With no opacity map, the diffuse map fills both places and the
  // blend factors are fixed.
  if (const char* opacity = MapFile(m, MAPA_OPACIDAD))
    flare->CreateGraphic(diffuse, opacity, m->params.orig, m->params.dest, alpha);
  else
    flare->CreateGraphic(diffuse, diffuse, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, alpha);
  flare->position = n->pos;
  int size = 0;
  // A node named "flare (tam=40)" gets a flare of 40 x 40. Without the parameter, width and height
  // stay as the Flare constructor and CreateGraphic left them.
  if (m3d_name_parameter(n->Name(), "tam", &size)) flare->width = flare->height = static_cast<float>(size);
  flare->SetNode(n);
  n->DeleteObj3D();
  n->SetObj3D(flare);
}

} // namespace

void m3d_convert_sprites_and_flares(M3DContext& c) {
  // The class test comes first because MakeSprite casts the object to MallaTri unchecked. Unnamed
  // nodes are skipped before the wildcard match.
  for (Nodo3D* n = c.scene->primero; n; n = n->sig)
    if (n->clase_obj3D() == CLASE_OBJ3D_MALLATRI && n->Nombre.Get() && match_wildcard("sprite*", n->Name()))
      MakeSprite(n);
  for (Nodo3D* n = c.scene->primero; n; n = n->sig)
    if (n->clase_obj3D() == CLASE_OBJ3D_MALLATRI && n->Nombre.Get() && match_wildcard("flare*", n->Name()))
      MakeFlare(n);
}

void m3d_particle_systems(CEscena* scene, CEscena* mainLod) {
  // Only a main model that did not come from SM3 loads the INI here. Load returns 0 on success;
  // after a failure the pointer goes back to null, and that null is what create_sistpart_from_node
  // receives below.
  if (!mainLod && !scene->ReadFromSM3) {
    char path[MAX_RUTA];
    path_combine(path, "model_particles.ini", scene->Name());
    delete scene->particleINI;
    scene->particleINI = new CArchINI;
    if (scene->particleINI->Load(path, nullptr, false) == 0) {
      CEngineLog::Info("INI: %s: %s", scene->Name(), path);
    } else {
      delete scene->particleINI;
      scene->particleINI = nullptr;
    }
  }
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (!n->UserProp || !n->UserProp->FindSection("Particles", 1)) continue;
    if (n->obj3D) {
      CEngineLog::Error("ERROR: (Particle System) Node Material not supported (Node: %s)\n", n->Name());
      n->DeleteObj3D();
    }
    // A lower-detail model creates no system of its own. Its node stores the table number of the
    // main model's node, so the main model must be numbered before this runs.
    if (mainLod) {
      Nodo3D* main = n->Nombre.Get() ? m3d_find_node_nocase(mainLod, n->Name()) : nullptr;
      if (!main || main->clase_obj3D() != CLASE_OBJ3D_SISTPART) {
        CEngineLog::Error("ERROR: LOD particles node not found in main LOD: %s", n->Name());
        continue;
      }
      n->iNodeXRef = main->iNodeTab;
      n->flags |= NODO_NO_RENDER;
      n->iObjeto = -1;
      continue;
    }
    if (SistPart* system = create_sistpart_from_node(n, scene->particleINI)) n->SetObj3D(system);
  }
}
