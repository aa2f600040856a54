/*
 * Compares what the engine draws and bakes with colours worked out separately from the
 * fixed-function light formula, and checks which lights an object gets and in what order meshes
 * are drawn. Lights added through the fixture are updated once the view is set, and the model's
 * draw then uses them. Meshes are converted with ESC_TO_D3D before their device objects are
 * created, and those objects are released at the end of the test. Several results depend on global
 * settings, some of them changed only for a scope, so the order of the blocks within a test
 * matters.
 */
#include "RenderFixture.h"
#include "SceneFixture.h"

#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/render/RenderCtx.h"
#include "game/engine3d/render/RenderQueues.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/LightGVars.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/StaticLighting.h"
#include "game/engine3d/util/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

// Plain description of a light, fed both to the engine through AddLight and to the formula in
// Contribution, so that both sides work from the same numbers. Intensity is a factor on the colour
// bytes, and the cone angles are full angles in degrees.
struct LightSpec {
  int kind;
  Vector3 pos;
  Vector3 dir;
  unsigned char rgb[3];
  float intensity;
  float range; // 0: unlimited
  float hotspot = 43, falloff = 45;
};

// What one light adds at a vertex by the device's fixed-function formula:
// attenuation 1 / (1 + 5 d² / range²) cut at the range, the spot cone
// between half the hotspot and half the falloff, times N·L.
D3DCOLORVALUE Contribution(const LightSpec& s, const Vector3& p, const Vector3& n, const D3DMATERIAL8& m) {
  Vector3 toLight;
  float attenuation = 1;
  if (s.kind == LUZ_DIREC) {
    toLight.Set(-s.dir.x, -s.dir.y, -s.dir.z);
    toLight.Normalize(toLight);
  } else {
    toLight.Sub(s.pos, p);
    const float d = toLight.Length();
    // Strictly greater: a vertex exactly at the range is still lit, at 1 / (1 + 5) of full
    // strength.
    if (s.range != 0 && d > s.range) return {0, 0, 0, 0};
    if (s.range != 0) attenuation = 1 / (1 + 5 * d * d / (s.range * s.range));
    // Needs a light that is not at the vertex itself, since d is the divisor.
    toLight.Scale(toLight, 1 / d);
    if (s.kind == LUZ_FOCO) {
      Vector3 axis = s.dir;
      axis.Normalize(axis);
      const float rho = -Vector3::Dot(toLight, axis);
      // Dividing by 360 rather than 180 halves the full angle while turning it into radians: a
      // hotspot of 20 gives cos(10 degrees), about 0.985.
      const float inner = std::cos(s.hotspot * kPi / 360), outer = std::cos(s.falloff * kPi / 360);
      // Cosines fall as angles grow, so inner is the larger of the two and the blend runs from 0
      // at outer to 1 at inner.
      attenuation *= rho > inner ? 1 : rho <= outer ? 0 : (rho - outer) / (inner - outer);
    }
  }
  const float k = std::max(0.0f, Vector3::Dot(n, toLight)) * attenuation;
  const float c = s.intensity / 255;
  return {k * s.rgb[0] * c * m.Diffuse.r, k * s.rgb[1] * c * m.Diffuse.g, k * s.rgb[2] * c * m.Diffuse.b, 0};
}

// Adds lights, a camera and a one-frame draw to the render fixture, and puts the global ambient
// colour back after each test.
class ModelLightingTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be checked here
    // before going on.
    if (HasFatalFailure()) return;
    gRenderSettings.textBPP = 32;
    savedAmbient_ = RenderAmbient;
  }
  void TearDown() override {
    lights_.clear();
    RenderAmbient = savedAmbient_;
    RenderTest::TearDown();
  }

  // The returned pointer is borrowed: lights_ owns the light, so it is valid until the vector is
  // cleared. Growth of the vector moves only the owning pointers, not the lights.
  Luz* AddLight(const LightSpec& s) {
    auto l = std::make_unique<Luz>();
    l->kind = s.kind;
    l->position = s.pos;
    l->direction = s.dir;
    std::copy(s.rgb, s.rgb + 3, l->color);
    l->intensity = s.intensity;
    l->attenEnd = s.range;
    l->hotspot = s.hotspot;
    l->falloff = s.falloff;
    lights_.push_back(std::move(l));
    return lights_.back().get();
  }

  void Look(const Vector3& from) {
    Camara camera;
    camera.position = from;
    RenderSetView(camera.GetViewMatrix());
    RenderSetProjection(camera.GetProjMatrix());
    UpdateVisibilityPlanes(RenderGetView(), RenderGetProjection());
  }

  // One frame of a model under the lights made so far, as the engine draws it.
  void DrawModel(CModelo& model) {
    Look({0, 0, -10});
    BeginScene();
    // Comes after Look, so that the lights are updated under this frame's view, and before the
    // model is rendered with them.
    for (auto& l : lights_) l->Update(nullptr);
    model.Render();
    EndScene();
  }

  std::vector<std::unique_ptr<Luz>> lights_;
  DWORD savedAmbient_ = 0;
};

