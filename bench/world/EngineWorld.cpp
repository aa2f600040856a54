// The engine world's readers and per-frame queries: the .dum dummy cache
// against a plain read of its bytes, the engine command file against the
// bare lexer over the same text, and a dummy search by pattern against a
// plain loop comparing every name.
#include "GameRoot.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/util/CmdLex.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/Lex.h"
#include "game/engine3d/world/EngineCommandFile.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/filesys/Packs.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kDummies = 2000;

// Builds the chain in index order without walking it: tail holds the address of the link to fill
// next, first the head and then the Next of the newest dummy. A count of zero gives null. The
// caller owns the chain.
WorldDummy* MakeDummies(int count) {
  WorldDummy* first = nullptr;
  WorldDummy** tail = &first;
  char name[64];
  for (int i = 0; i < count; ++i) {
    // i % 4 is zero for 0, 4, 8 and so on, so 500 of the 2000 names begin with DM_Spawn, such as
    // DM_Spawn_0004, followed by DM_Marker_0005.
    std::snprintf(name, sizeof name, "DM_%s_%04d", i % 4 ? "Marker" : "Spawn", i);
    *tail = WorldDummy::FromValues(name, Vector3{float(i), 0, float(-i)}, Vector3{0, 0.01f * i, 0});
    tail = &(*tail)->Next;
  }
  return first;
}

// DeleteChain is called while the head still exists, and the head itself is deleted last. Null is
// accepted, so a load that leaves its pointer null can be passed straight in.
void FreeDummies(WorldDummy* d) {
  if (!d) return;
  d->DeleteChain();
  delete d;
}

// Binary mode keeps the bytes as stored. A file that can't be opened gives an empty string.
std::string WholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void BM_DummyCacheRead(benchmark::State& state) {
  EnterGameRoot();
  OpenPackFile("Data", "", 0);
  WorldDummy* chain = MakeDummies(kDummies);
  Save_DUM("bench_world.m3d", chain);
  FreeDummies(chain);
  // Freeing the chain is inside the timed loop, so the reported time covers it along with the
  // load.
  for (auto _ : state) {
    WorldDummy* read = nullptr;
    Load_DUM("bench_world.m3d", &read);
    benchmark::DoNotOptimize(read);
    FreeDummies(read);
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) benchmark::DoNotOptimize(WholeFile("bench_world.dum"));
  const double plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 50;
  state.counters["plain_read_us"] = plain * 1e6;
  state.counters["dummies"] = kDummies;
  std::remove("bench_world.dum");
  ClosePacks();
}
BENCHMARK(BM_DummyCacheRead)->Unit(benchmark::kMicrosecond);

void DiscardLexOutput(const char*) {}

// Each pass adds one line holding both a PivotPos and a PlayAnim, so an argument of 5000 gives
// 5000 lines.
std::string CommandText(int commands) {
  std::string text;
  for (int i = 0; i < commands; ++i) text += "PivotPos Box \"Crate\" PlayAnim Box \"none\" 0\n";
  return text;
}

// The command file runs against the bare lexer reading the same tokens.
void BM_CommandFile(benchmark::State& state) {
  EnterGameRoot();
  OpenPackFile("Data", "", 0);
  gMundo = new CMundo;
  CModelo* box = create_model_unscaled("Models/Misc/Crate.M3D", nullptr, 0x37);
  box->Nombre.Set("Box");
  const std::string text = CommandText(static_cast<int>(state.range(0)));
  { std::ofstream("bench_engine.txt", std::ios::binary) << text; }
  // The stream that wrote the file was a temporary, so it is already flushed and closed when the
  // first read starts.
  for (auto _ : state) lee_cmd("bench_engine.txt");
  lex_set_output(DiscardLexOutput);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    // The text comes from memory, which leaves opening and reading a file out of the lexer's time.
    lex_open_text("bench_engine.txt", text.data(), static_cast<int>(text.size()), 1);
    // The previous pass ended with CLEX_ERR in this shared token, so it is reset before lexing
    // restarts.
    cl.tipo = CLEX_IDENT;
    for (cmd_lex_next(); cl.tipo != CLEX_ERR; cmd_lex_next()) {
    }
    lex_close_file(0);
  }
  state.counters["lexer_only_ms"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20 * 1e3;
  std::remove("bench_engine.txt");
  // Teardown reverses the setup: the model goes before the world, and the packs close last.
  ModeloElim(&box, false);
  delete gMundo;
  gMundo = nullptr;
  models_delete_all();
  ClosePacks();
}
BENCHMARK(BM_CommandFile)->Arg(5000)->Unit(benchmark::kMillisecond);

// A dummy search as map elements and AI groups run it, against a loop that
// lower-cases and matches every name itself.
void BM_DummySearch(benchmark::State& state) {
  gMundo = new CMundo;
  for (WorldDummy* d = MakeDummies(kDummies); d;) {
    // The link is saved before it is cleared, as each dummy is handed over alone and the rest
    // would otherwise be lost.
    WorldDummy* next = d->Next;
    d->Next = nullptr;
    gMundo->AddDummy(d);
    d = next;
  }
  WorldNodeInfo info;
  int found = 0;
  for (auto _ : state) {
    // The search keeps its position between calls, so each iteration must start it anew.
    GetWorldNodeInfoInit("dm_spawn*", true);
    while (GetWorldNodeInfoNext(&info)) ++found;
  }
  benchmark::DoNotOptimize(found);
  const auto start = std::chrono::steady_clock::now();
  int plainFound = 0;
  for (int i = 0; i < 100; ++i)
    for (WorldDummy* d = gMundo->GetFirstDummy(); d; d = d->Next) plainFound += match_wildcard_nocase("dm_spawn*", d->Name.Str());
  benchmark::DoNotOptimize(plainFound);
  state.counters["plain_loop_us"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 100 * 1e6;
  delete gMundo;
  gMundo = nullptr;
}
BENCHMARK(BM_DummySearch)->Unit(benchmark::kMicrosecond);

}  // namespace
