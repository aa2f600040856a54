// Every test leaves the program's global state as it found it. GVars that a
// test changed are set back after it, so that no setting reaches the tests
// after it (counters the engine keeps of its live objects are its own and
// are left alone), and the map's sectors that a test built from none go
// with it. The engine world, the game world and the shown models are only
// compared: a test that left one behind is noted, and the test program then
// fails, naming each such test and what it left. Shared materials and
// scenes are the engine's caches, kept for their next user by design.
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/world/Mundo.h"
#include "game/global/GVar.h"
#include "game/world/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string ValueOf(const GVar* v) {
  switch (v->kind) {
  case GVK_STRING: return static_cast<const GVarString*>(v)->Str();
  case GVK_INT: return std::to_string(static_cast<const GVarInt*>(v)->value);
  case GVK_FLOAT: {
    const float f = static_cast<const GVarFloat*>(v)->value;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return std::to_string(f) + " (" + std::to_string(bits) + ")";
  }
  default: return "";
  }
}

// Counts of live engine objects, kept by the engine itself.
bool IsObjectCounter(const GVar* v) {
  return std::strcmp(v->name, "R_Nodo3D_Count") == 0 || std::strcmp(v->name, "R_PShaderCount") == 0;
}

// The value of every GVar as text, to set back what a test changed.
std::vector<std::pair<GVar*, std::string>> Settings() {
  std::vector<std::pair<GVar*, std::string>> settings;
  for (GVar* v = FirstGVar(); v; v = v->next)
    if (!IsObjectCounter(v)) settings.emplace_back(v, ValueOf(v));
  return settings;
}

void Restore(const std::vector<std::pair<GVar*, std::string>>& settings) {
  for (const auto& [var, value] : settings) {
    if (ValueOf(var) == value) continue;
    switch (var->kind) {
    case GVK_STRING: static_cast<GVarString*>(var)->value.Assign(value.c_str()); break;
    case GVK_INT: static_cast<GVarInt*>(var)->value = std::stoi(value); break;
    case GVK_FLOAT: {
      const uint32_t bits = static_cast<uint32_t>(std::stoul(value.substr(value.find('(') + 1)));
      std::memcpy(&static_cast<GVarFloat*>(var)->value, &bits, sizeof bits);
      break;
    }
    default: break;
    }
  }
}

// What the check compares, as (name, value) pairs.
std::vector<std::pair<std::string, std::string>> State() {
  std::vector<std::pair<std::string, std::string>> state;
  state.emplace_back("shown models", std::to_string(models_render_count()));
  state.emplace_back("engine world", gMundo ? "present" : "none");
  state.emplace_back("game world", g_World ? "present" : "none");
  return state;
}

std::vector<std::string>& Leaks() {
  static std::vector<std::string> leaks;
  return leaks;
}

class LeakListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    settings_ = Settings();
    sectors_ = GetSectorCount();
    before_ = State();
  }
  void OnTestEnd(const testing::TestInfo& info) override {
    Restore(settings_);
    if (sectors_ == 0 && GetSectorCount() > 0) DeleteSectors();
    const auto after = State();
    for (size_t i = 0; i < after.size() && i < before_.size(); ++i)
      if (after[i] != before_[i])
        Leaks().push_back(std::string(info.test_suite_name()) + "." + info.name() + " left " + after[i].first +
                          ": " + before_[i].second + " -> " + after[i].second);
  }
  std::vector<std::pair<GVar*, std::string>> settings_;
  int sectors_ = 0;
  std::vector<std::pair<std::string, std::string>> before_;
};

class LeakReport : public testing::Environment {
  void TearDown() override {
    std::string all;
    for (const std::string& leak : Leaks()) all += "\n  " + leak;
    if (!all.empty()) ADD_FAILURE() << "tests that did not restore global state:" << all;
  }
};

const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new LeakListener);
  testing::AddGlobalTestEnvironment(new LeakReport);
  return true;
}();

} // namespace
