// The on-screen statistics pages chosen by the GVar R_ShowInfo: 1 the frame
// rate; 2 to 5 the frame's counters, the frame rate and memory, and per page
// the camera and lights (2), texture memory (3), the frame-time graph with
// throughput and texture use (4), or the profiling counters and the collision
// cache (5).
#include "game/engine3d/collision/CollisionMesh.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/frame/D3DApp.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/frame/StatsServices.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/screen/DebugDraw.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/engine3d/texture/Textura.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/Memory.h"
#include "game/global/StrUtil.h"
#include "platform/device/Device.h"

#include <cmath>

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
constexpr int kGraphSlots = 30;

// Profiling slots of page 5, in the order shown; the last is the lights'.
struct ProfileSlot {
  const char* label;
  int index;
};
constexpr ProfileSlot kProfileSlots[] = {
    {"frame3d_31", 31},  {"SphSli3D_16", 16}, {"SphSli2D_17", 17}, {"SphTest_18", 18},
    {"LineTest_19", 19}, {"BoxTest_20", 20},  {"LineSphe_21", 21}, {"SphCheck_22", 22},
    {"LinePort_23", 23}, {"TestVis__30", 30}, {"Lights___29", 29},
};

// The frame-time graph of page 4: a ring of the last frame times and their
// held peaks, and the text of the last frame far from the average.
struct FrameGraph {
  // Both rings share one index, and each slot is rewritten once every 30 frames.
  float delta[kGraphSlots] = {};
  float peak[kGraphSlots] = {};
  int slot = 0;
  float scale = 100.0f;
  double lastRescale = 0;
  char outlier[64] = "";
  double lastOutlier = 0;
  Grafico2D* graphic = nullptr;
};

FrameGraph g_graph;
double g_lastSecond = 0;

// The pages' lines: the engine's terminal font, white, without a shadow.
constexpr int kStatsFont = 2;

// Adds the current frame to the rings and draws them as two filled strips. It runs only while page
// 4 is shown, so the rings stand still on the other pages.
void DrawGraph(double now) {
  const float delta = EngineTime.frameDelta, fps = EngineTime.fps;
  // The small addend avoids a division by zero; a delta of 0 gives a rate of about 100000.
  const float rate = 1.0f / (delta + 0.00001f);
  // Notes a frame whose own rate is more than a quarter off the average. At 60 fps a 25 ms frame
  // has a rate of 40; the difference of 20 exceeds 15, so it is recorded. The text stays until the
  // next such frame, and its last figure is the time since the one before.
  if (std::fabs(rate - fps) > fps * 0.25f) {
    StrFormat(g_graph.outlier, sizeof g_graph.outlier, "%d: %.2f %.2f  %.1f ms", EngineTime.frame, double(rate),
              double(fps), (now - g_graph.lastOutlier) * 1000.0);
    g_graph.lastOutlier = now;
  }
  EngineDebugText(kStatsFont, 10, 160, 0, kWhite, "%s", g_graph.outlier);
  if (now - g_graph.lastRescale >= 2.0) {
    g_graph.lastRescale = now;
    // Higher rates have shorter frames and get a larger scale: 60 fps gives 200 and 250 fps gives
    // 400. Setting it at most every two seconds keeps the graph from jumping.
    g_graph.scale = 200.0f * (1.0f + std::floor(fps / 200.0f));
  }
  g_graph.slot = (g_graph.slot + 1) % kGraphSlots;
  float& peak = g_graph.peak[g_graph.slot];
  g_graph.delta[g_graph.slot] = delta;
  // The old peak in this slot dates from the previous lap and decays once per lap. A peak of 0.1
  // with a new delta of 0.016 becomes 0.095 - 0.0032 = 0.0918. It never falls below the new delta.
  peak = std::max(delta, 0.95f * peak - 0.2f * delta);
  // Made on first use and again after ReleaseStatsGraph has dropped it.
  if (!g_graph.graphic) {
    g_graph.graphic = new Grafico2D("2D/white.tga", nullptr, GRF2D_VIRTUAL_POS | GRF2D_VIRTUAL_SIZE);
    g_graph.graphic->UnitSize = 1;
    g_graph.graphic->PosX = 10;
    g_graph.graphic->PosY = 460;
  }
  // Two vertices per slot with x and y each, 120 floats for 30 slots.
  float points[2 * kGraphSlots * 2];
  auto strip = [&](const float* values, D3DCOLOR color) {
    // Each slot gives a vertex on the base line and one above it, negative y being up. A 16 ms
    // frame at scale 200 is 32 units high. Slots are drawn by index, not by age, so the newest
    // value sweeps from left to right.
    for (int i = 0; i < kGraphSlots; ++i) {
      points[4 * i] = points[4 * i + 2] = float(i) * 4.0f;
      points[4 * i + 1] = 0;
      points[4 * i + 3] = -values[i] * g_graph.scale * 10.0f;
    }
    g_graph.graphic->Color = color;
    g_graph.graphic->Draw(points, nullptr, nullptr, 2 * kGraphSlots, D3DPT_TRIANGLESTRIP);
  };
  // The peaks go first, so that the white frame times cover their lower part.
  strip(g_graph.peak, 0xFF800000u);
  strip(g_graph.delta, kWhite);
  EngineDebugText(kStatsFont, 10, 460, 0, kWhite, "x%.1f", double(g_graph.scale));
}

