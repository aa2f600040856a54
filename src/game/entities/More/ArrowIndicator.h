#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/global/GVar.h"
#include "game/global/HeapString.h"
#include "game/pyinterface/PyFunction.h"

class CEngModel;
class WithLife;

extern GVarString gvArrowUseFile;           // "ArrowUseFile"
extern GVarString gvArrowMissionFile;       // "ArrowMissionFile"
extern GVarString gvArrowTargetFile;        // "ArrowTargetFile"
extern GVarFloat gvArrowViewRadius;         // "ArrowViewRadius"
// The reach of the arrows: actions start within the first radius and stop
// beyond the second (conversations fade their voices between the two).
extern GVarFloat gvArrowActiveRadius;       // "ArrowActiveRadius"
extern GVarFloat gvArrowDeactivationRadius; // "ArrowDeactivationRadius"
extern GVarFloat gvArrowActiveHorizontal;   // "ArrowActiveHorizontal"

// The blinking glow of a mission or target arrow: four particles stacked
// over the arrow every 0.66 s, sized by the camera's distance.
class ArrowFlash {
public:
  static constexpr float kPeriod = 0.66f;

  // Binds to the arrow model's glow node; a model without one is logged and
  // the flash then only keeps its time.
  void Attach(CEngModel* model, const char* file);
  void Detach() { particles_.Detach(); }
  // Advances the timer; true when a flash was due (and emitted).
  bool Emit(CEngModel& model, float step);
  void SetVisible(bool on) { particles_.SetVisible(on); }
  void ResetTimer() { timer_ = 0; }

private:
  CEngParticles particles_;
  // The particle system births from these on later frames: they live here.
  Vector3 heights_[4];
  float timer_ = 0;
  int colour_ = 0;
  float size_ = 0.1f;
};

// The arrow that floats over a life-bearing entity the player can use, talk
// to, look at or must reach: a use arrow from a shared pool, or an owned
// mission or target arrow that blinks. It fades in and out, bobs, turns to
// the camera and carries up to eight "label:value" options.
class ArrowIndicator {
public:
  static constexpr int kMaxOptions = 8;
  enum Team { kRed, kBlue, kGreen, kNone, kKiller };

  explicit ArrowIndicator(WithLife* owner) : owner_(owner) {}
  ~ArrowIndicator();
  ArrowIndicator(const ArrowIndicator&) = delete;
  ArrowIndicator& operator=(const ArrowIndicator&) = delete;

  void SetVisible(bool show);
  void Update();
  // Draws the arrow's model at once, when it has one shown.
  void RenderModel();

  // Options: texts "label:value", at most eight.
  bool AddOption(const char* text);
  bool SetOptionText(int index, const char* text);
  void ClearOptions();
  const char* GetOption(int index) const;
  bool SetOption(int index);
  void NextOption();
  void PrevOption();
  int OptionCount() const { return optionCount_; }
  int CurrentOption() const { return currentOption_; }

  // Calls UseFunc (ArrowCanUse) or ViewFunc with the user's and the owner's
  // names and the current option's label and value.
  void Use(WithLife* user);
  // The team's colour, red in the high byte.
  unsigned GetTgTypeColour() const;
  void SetArrowModel(const char* file);
  void AcquireUseModel(const char* file);
  void ReloadMissionModel();
  bool HasMissionModel() const;
  bool IsRequested() const { return requested_; }
  float GetFade() const { return fade_; }
  // The shown model's position, valid after an update that showed it.
  const Vector3& GetShownPos() const { return shownPos_; }

  bool GetSetInt(const char* name, int* value, bool set);
  bool GetSetFloat(const char* name, double* value, bool set);
  bool GetSetString(const char* name, const char** value, bool set);

  // The owner's team: 0 red, 1 blue, 2 green, 3 none, 4 killer.
  int TgType = kNone;
  int ConeStatus = 0;
  float ConeFOV = 1.0471976f;
  float ConeDist = 1000;
  bool ArrowCanUse = false, ArrowCanView = false, ArrowCanMission = false, AlwaysUse = false;
  bool CanPhoto = false, UseAngSel = true, UseAbsAngSel = false, UseMapCheck = true;
  bool selected = false;

private:
  friend bool CanUseArrow(WithLife*, WithLife*, float, float, float*, bool, bool);
  friend WithLife* FindArrowTarget(WithLife*, float);
  friend void ClearArrowTargets();

  CEngModel* ShownModel() const;
  void ReleaseUseModel();
  void ReleaseMissionModel();
  void ReleaseModels();

  WithLife* owner_;
  CEngModel* useModel_ = nullptr;
  CEngModel* missionModel_ = nullptr;
  ArrowFlash* flash_ = nullptr;
  bool isMission_ = false;
  float fade_ = 0;
  bool requested_ = false;
  int optionCount_ = 0;
  int currentOption_ = 0;
  HeapString options_[kMaxOptions];
  Vector3 shownPos_{0, 0, 0};

public:
  // Last: every frame's update reads the flags above and the owner, fade
  // and models beside them, never these.
  cPy_Function UseFunc, ViewFunc;
};

// The arrow drop while it fades in: 300 units above at fade 0, none at 1.
float ArrowDropHeight(float fade);
// Whether `user`, facing `facing` (yaw), reaches the arrow of `target` within
// `reach`; `distance` gets the gap between their spheres.
bool CanUseArrow(WithLife* user, WithLife* target, float facing, float reach, float* distance, bool markVisible,
                 bool testAngle);
// The entity whose arrow the user reaches best (the nearest), now selected.
WithLife* FindArrowTarget(WithLife* user, float facing);
void ClearArrowTargets();
// New mission and target arrow files; shown mission arrows reload.
void SwitchArrowModels(const char* missionFile, const char* targetFile);
// Deletes the pooled use arrows; the world does it when it goes.
void ReleaseArrowModelPool();