TEST_F(ModelLightingTest, LitTexturedModelMatchesTheLightFormulaAndChoice) {
  constexpr D3DCOLOR kTexel = 0xFFFFC080;
  CMaterial* material = NewMaterial("lit", SolidTexture(kTexel));
  material->params.lighting = 1;
  material->params.selfIllum = {25, 25, 25, 0};
  material->LoadTextures(dev_);
  D3DMATERIAL8 m;
  material->BuildD3DMaterial(m);
  RenderAmbient = 0x00102030;

  SceneRef scene;
  // A 2 x 2 square facing the camera; every light sits on its axis, so its
  // four vertices, and all its pixels, get one colour.
  Nodo3D* node = AddNode(scene.get(), "square", nullptr,
                         MakeMesh({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}}, material));
  ASSERT_NE(node, nullptr);
  scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
  scene->CreateDeviceObjects(dev_);
  scene->CalcBBox(nullptr, true);
  int number = 0;
  for (Nodo3D* n = scene->primero; n; n = n->sig) n->iNodeTab = number++;
  CModelo model;
  model.SetScene(scene.get());
  model.MakeNodesUnique();
  ASSERT_EQ(model.dynamicLighting, 1);

  const Vector3 corner{1, 1, 0}, normal{0, 0, -1};
  // Emissive, ambient and light are summed, capped at 1 and only then multiplied by the texel. A
  // green sum of 1.4 over the texel's 0xC0 thus gives 192, not 269.
  auto expected = [&](const std::vector<LightSpec>& lit) {
    const float ambient[3] = {0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f};
    float c[3] = {m.Emissive.r + ambient[0] * m.Ambient.r, m.Emissive.g + ambient[1] * m.Ambient.g,
                  m.Emissive.b + ambient[2] * m.Ambient.b};
    for (const LightSpec& s : lit) {
      const D3DCOLORVALUE add = Contribution(s, corner, normal, m);
      c[0] += add.r;
      c[1] += add.g;
      c[2] += add.b;
    }
    uint32_t rgb = 0;
    for (int i = 0; i < 3; ++i) {
      const float texel = ((kTexel >> (16 - 8 * i)) & 0xFF) / 255.0f;
      rgb |= static_cast<uint32_t>(std::lround(std::min(c[i], 1.0f) * texel * 255)) << (16 - 8 * i);
    }
    return rgb;
  };

  // One light.
  const LightSpec omni{LUZ_OMNI, {0, 0, -2}, {0, -1, 0}, {255, 128, 64}, 0.8f, 10};
  AddLight(omni);
  DrawModel(model);
  EXPECT_PRED3(Near, Rgb(kWidth / 2, kHeight / 2), expected({omni}), 3);

  // Three lights and one the device cuts at its range: the object is within
  // it (2 < 2.3), the vertices are not (2.45).
  const LightSpec spot{LUZ_FOCO, {0, 0, -3}, {0, 0, 1}, {64, 255, 64}, 0.9f, 20, 20, 60};
  const LightSpec direc{LUZ_DIREC, {0, 0, 0}, {0, 0, 1}, {32, 32, 200}, 0.5f, 0};
  const LightSpec cut{LUZ_OMNI, {0, 0, -2}, {0, -1, 0}, {255, 255, 255}, 1, 2.3f};
  for (const LightSpec& s : {spot, direc, cut}) AddLight(s);
  DrawModel(model);
  EXPECT_PRED3(Near, Rgb(kWidth / 2, kHeight / 2), expected({omni, spot, direc}), 3);

  // Sixteen lights on the axis. All lit with a limit of 16; with the
  // default limit of 4 only the lightest by distance / (intensity + 1): the
  // three nearest and the far but strong last one.
  lights_.clear();
  std::vector<LightSpec> sixteen;
  for (int i = 0; i < 16; ++i) {
    const bool strong = i == 15;
    sixteen.push_back({LUZ_OMNI, {0, 0, -(1 + 0.25f * i)}, {0, -1, 0},
                       {static_cast<unsigned char>(strong ? 64 : 255), static_cast<unsigned char>(strong ? 32 : 255),
                        static_cast<unsigned char>(strong ? 16 : 255)},
                       strong ? 2.0f : 0.03f, 20});
    AddLight(sixteen.back());
  }
  ScopedGVar<GVarInt, int> sortAll(gvR_LightSort, 16);
  {
    ScopedGVar<GVarInt, int> limit(gvR_LightLimit, 16);
    DrawModel(model);
    EXPECT_PRED3(Near, Rgb(kWidth / 2, kHeight / 2), expected(sixteen), 3);
  }
  // The three nearest weigh 1 / 1.03 = 0.97, 1.21 and 1.46. The strong one weighs 4.75 / 3 = 1.58
  // and so beats the fourth nearest at 1.75 / 1.03 = 1.70.
  DrawModel(model);
  EXPECT_PRED3(Near, Rgb(kWidth / 2, kHeight / 2), expected({sixteen[0], sixteen[1], sixteen[2], sixteen[15]}), 3);
  for (int i = 0; i < 16; ++i) {
    BOOL on = FALSE;
    dev_->GetLightEnable(static_cast<DWORD>(lights_[i]->deviceIndex), &on);
    EXPECT_EQ(on != FALSE, i < 3 || i == 15) << i;
  }
  EXPECT_EQ(lights_d3d_count(), 16);
  scene->ReleaseDeviceObjects(dev_);
}

