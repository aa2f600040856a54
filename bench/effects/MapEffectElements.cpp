// Two costs of the map effect elements, per frame.
// - The mental controllers' main element (every stream running) and a rack
//   of ten arc chains, seen, against a plain loop of the handle calls they
//   make in a frame: the trail points, particle writes and trail clears
//   (goal: at most 1.5 times the loop's time).
// - The same elements unseen against plain animated elements of the same
//   count (goal: at most 1.1 times).
#include "CoreRounds.h"
#include "GameRoot.h"
#include "HeadlessRenderer.h"
#include "Timing.h"
#include "engine3d/M3DFixture.h"

#include "game/engine3d/OlvexEngTrails.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/filesys/Packs.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"
#include "game/world/FX/Elements/FXLightingElement.h"
#include "game/world/FX/Elements/MentalControllers.h"
#include "game/world/World.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 600;
// An unseen frame takes tens of nanoseconds: 600 of them would be timed in
// a few dozen microseconds, within the noise of a shared machine.
constexpr int kUnseenFrames = 25000;
constexpr int kRounds = 8;

// A rack of ten chains of three links each, with the arc glows at DC_Root.
std::string TenChainRack() {
  m3d::FileSpec file;
  m3d::NodeSpec root{"DC_Root"};
  root.userProps = {"[Particles]", "Type = FXMapArcGlow"};
  file.nodes.push_back(m3d::Node(root));
  for (int c = 1; c <= 10; ++c) {
    for (int i = 0; i < 3; ++i) {
      m3d::NodeSpec link{"DF_Link_" + std::to_string(c) + char('A' + i)};
      link.parent = "DC_Root";
      link.pos = std::to_string(40 * c) + " " + std::to_string(80 * i) + " " + std::to_string(60 + 70 * (i % 2));
      link.userProps = {"[Lighting]", "SizeMin = 10", "SizeMax = 16", "SleepTimeMin = 0.01", "SleepTimeMax = 0.02",
                        "LifeTimeMin = 0.5", "LifeTimeMax = 0.6"};
      file.nodes.push_back(m3d::Node(link));
    }
  }
  return m3d::File(file);
}

void Dummy(const char* name, const Vector3& p) {
  gMundo->AddDummy(WorldDummy::FromValues(name, p, Vector3{0, 0, 0}));
}

// Seconds per frame of the elements' updates; the seen ones run the world
// clock too, which their effects read.
double ElementFrames(MapElements& elements, int frames, bool clock) {
  const double start = CpuSeconds();
  for (int i = 0; i < frames; ++i) {
    if (clock) g_World->Clock().Update(kFrame);
    elements.Update(kFrame);
  }
  return (CpuSeconds() - start) / frames;
}

// The handle calls of one seen frame, made directly: the controllers' and
// the rack's model updates, the hub's tubes, data particles, glow column and
// rising glows, and for each chain its two link matrices, its curve, its
// trail's settings and its trail points.
double HandleLoop(cFXMentalControllerMain& main, cFXLighting& rack, int frames) {
  const double start = CpuSeconds();
  for (int f = 0; f < frames; ++f) {
    for (MapElement* c : main.controllers) c->MapElement::Update(kFrame);
    rack.MapElement::Update(kFrame);
    for (int t = 0; t < cFXMentalControllerMain::kTubes; ++t) {
      main.inner[t].Clear();
      main.outer[t].Clear();
    }
    for (int k = 0; k < cFXMentalControllerMain::kData; ++k) {
      const Vector3 p{float(k), 0, 0};
      CEngTrails& in = main.inner[k % cFXMentalControllerMain::kTubes];
      CEngTrails& out = main.outer[k % cFXMentalControllerMain::kTubes];
      in.AddPointFull(p, 40, 0x60FF8080);
      in.AddPointFull(p, 40, 0x60FF8080);
      out.AddPointFull(p, 40, 0x60FF8080);
      out.AddPointFull(p, 40, 0x60FF8080);
      main.data.SetParticle(k, p.x, p.y, p.z, 300, 0x80FF8080, 6, 0);
    }
    for (CEngTrails& t : main.topTrails) t.Clear();
    for (int n = 0; n < 40; ++n) main.glow.SetParticle(n, 0, float(n), 0, 390, 0x40FFFFFF, 2, 0);
    for (int j = 0; j < cFXMentalControllerMain::kRising; ++j) {
      main.topTrails[j % 2].AddPointFull(Vector3{0, float(j), 0}, 90, 0x80FFFFFF);
      main.topTrails[j % 2].AddPointFull(Vector3{0, float(j), 0}, 90, 0x80FFFFFF);
      main.glow.SetParticle(50 + j, 0, float(j), 0, 200, 0x40FFFFFF, 5, 0);
    }
    for (int c = 0; c < cFXLighting::kChains; ++c) {
      const cFXLighting::Chain& chain = rack.chains[c];
      Matrix4 m;
      rack.Model().GetNodeMatrix(m, chain.links[0].node, true, nullptr, 0);
      rack.Model().GetNodeMatrix(m, chain.links[1].node, true, nullptr, 0);
      Vector3 weighted[cFXLighting::kControlPoints];
      CEngTrails::BezierPrepare(cFXLighting::kControlPoints, chain.control, weighted);
      CEngTrails& t = rack.trails[c];
      t.SetTransparency(0);
      t.SetVisibleSegments(chain.points + 1);
      t.Clear();
      t.SetTexOffset(float(f % 8), 0);
      t.SetTexRepeat(8, 1);
      for (int j = 0; j < chain.points; ++j) {
        Vector3 p;
        CEngTrails::BezierPoint(cFXLighting::kControlPoints, weighted, &p, float(j) / float(chain.points));
        t.AddPointFull(p, 12, 0x20C0C0FF);
      }
      for (int g = 0; g < 4; ++g) rack.particles.SetParticle(4 * c + g, 0, 0, 0, 80, 0x20C0C0FF, 1, 0);
    }
  }
  return (CpuSeconds() - start) / frames;
}

