#pragma once

// Small meshes and scenes built in code, and a working folder for the block
// files they are written to.

#include "support/TempDir.h"

#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/filesys/Packs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A fresh working folder without a data pack: block files are loose files.
class BlockFileTest : public ::testing::Test {
protected:
  void SetUp() override { OpenPackFile("Data", "", 0); }
  void TearDown() override { ClosePacks(); }

  // The bytes `write` puts into a new block file.
  template <class Write>
  std::string WriteFile(const char* name, Write write) {
    {
      CArchIO out(name, "wb");
      write(&out);
      EXPECT_FALSE(out.error);
    }
    return ReadWholeFile(dir_.File(name));
  }
  void PutFile(const char* name, const std::string& bytes) { WriteWholeFile(dir_.File(name), bytes); }
  // The text of the check a failed read stopped at.
  static std::string FaultText() {
    const BlockReadFault* f = block_read_fault();
    return f ? f->text : "";
  }

  // A damaged copy of a block file and the check its reader must stop at.
  struct Damage {
    const char* name;
    std::string bytes;
    const char* fault;
  };
  // `bytes` with a 32-bit value written over it at `at`.
  static std::string Patched(std::string bytes, size_t at, uint32_t value) {
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  }
  // Each damaged file must make `read` (given the open file) answer false at
  // its check, with the file in its error state.
  template <class Read>
  void ExpectFaults(const std::vector<Damage>& cases, Read read) {
    for (const Damage& c : cases) {
      PutFile("bad.blk", c.bytes);
      CArchIO in("bad.blk", "rb");
      in.idMismatchFatal = false;
      block_read_clear();
      EXPECT_FALSE(read(&in)) << c.name;
      EXPECT_TRUE(in.error) << c.name;
      EXPECT_EQ(FaultText(), c.fault) << c.name;
    }
  }

  ScopedTempDir dir_;
};

using Tri = std::array<int, 3>;

// A mesh of the given vertices and triangles, all of one material, with
// flat normals and texture coordinates (x, y) per vertex.
inline MallaTri* MakeMesh(const std::vector<Vector3>& verts, const std::vector<Tri>& tris, CMaterial* material) {
  MallaTri* mesh = new MallaTri;
  mesh->AllocVert(static_cast<int>(verts.size()), false);
  mesh->AllocTVert(static_cast<int>(verts.size()), false);
  for (int i = 0; i < static_cast<int>(verts.size()); ++i) {
    mesh->SetVertex(i, verts[i]);
    mesh->SetTVert(i, {verts[i].x, verts[i].y});
  }
  mesh->AllocTri(static_cast<int>(tris.size()), false);
  for (int i = 0; i < static_cast<int>(tris.size()); ++i) {
    const Tri& t = tris[i];
    Vector3 e1, e2, n;
    e1.Sub(verts[t[1]], verts[t[0]]);
    e2.Sub(verts[t[2]], verts[t[0]]);
    n.Cross(e1, e2);
    if (n.Length() > 0) n.Normalize(n);
    mesh->SetTriVerts(i, t[0], t[1], t[2]);
    mesh->SetTriTVerts(i, t[0], t[1], t[2]);
    mesh->SetTriNormals(i, n, n, n);
    mesh->SetTriMaterial(i, material);
  }
  return mesh;
}

// A closed tetrahedron: 4 vertices, 4 outward triangles.
inline MallaTri* MakeTetrahedron(CMaterial* material) {
  return MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}, material);
}

// A strip of `count` separate triangles along X (no shared vertices).
inline MallaTri* MakeTriangleRow(int count, CMaterial* material) {
  std::vector<Vector3> verts;
  std::vector<Tri> tris;
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(i);
    verts.insert(verts.end(), {{x, 0, 0}, {x, 1, 0}, {x + 1, 0, 0}});
    tris.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  return MakeMesh(verts, tris, material);
}

// A scene holding `scene` for the test's lifetime.
class SceneRef {
public:
  SceneRef() : scene_(new CEscena) { scene_->AddRef(); }
  ~SceneRef() { scene_->Release(); }
  SceneRef(const SceneRef&) = delete;
  SceneRef& operator=(const SceneRef&) = delete;
  CEscena* operator->() const { return scene_; }
  CEscena* get() const { return scene_; }

private:
  CEscena* scene_;
};

// A node named `name` appended to the scene, with an optional parent and object.
inline Nodo3D* AddNode(CEscena* scene, const char* name, Nodo3D* parent = nullptr, Obj3D* obj = nullptr) {
  Nodo3D* n = new Nodo3D;
  n->Nombre.Set(name);
  scene->AddNode(n);
  if (parent) n->SetParent(parent);
  if (obj) n->SetObj3D(obj);
  return n;
}
