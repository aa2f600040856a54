#pragma once

// Maps cut into sectors built in code: rooms whose floor meshes name the
// sectors, joined by upright portals in planes of constant x, and camera
// views to walk them from.

#include "CollisionFixture.h"

#include "game/engine3d/collision/Portal.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/scene/Camara.h"

#include <cmath>

class SectorTest : public CollisionTest {
protected:
  void TearDown() override {
    DeleteSectors();
    CollisionTest::TearDown();
  }

  // A room named `name`: a floor square [x0, x1] x [z0, z1] at height y.
  Nodo3D* Room(const char* name, float x0, float z0, float x1, float z1, float y = 0) {
    const FloorMesh m = Square(x0, z0, x1, z1, y);
    return AddNode(scene_.get(), name, nullptr, MakeMesh(m.verts, m.tris, nullptr));
  }
  // An upright portal centred on `centre` in the plane x = centre.x, `width`
  // along z and `height` along y; the first side lies towards lower x.
  Nodo3D* Door(const char* name, const Vector3& centre, float width, float height, Nodo3D* low, Nodo3D* high) {
    auto* portal = new Portal;
    Nodo3D* n = AddNode(scene_.get(), name, nullptr, portal);
    portal->SetNode(n);
    n->pos = centre;
    // Local x (the height) turns to world y, local y (the normal) to -x.
    n->rot = Quaternion{0, 0, -std::sin(0.7853982f), std::cos(0.7853982f)};
    portal->Ancho = height;
    portal->Alto = width;
    portal->SetSideNode(0, low);
    portal->SetSideNode(1, high);
    return n;
  }
  // Sectors first, then the floor, as a level starts.
  void Finish() {
    BuildSectors(scene_.get());
    ASSERT_TRUE(scene_->convertir_a_suelo());
    Nodo3D* node = scene_->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO);
    floor_ = static_cast<Suelo*>(node->obj3D);
    world_.suelo = floor_;
  }

public:
  // The view from `eye` towards `target` through a 90 degree lens.
  static SectorView View(const Vector3& eye, const Vector3& target, Matrix4* projection = nullptr) {
    Camara camera;
    camera.position = eye;
    camera.target = target;
    camera.nearClip = 1;
    camera.farClip = 10000;
    camera.fov = 1.5707964f;
    camera.aspect1 = camera.aspect2 = 1;
    const Matrix4 view = camera.GetViewMatrix(), proj = camera.GetProjMatrix();
    if (projection) projection->Multiply(view, proj);
    return MakeSectorView(eye, view, proj, camera.nearClip, camera.farClip);
  }

protected:
  // The walk of a new frame from `sector`.
  static void Walk(int sector, const SectorView& view) {
    ++gRenderFramework.frameNumber;
    CalcVisibleSectorsFrom(sector, view);
  }
  static const ZonaPintar* Painted(int sector) {
    for (int i = 0; i < num_zonas_pintar; ++i)
      if (ZonasPintar[i].zona == sector) return &ZonasPintar[i];
    return nullptr;
  }
};