void DrawProfile(bool newSecond) {
  // In mode 0 the counters are closed every frame, otherwise once a second.
  const bool close = gvShowTSCMode.value == 0 || newSecond;
  // Section 31 is ended before the rows are read, since it is the first of them, and begun again
  // after the loop. The two calls must stay paired around it.
  tsc_section_end(31);
  EngineDebugText(kStatsFont, 10, 112, 0, kWhite, "CPU Mhz: %.2f", double(tsc_cpu_frequency(false)) * 1e-6);
  float y = 128;
  for (const ProfileSlot& s : kProfileSlots) {
    EngineDebugText(kStatsFont, 10, y, 0, kWhite, "%s: %.2f %.2f %d", s.label, double(tsc_counter_ms(s.index, close)),
                    double(tsc_counter_total_ms(s.index, newSecond)), int(profile_counter_get(s.index, close)));
    y += 16;
  }
  tsc_section_begin(31);
  // The collision cache since the last display; the query stamp runs on.
  CollisionQueryCounters& c = gCollisionQuery;
  EngineDebugText(kStatsFont, 10, 310, 0, kWhite, "ncomp: %-5d  hit: %-5d  miss: %-5d  peak: %-5d  total: %-5d",
                  int(c.stamp), int(c.cacheHits), int(c.cacheMisses), int(c.maxTests), int(c.totalTests));
  c.cacheHits = c.cacheMisses = c.maxTests = 0;
  c.totalTests = 0;
}

}  // namespace

// Clearing the pointer makes a repeated call harmless and lets DrawGraph build a new graphic.
void ReleaseStatsGraph() {
  delete g_graph.graphic;
  g_graph.graphic = nullptr;
}

void CMotor::DrawStats() {
  const int level = gvR_ShowInfo.value;
  const double now = app_timer(TIMER_GETABSOLUTETIME);
  // The second is tracked on every level, so it keeps running while no page is shown.
  const bool newSecond = now - g_lastSecond >= 1.0;
  if (newSecond) g_lastSecond = now;
  const float fps = EngineTime.fps;
  if (level == 1) EngineDebugText(1, 16, 10, 1, kWhite, "%.2f", double(fps));
  if (level >= 2 && level <= 5) {
    const int* n = RenderStats.counters;
    EngineDebugText(kStatsFont, 10, 16, 0, kWhite, "tri: %d %d %d %d %d %d %d %d", n[0], n[1], n[2], n[3], n[4], n[5],
                    n[6], n[7]);
    // Shows 0 ms until MoveFrame has worked out a first average.
    EngineDebugText(kStatsFont, 10, 0, 0, kWhite, "fps: %.2f (%.2f ms)", double(fps),
                    fps > 0 ? 1000.0 / double(fps) : 0.0);
    EngineDebugText(kStatsFont, 10, 64, 0, kWhite, "mem: %d %d %d %d", g_MemStats.bytes, g_MemStats.blocks,
                    EngineTime.deviceRestores, EngineTime.deviceObjectCreations);
  }
  if (level == 2 && gMundo) {
    const Camara* camera = gMundo->GetCamera();
    EngineDebugText(kStatsFont, 10, 32, 0, kWhite, "cam: %s  %.2f %.2f  %.2f",
                    camera->kind == CAMARA_TARGET ? "Target" : "Free", double(camera->nearClip),
                    double(camera->farClip), double(camera->fov));
    EngineDebugText(kStatsFont, 10, 48, 0, kWhite, "luz: %d %d %d", lights_count(), lights_active_count(),
                    lights_d3d_count());
    EngineDebugText(kStatsFont, 10, 80, 0, kWhite, "poscam: %.1f %.1f %.1f", double(camera->position.x),
                    double(camera->position.y), double(camera->position.z));
  }
  // The shift by 20 turns bytes into megabytes: 268435456 becomes 256.
  if (level == 3 && m_pd3dDevice)
    EngineDebugText(kStatsFont, 10, 32, 0, kWhite, "FreeTextMem: %d Mb",
                    int(m_pd3dDevice->GetAvailableTextureMem() >> 20));
  if (level == 4) {
    DrawGraph(now);
    // Scales this frame's counts by the average rate: 20000 triangles at 60 fps are 1.2 million a
    // second.
    EngineDebugText(kStatsFont, 10, 32, 0, kWhite, "%.2f MTri/s  %.2f MVert/s",
                    double(RenderStats.counters[kStatTriangles]) * fps * 1e-6,
                    double(RenderStats.counters[kStatVertices]) * fps * 1e-6);
    TextureStatsData& t = TextureStats;
    // The line is left out when nothing was counted. Once shown, the counts start again from zero,
    // except for created, which runs on.
    if (t.resident != 0) {
      EngineDebugText(kStatsFont, 10, 192, 0, kWhite, "%d %d %d  %.1f Kb", t.resident, t.usedThisFrame, t.created,
                      double(t.texels) / 1024.0);
      t.resident = t.usedThisFrame = 0;
      t.texels = 0;
    }
  }
  if (level == 5) DrawProfile(newSecond);
  if (level == 2)
    gdi_printf_at(10, 4, nullptr);
  else
    gdi_printf_at(10, 20, nullptr);
}