TEST_F(ModelLightingTest, LightChoiceRangeCountAndWeights) {
  Look({0, 0, -10});
  Luz* edge = AddLight({LUZ_OMNI, {0, 0, -4}, {0, -1, 0}, {255, 255, 255}, 1, 4}); // exactly at its range
  Luz* weak = AddLight({LUZ_OMNI, {0, 0, -1}, {0, -1, 0}, {255, 255, 255}, 1, 10});
  Luz* strong = AddLight({LUZ_OMNI, {0, 0, -2}, {0, -1, 0}, {255, 255, 255}, 4, 10}); // 2d/5 < d/2
  Luz* sun = AddLight({LUZ_DIREC, {0, 0, 0}, {0, 0, 1}, {255, 255, 255}, 1, 0});
  for (auto& l : lights_) l->Update(nullptr);
  Luz* out[kMaxObjectLights];
  // The light edge is at distance 4 with a range of 4 and is refused, so three remain although
  // four slots are offered. The light strong weighs 2 / 5 = 0.4 against 1 / 2 = 0.5 for weak, and
  // the sun comes before both.
  ASSERT_EQ(choose_lights_for_object({0, 0, 0}, -1, {0, 0, 0}, 1, out, 4), 3);
  EXPECT_EQ(out[0], sun);
  EXPECT_EQ(out[1], strong);
  EXPECT_EQ(out[2], weak);
  EXPECT_EQ(edge->ena_D3D, 0);
  {
    ScopedGVar<GVarFloat, float> negative(gvR_LightSortI, -1.0f);
    ASSERT_EQ(choose_lights_for_object({0, 0, 0}, -1, {0, 0, 0}, 1, out, 4), 3);
    EXPECT_EQ(out[2], sun); // every other light weighs below 0
  }
  {
    ScopedGVar<GVarInt, int> none(gvR_LightSort, 0);
    EXPECT_EQ(choose_lights_for_object({0, 0, 0}, -1, {0, 0, 0}, 1, out, 4), 0);
    // The earlier calls had chosen these three, so choosing none also has to leave their flags
    // clear.
    EXPECT_EQ(weak->ena_D3D + strong->ena_D3D + sun->ena_D3D, 0);
  }
}