void BM_MapEffectElements(benchmark::State& state) {
  HeadlessRenderer renderer;
  if (!renderer.Open("map effect elements", 320, 240) ||
      !EnterCopyOfRootFolder("Models/Elements", "olvex_bench_map_fx").empty()) {
    state.SkipWithError("no device or no sample data");
    renderer.Close();
    return;
  }
  std::ofstream("Models/Elements/FXLighting/FXLighting.m3d") << TenChainRack();
  OpenPackFile("Data", "", 0);
  SaveVarSet("GameAct", "3rdMurder");
  gMundo = new CMundo;
  Dummy("DM_Element_FXLighting_1", Vector3{0, 0, 0});
  Dummy("DM_Element_MentalControllerMainFX", Vector3{0, 0, 0});
  for (int i = 0; i < 9; ++i) {
    const std::string name = "DM_Element_MentalController_" + std::to_string(i);
    Dummy(name.c_str(), Vector3{1500 * std::cos(0.7f * i), 0, 1500 * std::sin(0.7f * i)});
  }
  g_World = new World();
  g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
  SeedRandom(11);
  g_World->Elements().CreateElements();
  cFXLighting* rack = nullptr;
  for (MapElement* e = g_World->Elements().GetRoot(); e; e = e->next)
    if (auto* r = dynamic_cast<cFXLighting*>(e)) rack = r;
  cFXMentalControllerMain* main = MentalControllerMainFX;
  if (!rack || !rack->Ready() || !main || !main->Ready()) {
    state.SkipWithError("the elements did not build");
  } else {
    const int split = gvR_SplitScreen.value;
    // The same number of plain animated elements with a model, unseen.
    MapElements plains;
    for (int i = g_World->Elements().Count(); i > 0; --i)
      plains.Push(new MapElement("FXLighting", Vector3{1e6f, 0, 0}, Vector3{0, 0, 0}));
    double seen = 0, loop = 0, unseen = 0, plain = 0;
    for (auto _ : state) {
      seen = loop = unseen = plain = 1e9;
      // Each side and its reference take turns round after round and each
      // keeps its quickest round: a burst of load on the shared machine then
      // slows a round of one side without tipping the ratio. Each round runs
      // on the next processor (see CoreRounds).
      CoreRounds cores;
      for (int round = 0; round < kRounds; ++round) {
        cores.Enter(round);
        // Seen: split screen counts every model as seen.
        gvR_SplitScreen = 1;
        ElementFrames(g_World->Elements(), 60, true);
        seen = std::min(seen, ElementFrames(g_World->Elements(), kFrames, true));
        loop = std::min(loop, HandleLoop(*main, *rack, kFrames));
        // Unseen: no model drawn, the camera far from the hub.
        gvR_SplitScreen = 0;
        g_World->SetPlayerCamPos(0, Vector3{1e6f, 0, 0});
        ElementFrames(g_World->Elements(), 10, false);
        unseen = std::min(unseen, ElementFrames(g_World->Elements(), kUnseenFrames, false));
        plain = std::min(plain, ElementFrames(plains, kUnseenFrames, false));
        g_World->SetPlayerCamPos(0, Vector3{0, 0, 0});
      }
      state.SetIterationTime(seen);
    }
    gvR_SplitScreen = split;
    state.counters["us_seen"] = seen * 1e6;
    state.counters["us_loop"] = loop * 1e6;
    state.counters["seen_vs_loop"] = seen / loop;
    state.counters["us_unseen"] = unseen * 1e6;
    state.counters["us_plain"] = plain * 1e6;
    state.counters["unseen_vs_plain"] = unseen / plain;
  }
  delete g_World;
  g_World = nullptr;
  delete gMundo;
  gMundo = nullptr;
  SaveVarDelPrefix("GameAct");
  models_delete_all();
  ClosePacks();
  renderer.Close();
}
BENCHMARK(BM_MapEffectElements)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace
