#pragma once

// The engine on the sample data with the four scorers, injected keyboard
// input and a game clock the test steps by hand; native callbacks note
// what they are called with.

#include "engine3d/Screen2DFixture.h"
#include "game/filesys/AbstractFile.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/Scorers.h"
#include "input/InputFixture.h"

#include <string>
#include <vector>

class MenuTest : public Screen2DTest {
public:
  void SetUp() override {
    Screen2DTest::SetUp();
    if (HasFatalFailure()) return;
    StartInjectedInput(0);
    Now() = 0;
    SetScorerClock([] { return Now(); });
    InitScorers();
    scorer_ = GetScorer(0);
    Calls().clear();
  }

  void TearDown() override {
    if (scorer_) DoneScorers();
    SetScorerClock(nullptr);
    StopInjectedInput();
    Screen2DTest::TearDown();
  }

  // One frame `dt` seconds after the last, its input read from the keys.
  void Step(float dt) {
    Now() += dt;
    UpdateInput(dt);
    Frame([] { RenderScorers(); });
  }
  static void Key(const char* name, bool down) { InjectKey(KeyCode(name), down); }

  // An item of a kind with a focus rectangle and neighbours.
  ScorerItem* Add(const char* name, const char* kind, float x, float y, float w, float h) {
    ScorerItem* item = scorer_->AddItem(name, kind, true);
    if (item) item->x = x, item->y = y, item->w = w, item->h = h;
    return item;
  }

  int Set(ScorerItem* item, const char* varName, int value) {
    return item->GetSetVar(varName, true, nullptr, nullptr, &value);
  }
  int Set(ScorerItem* item, const char* varName, double value) {
    int truncated = static_cast<int>(value);
    return item->GetSetVar(varName, true, nullptr, &value, &truncated);
  }
  int Set(ScorerItem* item, const char* varName, const char* value) {
    return item->GetSetVar(varName, true, &value, nullptr, nullptr);
  }

  static double& Now() {
    static double now = 0;
    return now;
  }
  // "name(p,a,b)" per call of the noting callbacks, with the clock.
  struct Call {
    std::string text;
    double time;
  };
  static std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
  }
  static std::string Texts() {
    std::string all;
    for (const Call& c : Calls()) all += c.text + ";";
    return all;
  }
  static void Note(const char* what, cAbstractFile* params, int strings) {
    int32_t player = 0;
    params->Read(&player, 4);
    std::string text = std::string(what) + "(" + std::to_string(player);
    for (int i = 0; i < strings; ++i) {
      char buffer[256] = {};
      params->ReadString(buffer, sizeof buffer);
      text += std::string(",") + buffer;
    }
    Calls().push_back({text + ")", Now()});
  }

  Scorer* scorer_ = nullptr;
};
