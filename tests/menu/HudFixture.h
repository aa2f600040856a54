#pragma once

// The HUD instruments on the sample data with a world of the test's own: the
// player's follow camera "Cam" follows the ship "Player", and a recorder
// stands in for the engine, noting every draw, text and sound and answering
// projections and line tests as the test says.

#include "MenuFixture.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/menu/Hud2D.h"
#include "game/sound/SoundInstance.h"
#include "game/world/World.h"

#include <functional>
#include <map>
#include <string>

class HudRecorder : public Hud2D {
public:
  struct Op {
    std::string what; // "frame", "fan", "strip", "gauge", "box", "text", "viewport", "clear"
    int frame = 0;
    float x = 0, y = 0;
    unsigned colour = 0;
    float scaleX = 1, scaleY = 1;
    float fill = 0;      // a gauge's fill; a strip's or box's width
    std::string text;
    int count = 0;       // a fan's vertices; a text's font effects
    float pos[8] = {};   // a fan's first four positions
    unsigned firstColour = 0;
  };

  void DrawFrame(CSprite2D* s, int frame, float x, float y) override { Add("frame", s, frame, x, y); }
  void DrawFrameEx(CSprite2D* s, int frame, float x, float y, int, int) override { Add("frame", s, frame, x, y); }
  void DrawPrimitive(CSprite2D* s, const float* positions, const float*, const D3DCOLOR* colours, int count,
                     int) override {
    Op& op = Add("fan", s, 0, s->PosX, s->PosY);
    op.count = count;
    for (int i = 0; i < 8 && i < 2 * count; ++i) op.pos[i] = positions[i];
    if (colours) op.firstColour = colours[0];
  }
  void DrawBox(CSprite2D* s, int cell, float x, float y, float w, float) override { Add("box", s, cell, x, y).fill = w; }
  void DrawStrip(CSprite2D* s, int cell, float x, float y, float width, float) override {
    Add("strip", s, cell, x, y).fill = width;
  }
  void DrawGauge(CSprite2D* s, float x, float y, float fill, int, float, const float*, const float*, unsigned,
                 unsigned) override {
    Add("gauge", s, 0, x, y).fill = fill;
  }
  void Print(CFont*, float x, float y, int, D3DCOLOR colour, bool, const char* text) override {
    Op op;
    op.what = "text", op.x = x, op.y = y, op.colour = colour, op.text = text;
    ops.push_back(op);
  }
  void PrintFx(CFont*, float x, float y, int, D3DCOLOR colour, int effects, const char* text) override {
    Op op;
    op.what = "text", op.x = x, op.y = y, op.colour = colour, op.text = text, op.count = effects;
    ops.push_back(op);
  }
  void ClearRect(float x, float y, float, float) override {
    Op op;
    op.what = "clear", op.x = x, op.y = y;
    ops.push_back(op);
  }
  void SetViewport(float x, float y, float, float) override {
    Op op;
    op.what = "viewport", op.x = x, op.y = y;
    ops.push_back(op);
  }
  void ResetViewport() override {}
  void ClearDepth(float, float, float, float) override {}

  bool Project(const Vector3& p, float* screen, float* scale) override {
    if (project) return project(p, screen, scale);
    screen[0] = p.x, screen[1] = p.y, *scale = 0.001f;
    return p.z >= 0;
  }
  void ProjectEdge(const Vector3&, float* screen) override { screen[0] = edge[0], screen[1] = edge[1]; }
  bool LineClear(const Vector3&, const Vector3&) override { return lineClear; }
  Vector3 LineHit(const Vector3& from, const Vector3& to) override { return lineHit ? lineHit(from, to) : to; }
  void PlaySound(const char* name, int volume) override { sounds.push_back(std::string(name) + "@" + std::to_string(volume)); }
  void Loop(SoundInstance&, const char* name, bool play, int volume, float) override {
    loops[name] = play ? volume : 1;
  }
  void LoopPanned(SoundInstance&, const char* name, int volume, int pan, float pitch) override {
    loops[name] = volume;
    pans[name] = pan;
    pitches[name] = pitch;
  }

  // The ops of one kind (and frame, when not negative).
  std::vector<Op> Of(const char* what, int frame = -1) const {
    std::vector<Op> found;
    for (const Op& op : ops)
      if (op.what == what && (frame < 0 || op.frame == frame)) found.push_back(op);
    return found;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> found;
    for (const Op& op : Of("text")) found.push_back(op.text);
    return found;
  }

  std::vector<Op> ops;
  std::vector<std::string> sounds;
  // Per loop name: its volume while it plays, 1 once stopped.
  std::map<std::string, int> loops;
  std::map<std::string, int> pans;
  std::map<std::string, float> pitches;
  std::function<Vector3(const Vector3&, const Vector3&)> lineHit;
  std::function<bool(const Vector3&, float*, float*)> project;
  float edge[2] = {320, 480};
  bool lineClear = true;

private:
  Op& Add(const char* what, CSprite2D* s, int frame, float x, float y) {
    Op op;
    op.what = what, op.frame = frame, op.x = x, op.y = y, op.colour = s->Color;
    op.scaleX = s->ScaleX, op.scaleY = s->ScaleY;
    ops.push_back(op);
    return ops.back();
  }
};

// A world whose players a test names itself (the game rebuilds them from the
// entities at every update).
class HudWorld : public World {
public:
  void SetPlayer(int player, Entity* e) { players_[player] = e; }
};

class HudTest : public MenuTest {
public:
  void SetUp() override {
    MenuTest::SetUp();
    if (HasFatalFailure()) return;
    g_World = world_ = new HudWorld();
    g_World->Weapons().InitWeap(7);
    g_World->Weapons().InitAmmo(5);
    for (int i = 0; i < 7; ++i) g_World->Weapons().Weap(i)->iNext = (i + 1) % 7;
    cam_ = static_cast<FCam*>(g_World->CreateEntity("Cam", 0, 0, 0, "FCam"));
    ship_ = static_cast<Car*>(g_World->CreateEntity("Player", 0, 0, 0, "Car"));
    cam_->SetTarget(ship_);
    g_World->SetCam(0, "Cam");
    SetHud2D(&hud_);
  }
  void TearDown() override {
    SetHud2D(nullptr);
    if (scorer_) scorer_->Clear(), scorer_->PurgeDeleted();
    delete g_World;
    g_World = nullptr;
    MenuTest::TearDown();
  }

  ScorerItem* AddHud(const char* kind) { return scorer_->AddItem(kind, kind, true); }
  // One frame of the item `dt` seconds after the last, recorded afresh.
  void DrawItem(ScorerItem* item, float dt) {
    scorer_->dt = dt;
    scorer_->time += dt;
    hud_.ops.clear();
    item->Draw(0);
  }
  Car* MakeShip(const char* name, float x, float y, float z) {
    return static_cast<Car*>(g_World->CreateEntity(name, x, y, z, "Car"));
  }

  HudRecorder hud_;
  HudWorld* world_ = nullptr;
  FCam* cam_ = nullptr;
  Car* ship_ = nullptr;
};
