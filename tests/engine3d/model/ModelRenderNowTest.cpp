// A model drawn at once through its handle, in front of a frame whose pass
// filters would skip it: it shows, and the pass state and the model's own
// state come back as they were.
#include "M3DFixture.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/render/RenderQueues.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Nodo3D.h"

#include <memory>

namespace {

class ModelRenderNowTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    dir_ = std::make_unique<ScopedTempDir>();
    CopySample("Models");
    OpenPackFile("Data", "", 0);
  }
  void TearDown() override {
    models_delete_all();
    ClosePacks();
    dir_.reset();
    RenderTest::TearDown();
  }
  std::unique_ptr<ScopedTempDir> dir_;
};

TEST_F(ModelRenderNowTest, DrawsThroughTheWorldPassFiltersAndRestoresThem) {
  CEngModel crate("Models/Misc/Crate.M3D");
  ASSERT_TRUE(crate.HasModel());
  crate.SetPos(Vector3{0, -50, 0});
  crate.Disable();
  Camara camera;
  camera.position = {0, 0, -300};
  RenderSetView(camera.GetViewMatrix());
  RenderSetProjection(camera.GetProjMatrix());
  // Drawn lit by the monitor lights, the scene's own lights off; twice, so
  // that the first draw is seen to leave everything as it was.
  for (int round = 0; round < 2; ++round) {
    const RenderFilterData skipMeshes{CLASE_OBJ3D_MALLAD3D & 0xFFFFFF, NODO_HIDDEN, 1};
    RenderFilter = skipMeshes;
    StencilPass = 0;
    BeginScene();
    crate.RenderNow(2);
    render_opaque_meshes();
    EndScene();
    EXPECT_NE(Rgb(kWidth / 2, kHeight / 2), 0u) << "the crate shows";
    EXPECT_EQ(RenderFilter.classMask, skipMeshes.classMask);
    EXPECT_EQ(RenderFilter.flagMask, skipMeshes.flagMask);
    EXPECT_EQ(RenderFilter.mode, skipMeshes.mode);
    EXPECT_FALSE(crate.IsEnabled());
    EXPECT_EQ(crate.Model->dynamicLighting, 1);
    EXPECT_EQ(crate.Model->AlwaysVisible, 0);
  }
  RenderFilter = RenderFilterData{};
}

}  // namespace
