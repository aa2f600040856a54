/*
 * Draws whole scenes through the engine and samples pixels of the result. A scene is built from
 * plain meshes, converted with ESC_TO_D3D, given its device objects and then drawn, and the device
 * objects are released before the scene goes away. Textures are loaded and material flags set
 * before the conversion.
 */
#include "RenderFixture.h"
#include "SceneFixture.h"

#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderCtx.h"
#include "game/engine3d/scene/Camara.h"

namespace {

class SceneDrawTest : public RenderTest {
protected:
  // A 2 x 2 square centred at (x, 0, 0) in the z = 0 plane, facing the camera
  // at z = -10 (front) or away from it.
  MallaTri* Square(float x, bool front, CMaterial* m) {
    const std::vector<Vector3> v = {{x - 1, -1, 0}, {x - 1, 1, 0}, {x + 1, -1, 0}, {x + 1, 1, 0}};
    // The back version lists each triangle in the opposite winding over the same vertices, so it
    // turns away from the camera without moving.
    return front ? MakeMesh(v, {{0, 1, 2}, {2, 1, 3}}, m) : MakeMesh(v, {{0, 2, 1}, {2, 3, 1}}, m);
  }

  CMaterial* Solid(const char* name, D3DCOLOR colour) {
    CMaterial* m = NewMaterial(name, SolidTexture(colour));
    m->LoadTextures(dev_);
    return m;
  }

  // View and projection are set before the scene begins, and nodes are transformed before they are
  // rendered, since drawing uses the world matrices from that step.
  void Draw(CEscena* scene) {
    Camara camera;
    camera.position = {0, 0, -10};
    RenderSetView(camera.GetViewMatrix());
    RenderSetProjection(camera.GetProjMatrix());
    BeginScene();
    RenderCtx ctx;
    scene->TransformNodes(&ctx);
    scene->RenderNodes(&ctx);
    EndScene();
  }
};

TEST_F(SceneDrawTest, ConvertedScenesDrawTheirMaterialsAndTwoSidedBacks) {
  CMaterial* red = Solid("red", 0xFFFF0000);
  CMaterial* blue = Solid("blue", 0xFF0000FF);
  CMaterial* green = Solid("green", 0xFF00FF00);
  green->params.twoSided = 1;
  {
    SceneRef scene;
    Nodo3D* root = AddNode(scene.get(), "root");
    AddNode(scene.get(), "front", root, Square(-2.5f, true, red));
    AddNode(scene.get(), "back", root, Square(0, false, blue));
    Nodo3D* doubled = AddNode(scene.get(), "doubled", root, Square(0, false, green));
    doubled->pos = {2.5f, 0, 0};
    ASSERT_EQ(scene->Command(ESC_TO_D3D, 0, 0, 0, 0), 3);
    scene->CreateDeviceObjects(dev_);
    ASSERT_NE(obj3D_cast<MallaD3D>(doubled->obj3D)->pVertVB, nullptr);

    // Drawn with and without vertex buffers, so both paths have to respect the winding and the
    // second side.
    for (bool buffers : {true, false}) {
      gRenderSettings.useVB = buffers;
      Draw(scene.get());
      EXPECT_EQ(Rgb(13, 24), 0xFF0000u) << buffers;
      EXPECT_EQ(Rgb(32, 24), 0x000000u) << buffers; // a back face without a second side
      EXPECT_EQ(Rgb(51, 24), 0x00FF00u) << buffers; // the copy faces the camera
      EXPECT_EQ(Rgb(51, 4), 0x000000u) << buffers;
    }
    scene->ReleaseDeviceObjects(dev_);
    EXPECT_EQ(obj3D_cast<MallaD3D>(doubled->obj3D)->pVertVB, nullptr);
  }
}

TEST_F(SceneDrawTest, LongChainsDrawEveryMesh) {
  // 3000 thin triangles of one material: a chain of two meshes that
  // together cover the square.
  CMaterial* red = Solid("red", 0xFFFF0000);
  std::vector<Vector3> v;
  std::vector<Tri> t;
  for (int i = 0; i < 1500; ++i) {
    // Strip i spans 2 / 1500 of a unit in y, from -1 at i = 0 to 1 after the last, so the strips
    // meet without gaps.
    const float y0 = -1 + 2.0f * i / 1500, y1 = -1 + 2.0f * (i + 1) / 1500;
    const int b = static_cast<int>(v.size());
    v.insert(v.end(), {{-1, y0, 0}, {-1, y1, 0}, {1, y0, 0}, {1, y1, 0}});
    t.push_back({b, b + 1, b + 2});
    t.push_back({b + 2, b + 1, b + 3});
  }
  SceneRef scene;
  Nodo3D* node = AddNode(scene.get(), "strips", nullptr, MakeMesh(v, t, red));
  scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
  MallaD3D* mesh = obj3D_cast<MallaD3D>(node->obj3D);
  ASSERT_NE(mesh->sig, nullptr);
  // The first mesh is full at 2048 triangles, which leaves 3000 - 2048 = 952 for the rest of the
  // chain.
  EXPECT_EQ(mesh->nTri, 2048);
  scene->CreateDeviceObjects(dev_);
  Draw(scene.get());
  EXPECT_EQ(Rgb(32, 19), 0xFF0000u); // drawn by the first mesh
  EXPECT_EQ(Rgb(32, 29), 0xFF0000u); // drawn by the second
  scene->ReleaseDeviceObjects(dev_);
}

} // namespace
