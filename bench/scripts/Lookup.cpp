// Lookups by name: every GVar access from the console and the scripts and
// every hashed name table of the game go through these.
#include "game/global/GVar.h"
#include "game/global/HashTable.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> MakeNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("Entity_Name_" + std::to_string(i * 7919));
  return names;
}

void BM_HashTableFind(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> names = MakeNames(count);
  std::vector<int> data(count);
  CHashTable3<int> table(457, state.range(1) != 0);
  for (int i = 0; i < count; ++i) table.Add(names[i].c_str(), &data[i], false);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.Find(names[i].c_str()));
    i = (i + 1) % names.size();
  }
}
BENCHMARK(BM_HashTableFind)->Args({100, 1})->Args({2000, 1})->Args({2000, 0});

void BM_GVarFind(benchmark::State& state) {
  InitGVars();
  const char* names[] = {"debug", "DisableSkipSlot", "SELECTEDLANGUAGE", "iMap", "NoSuchVariable"};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindGVar(names[i]));
    i = (i + 1) % 5;
  }
  DoneGVars();
}
BENCHMARK(BM_GVarFind);

// The list walk that the configuration file uses, as a reference for the table.
void BM_GVarFindInList(benchmark::State& state) {
  const char* names[] = {"debug", "DisableSkipSlot", "SELECTEDLANGUAGE", "iMap", "NoSuchVariable"};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindGVarInList(names[i]));
    i = (i + 1) % 5;
  }
}
BENCHMARK(BM_GVarFindInList);

} // namespace
