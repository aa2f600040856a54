#pragma once

// Floors built in code: meshes on nodes of a scene turned into the engine
// world's floor, with a known collision epsilon.

#include "RenderFixture.h"
#include "SceneFixture.h"

#include "game/engine3d/collision/CollisionMesh.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/GVarsCore.h"

#include <gtest/gtest.h>

#include <vector>

// One mesh node of a floor scene.
struct FloorMesh {
  std::vector<Vector3> verts;
  std::vector<Tri> tris;
  CMaterial* material = nullptr;
  unsigned nodeFlags = 0;
};

// A horizontal square [x0, x1] x [z0, z1] at height y, two triangles.
inline FloorMesh Square(float x0, float z0, float x1, float z1, float y) {
  return {{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, {{0, 1, 2}, {0, 2, 3}}};
}

// A vertical wall in the plane x = x from z0 to z1, heights y0 to y1.
inline FloorMesh WallX(float x, float z0, float z1, float y0, float y1) {
  return {{{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}}, {{0, 1, 2}, {0, 2, 3}}};
}

// Joins meshes into one (one node).
inline FloorMesh Joined(const std::vector<FloorMesh>& parts) {
  FloorMesh all;
  for (const FloorMesh& p : parts) {
    const int base = static_cast<int>(all.verts.size());
    all.verts.insert(all.verts.end(), p.verts.begin(), p.verts.end());
    for (const Tri& t : p.tris) all.tris.push_back({t[0] + base, t[1] + base, t[2] + base});
  }
  return all;
}

inline void ExpectNear(const Vector3& a, const Vector3& b, const char* what, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class CollisionTest : public ::testing::Test {
protected:
  static constexpr float kEpsilon = 0.01f;

  void SetUp() override {
    savedEpsilon_ = CollisionEpsilon;
    CollisionEpsilon = kEpsilon;
    savedWorld_ = gMundo;
    gMundo = &world_;
  }
  void TearDown() override {
    world_.suelo = nullptr;
    gMundo = savedWorld_;
    CollisionEpsilon = savedEpsilon_;
  }

  // Builds the floor of the engine world from the meshes, each on a node
  // under one root node; answers what the conversion answered.
  bool TryBuild(const std::vector<FloorMesh>& meshes) {
    Nodo3D* root = AddNode(scene_.get(), "root");
    root->flags |= NODO_ROOT;
    int i = 0;
    for (const FloorMesh& m : meshes) {
      MallaTri* mesh = MakeMesh(m.verts, m.tris, m.material);
      Nodo3D* n = AddNode(scene_.get(), ("mesh" + std::to_string(i++)).c_str(), root, mesh);
      n->flags |= m.nodeFlags;
    }
    return TryBuildScene(scene_.get());
  }
  // The floor of a scene read from a file (the scene stays the caller's).
  bool TryBuildScene(CEscena* scene) {
    const bool built = scene->convertir_a_suelo();
    Nodo3D* node = scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO);
    floor_ = node ? static_cast<Suelo*>(node->obj3D) : nullptr;
    world_.suelo = floor_;
    return built;
  }
  Suelo* Build(const std::vector<FloorMesh>& meshes) {
    EXPECT_TRUE(TryBuild(meshes));
    return floor_;
  }

  SceneRef scene_;
  CMundo world_;
  Suelo* floor_ = nullptr;
  ScopedGVar<GVarInt, int> debug_{gvDebug, 3};
  LogLines log_;

private:
  float savedEpsilon_ = 0;
  CMundo* savedWorld_ = nullptr;
};