TEST_F(ModelLightingTest, StaticLightingBakesEmissiveAndSceneLights) {
  CMaterial* material = NewMaterial("baked");
  material->params.lighting = 1;
  material->params.diffuse = {255, 128, 0, 0};
  material->params.selfIllum = {128, 128, 128, 0};
  D3DMATERIAL8 m;
  material->BuildD3DMaterial(m);
  // Vertices at 5, 5 and 3 units from a light 3 units in front.
  const std::vector<Vector3> verts{{0, 4, 0}, {4, 0, 0}, {0, 0, 0}};
  // Each call makes a fresh mesh from the same vertices and material, since baking changes the
  // vertex format. Ambient is zero, which leaves only emissive and lights in the result.
  auto build = [&](SceneRef& scene) {
    Nodo3D* n = AddNode(scene.get(), "mesh", nullptr, MakeMesh(verts, {{0, 1, 2}}, material));
    scene->ambient = {0, 0, 0, 0, 1.0f};
    scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
    MallaD3D* mesh = obj3D_cast<MallaD3D>(n->obj3D);
    EXPECT_EQ(mesh->Vert.obt_frmt(), VERT_TEX1);
    return mesh;
  };
  auto colour = [](const D3DCOLORVALUE& c, float alpha) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(alpha) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
  };
  auto near = [](uint32_t a, uint32_t b) { return Near(a, b, 1) && ((a >> 24) == (b >> 24)); };

  for (bool quarter : {false, true}) {
    // With diffuseMod4x the baked colours are expected at a quarter of their value; alpha is not
    // scaled.
    gRenderSettings.diffuseMod4x = quarter;
    const float k = quarter ? 0.25f : 1.0f;
    SceneRef scene;
    MallaD3D* mesh = build(scene);
    scene->precalc_ilum(false, false); // no light: the emissive colour alone
    ASSERT_EQ(mesh->Vert.obt_frmt(), VERT_LTEX1N);
    const D3DCOLORVALUE e{m.Emissive.r * k, m.Emissive.g * k, m.Emissive.b * k, 0};
    for (int i = 0; i < 3; ++i) EXPECT_PRED2(near, mesh->Vert.VertLTEX1N(i)->diffuse, colour(e, m.Diffuse.a)) << quarter;
    EXPECT_EQ(material->params.lighting, 0);
    scene->precalc_ilum(false, false); // already lit: nothing changes
    EXPECT_PRED2(near, mesh->Vert.VertLTEX1N(0)->diffuse, colour(e, m.Diffuse.a));
    // Baking switched lighting off on the material, which both rounds and the last scene share, so
    // it is turned on again for the next mesh.
    material->params.lighting = 1;
  }
  gRenderSettings.diffuseMod4x = false;

  SceneRef scene;
  MallaD3D* mesh = build(scene);
  auto* light = new Luz;
  light->kind = LUZ_OMNI;
  light->position = {0, 0, -3};
  light->attenEnd = 5; // the far vertices lie exactly at the range: still lit
  Nodo3D* lamp = AddNode(scene.get(), "lamp", nullptr, light);
  lamp->pos = {0, 0, -3};
  // The node is put where the light is and transformed before the update, so node and light agree
  // on the position when the bake runs.
  scene->TransformAllNodes();
  light->Update(nullptr);
  scene->precalc_ilum(false, false);
  // The vertices at 5 units get 1 / (1 + 5) * 3 / 5 = 0.1 of the light, the one at 3 units 1 / (1
  // + 45 / 25) = 0.36.
  const LightSpec spec{LUZ_OMNI, {0, 0, -3}, {0, -1, 0}, {255, 255, 255}, 1, 5};
  for (int i = 0; i < 3; ++i) {
    // The position is read back from the baked vertex, so the check does not depend on the order
    // the conversion left them in.
    D3DCOLORVALUE c = Contribution(spec, mesh->Vert.VertLTEX1N(i)->pos, {0, 0, -1}, m);
    c = {c.r + m.Emissive.r, c.g + m.Emissive.g, c.b + m.Emissive.b, 0};
    EXPECT_PRED2(near, mesh->Vert.VertLTEX1N(i)->diffuse, colour(c, m.Diffuse.a)) << i;
  }
}

