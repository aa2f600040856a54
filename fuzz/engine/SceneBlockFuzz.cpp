// Scene blocks of the compiled model caches: "SCN" with its materials and
// nodes and the "MD3D", "CAM", "SPR3" and "LFVF" blocks inside. The first byte of the input
// chooses the block; the rest is the file.
//
// The engine stops on a damaged block of its own caches; the target calls
// the readers that answer false instead (the program's stop is that answer
// turned fatal). A block read whole is written, read and written again, and
// both writes must give the same bytes. The scene writer ends the program on
// what it cannot store (a device mesh with kept triangle flags, a material
// outside the table on a drawn node), so such scenes are not written.

#include "FuzzTarget.h"

#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Grafico3D.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr char kInput[] = "input.blk";

std::string FileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scene the writer takes without stopping.
bool Writable(CEscena* scene) {
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (n->clase_obj3D() != CLASE_OBJ3D_MALLAD3D) continue;
    for (MallaD3D* m = static_cast<MallaD3D*>(n->obj3D); m; m = m->sig)
      if (m->pTriFlags || (scene->TabMaterial.IndexOf(m->Material) < 0 && !n->HasFlag(NODO_NO_RENDER))) return false;
  }
  return true;
}

// Reads a block with `read` into a fresh holder, then writes it with `write`;
// answers the bytes written, or nothing when the read failed.
template <class Holder, class Read, class Write>
bool WriteBack(Read read, Write write, const char* from, const char* to) {
  Holder holder;
  bool whole;
  {
    CArchIO in(from, "rb");
    in.idMismatchFatal = false; // the materials' readers answer a wrong id too
    block_read_clear();
    whole = read(holder, &in);
    if (!whole && !in.error) std::abort(); // a failed read always leaves the file failed
  }
  if (!whole) return false;
  CArchIO out(to, "wb");
  return write(holder, &out);
}

struct SceneHolder {
  SceneHolder() : scene(new CEscena) { scene->AddRef(); }
  ~SceneHolder() { scene->Release(); }
  CEscena* scene;
};

struct NodeHolder {
  explicit NodeHolder(const char* name = "Body") : scene(new CEscena) {
    scene->AddRef();
    node = new Nodo3D;
    node->Nombre.Set(name);
    scene->AddNode(node);
  }
  ~NodeHolder() { scene->Release(); }
  CEscena* scene;
  Nodo3D* node;
};

// A sprite's node is named as the model reader names sprites.
struct SpriteNodeHolder : NodeHolder {
  SpriteNodeHolder() : NodeHolder("sprite01") {}
};

template <class Holder, class Read, class Write>
void RoundTrip(Read read, Write write) {
  if (!WriteBack<Holder>(read, write, kInput, "first.blk")) return;
  const std::string first = FileBytes("first.blk");
  if (!WriteBack<Holder>(read, write, "first.blk", "second.blk")) std::abort();
  if (FileBytes("second.blk") != first) std::abort();
}

void Scene() {
  RoundTrip<SceneHolder>([](SceneHolder& h, CArchIO* f) { return h.scene->Read(f, false); },
                         [](SceneHolder& h, CArchIO* f) {
                           h.scene->TransformAllNodes();
                           return Writable(h.scene) && h.scene->Write(f, false);
                         });
}

// An object block on a node named "Body" (or "sprite01"), with an empty
// material table.
template <class T, class Holder = NodeHolder>
void Object() {
  RoundTrip<Holder>(
      [](Holder& h, CArchIO* f) {
        T* obj = new T;
        h.node->SetObj3D(obj);
        ObjFileCtx ctx{&h.scene->TabMaterial, h.node};
        return obj->LoadObject3D(f, &ctx);
      },
      [](Holder& h, CArchIO* f) {
        h.node->flags |= NODO_NO_RENDER;
        ObjFileCtx ctx{&h.scene->TabMaterial, h.node};
        MallaD3D* mesh = h.node->clase_obj3D() == CLASE_OBJ3D_MALLAD3D ? static_cast<MallaD3D*>(h.node->obj3D) : nullptr;
        for (MallaD3D* m = mesh; m; m = m->sig)
          if (m->pTriFlags) return false;
        return h.node->obj3D->SaveObject3D(f, &ctx);
      });
}

void VertexList() {
  RoundTrip<ListaVert>([](ListaVert& list, CArchIO* f) { return list.Load(f); },
                       [](ListaVert& list, CArchIO* f) { return list.Save(f); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile(kInput, data + 1, size - 1);
  OpenPackFile("Data", "", 0); // loose files, no archive
  switch (data[0] % 5) {
  case 0: Scene(); break;
  case 1: VertexList(); break;
  case 2: Object<MallaD3D>(); break;
  case 3: Object<Camara>(); break;
  default: Object<Grafico3D, SpriteNodeHolder>(); break;
  }
  // Sprites share their materials through the engine's list.
  ListaMat.DeleteAll();
  textures_delete_all();
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