TEST_F(ModelLightingTest, OpaqueMeshesAreDrawnInTextureOrder) {
  // Red, blue, red squares side by side: queued, the two red ones are drawn
  // together and one texture change is saved.
  CMaterial* red = NewMaterial("red", SolidTexture(0xFFFF0000));
  CMaterial* blue = NewMaterial("blue", SolidTexture(0xFF0000FF));
  SceneRef scene;
  const float xs[3] = {-2.5f, 0, 2.5f};
  for (int i = 0; i < 3; ++i) {
    const float x = xs[i];
    AddNode(scene.get(), i == 1 ? "blue" : "red", nullptr,
            MakeMesh({{x - 1, -1, 0}, {x - 1, 1, 0}, {x + 1, -1, 0}, {x + 1, 1, 0}}, {{0, 1, 2}, {2, 1, 3}},
                     i == 1 ? blue : red));
  }
  for (CMaterial* mat : {red, blue}) mat->LoadTextures(dev_);
  scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
  scene->CreateDeviceObjects(dev_);
  unsigned changes[2] = {};
  // Without the cache the opaque queue stays empty, with it all three squares wait there. The
  // pixels must be the same either way.
  for (int cache : {0, 1}) {
    ScopedGVar<GVarInt, int> meshCache(gvR_MeshCache, cache);
    Look({0, 0, -10});
    BeginScene();
    gRenderCounters = RenderCounters();
    RenderCtx ctx;
    scene->TransformNodes(&ctx);
    scene->RenderNodes(&ctx);
    EXPECT_EQ(render_queue_counts().opaque, cache ? 3 : 0);
    EndScene();
    changes[cache] = gRenderCounters.textureChanges;
    EXPECT_EQ(Rgb(13, 24), 0xFF0000u) << cache;
    EXPECT_EQ(Rgb(32, 24), 0x0000FFu) << cache;
    EXPECT_EQ(Rgb(51, 24), 0xFF0000u) << cache;
  }
  EXPECT_EQ(changes[1] + 1, changes[0]);
  scene->ReleaseDeviceObjects(dev_);
}

TEST_F(ModelLightingTest, TransparentMeshesSortFarToNearWithTheZBias) {
  // Two half-transparent squares filling the view, red at distance 100 and
  // green at 250: the one drawn last shows most.
  CMaterial* red = NewMaterial("red", SolidTexture(0x80FF0000), true);
  CMaterial* green = NewMaterial("green", SolidTexture(0x8000FF00), true);
  for (CMaterial* mat : {red, green}) {
    mat->params.dif_alpha = 1;
    // With no depth writes neither square can hide the other, so the result shows the draw order
    // alone.
    mat->params.zwrite = 0;
    mat->LoadTextures(dev_);
  }
  const std::vector<Vector3> big{{-150, -150, 0}, {-150, 150, 0}, {150, -150, 0}, {150, 150, 0}};
  SceneRef scene;
  AddNode(scene.get(), "near", nullptr, MakeMesh(big, {{0, 1, 2}, {2, 1, 3}}, red));
  Nodo3D* far = AddNode(scene.get(), "far", nullptr, MakeMesh(big, {{0, 1, 2}, {2, 1, 3}}, green));
  far->pos = {0, 0, 150};
  scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
  scene->CreateDeviceObjects(dev_);
  ASSERT_TRUE(mesh_is_transparent(obj3D_cast<MallaD3D>(far->obj3D)));
  for (bool bias : {false, true}) {
    // Unbiased, green at 250 is drawn first and red at 100 last, so red dominates. With the bias
    // red sorts at 300 and goes first, and green dominates.
    red->params.atrib = bias ? MAT_SORT_ZBIAS : 0; // sorts as if at 300
    Look({0, 0, -100});
    BeginScene();
    RenderCtx ctx;
    scene->TransformNodes(&ctx);
    scene->RenderNodes(&ctx);
    EXPECT_EQ(render_queue_counts().transparent, 2);
    EndScene();
    const uint32_t c = Rgb(kWidth / 2, kHeight / 2);
    if (bias)
      EXPECT_GT(c >> 8 & 0xFF, c >> 16 & 0xFF) << std::hex << c;
    else
      EXPECT_GT(c >> 16 & 0xFF, c >> 8 & 0xFF) << std::hex << c;
  }
  scene->ReleaseDeviceObjects(dev_);
}

} // namespace
