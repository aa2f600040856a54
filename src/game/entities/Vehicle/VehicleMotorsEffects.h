#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

class CEngModel;
class Car;
class VehicleMotors;
struct FlameFrame;
struct FlameSystems;
struct MotorSlot;

extern GVarInt gvFXEngineBirthRate;             // "FXEngineBirthRate"
extern GVarFloat gvFXEngineTrailSize;           // "FXEngineTrailSize"
extern GVarFloat gvFXEngineTrailHideTime;       // "FXEngineTrailHideTime"
extern GVarFloat gvFXEngineTrailDist;           // "FXEngineTrailDist"
extern GVarFloat gvFXEngineTrailDistSpeedFactor; // "FXEngineTrailDistSpeedFactor"
extern GVarFloat gvFXEngineTrailOffset;         // "FXEngineTrailOffset"
extern GVarFloat gvFXEngineGlowDistFadeMult;    // "FXEngineGlowDistFadeMult"
extern GVarFloat gvFXEngineGlowDistFadeFrom;    // "FXEngineGlowDistFadeFrom"
extern GVarFloat gvFXEngineGlowDistFadeMid;     // "FXEngineGlowDistFadeMid"
extern GVarFloat gvFXEngineGlowDistFadeTo;      // "FXEngineGlowDistFadeTo"
extern GVarFloat gvFXEngineGlowSize;            // "FXEngineGlowSize"
extern GVarFloat gvFXEngineGlowSizeMax;         // "FXEngineGlowSizeMax"
extern GVarFloat gvFXEngineGlowSizeAtt;         // "FXEngineGlowSizeAtt"
extern GVarString gvFXVehicleDeathTrailFile;    // "FXVehicleDeathTrailFile"
extern GVarString gvFXMotorSmokeFile;           // "FXMotorSmokeFile"
extern GVarInt gvFXMotorCalima;                 // "FXMotorCalima"
extern GVarString gvFXMotorCalimaFile;          // "FXMotorCalimaFile"
extern GVarFloat gvFXMotorCalimaOffset;         // "FXMotorCalimaOffset"

// What comes out of a set of up to two engines: exhaust particles and flame
// sprites in one of the flame styles (the FX class), glow sprites seen from
// afar, coloured trails, black smoke from hacked engines and the heat haze.
// One serves a motor slot (its two placed engines), one the motors built
// into the ship's own model.
class VehicleMotorsEffects {
public:
  static constexpr int kMotors = 2;
  static constexpr int kTrailPoints = 30;

  VehicleMotorsEffects() = default;
  ~VehicleMotorsEffects() { Release(); }
  VehicleMotorsEffects(const VehicleMotorsEffects&) = delete;
  VehicleMotorsEffects& operator=(const VehicleMotorsEffects&) = delete;

  void SetOwner(Car* ship, VehicleMotors* shipMotors, MotorSlot* slot);
  // Stores the class; a class with a default colour brings it.
  void SetFxClass(int fxClass);
  int GetFxClass() const { return fxClass_; }
  void SetColor(unsigned color);
  unsigned GetColor() const { return color_; }
  unsigned GetSquaredColor() const { return squared_; }
  void SetScale(float scale) {
    scale_ = scale;
    KeepGlowPlaces();
  }
  float GetScale() const { return scale_; }
  void SetOffset(float offset) {
    offset_ = offset;
    KeepGlowPlaces();
  }
  float GetOffset() const { return offset_; }

  // Binds particle systems and trails to the engines' exhaust dummies; the
  // class goes back to 0.
  void Attach();
  void Release();
  // Stops all emission and clears the trails (a dead ship's fade on).
  void Reset();
  // Inline: every motor set asks every frame, and mostly nothing changes.
  void SetEmission(bool on) {
    if (emission_ != on) SwitchEmission(on);
  }
  // The flame style of the class for this frame: thrust E, boost B,
  // atmosphere factor, smoothed engine level S, hacked engines, distance fade.
  void UpdateFlames(float E, float B, float atm, float S, bool hacked, float fade);
  // The same from what the frame's inputs make alone (FlameFrameOf), worked
  // out once for all of a ship's motor sets.
  void UpdateFlames(const FlameFrame& frame, float fade);
  // What every motor set of a ship shares of its glow in a frame: the
  // sprite size before the set's scale and the two sprites' fades.
  struct GlowLook {
    float size;
    int coreFade, haloFade;
  };
  static GlowLook LookOfGlow(float alpha, float thrust, float distance);
  void UpdateGlow(float alpha, float thrust, float distance, int* glowIndex, CEngParticles* system) {
    UpdateGlow(LookOfGlow(alpha, thrust, distance), glowIndex, system);
  }
  void UpdateGlow(const GlowLook& look, int* glowIndex, CEngParticles* system);
  // The glow of a ship's motor sets, laid one after another from *glowIndex
  // as UpdateGlow lays each: sets that look alike (colour and scale) share
  // two rows, cores and halos, instead of two each.
  static void UpdateGlowOfSets(const GlowLook& look, VehicleMotorsEffects* const* sets, int count, int* glowIndex,
                               CEngParticles* system);
  void KillGlow(int* glowIndex, CEngParticles* system);
  void EmitSmoke(float dt, CEngParticles* system);
  static void EmitCalima(float E, float B, const Vector3* positions, int count, CEngParticles* system);
  // The trails' own state: with the frame's inputs it decides alone what
  // the trails do (laying, fading, shortening), apart from their points.
  struct TrailState {
    float prevLevel, level, moved, tailTimer, colourLevel, segment;
    Vector3 lastPoint;
  };
  // What a frame does to a set's trails, from its state before.
  struct TrailStep {
    TrailState after;
    // Laying (the level shows), or else shortening by the tail.
    bool lay, removeTail, layStart, newSegment;
    unsigned shown, opaqueEnd, fading;
    float width;
    int visibleSegments;
  };
  // A ship's motor sets mostly start their trails together and keep them
  // alike: the step worked out by one set in a frame serves the next one
  // whose state and scale are the same.
  struct SharedTrailStep {
    bool known = false;
    TrailState before;
    float scale;
    TrailStep step;
  };
  // The ship's centre and its turn are the same for every motor set of the
  // ship in a frame: the caller works them out once, and may share steps.
  void UpdateTrails(float dt, const Vector3& centre, const EulerTurn& turn, const Vector3& localVel, float thrust,
                    float boost, unsigned colour, SharedTrailStep* shared = nullptr);
  void HideTrails();

  bool IsBound() const { return bound_; }
  bool IsGlowOn() const { return glowOn_; }
  int GetCount() const { return count_; }
  int GetMotor(int k) const { return list_[k]; }
  const Vector3& GetMotorOffset(int i) const { return offsets_[i]; }
  CEngParticles* System(int motor, int system) const { return systems_[motor][system]; }
  CEngTrails* Trail(int motor) const { return trails_[motor]; }
  // The engine model of motor i: the ship's own model at ship level, else
  // the slot's placed instance i.
  CEngModel* GetMotorModel(int i) const;
  float TrailLevel() const { return trail_.level; }

private:
  bool BindMotor(int i, CEngModel* motorModel, bool allowTrails);
  bool MotorOffset(int i, CEngModel* motorModel, int dummy, Vector3& out) const;
  bool MotorShows(int i) const;
  void SwitchEmission(bool on);
  void ApplyTrailStep(const TrailStep& step, const Vector3& centre, const EulerTurn& turn);
  static void StepTrails(TrailStep& step, const TrailState& state, float dt, const Vector3& centre,
                         const Vector3& localVel, float thrust, float boost, unsigned colour, float scale);
  // The places of the set's glow cores and halos, count_ of each, worked out
  // when the motors, the scale or the offset change.
  void KeepGlowPlaces();
  void GlowPlaces(Vector3* cores, Vector3* halos) const;
  bool GlowsLike(const VehicleMotorsEffects& other) const {
    return color_ == other.color_ && squared_ == other.squared_ && scale_ == other.scale_;
  }

  Car* owner_ = nullptr;
  VehicleMotors* shipMotors_ = nullptr;
  MotorSlot* slot_ = nullptr;
  bool bound_ = false;
  int fxClass_ = 0;
  // The flame style of the class, looked up when the class is set; null for
  // a class without one.
  void (*style_)(const FlameFrame& f, const FlameSystems& systems) = nullptr;
  int dummies_[kMotors][2] = {{-1, -1}, {-1, -1}};
  // The model each bound motor was bound on (GetMotorModel then).
  CEngModel* boundModels_[kMotors] = {};
  CEngParticles* systems_[kMotors][2] = {};
  // The alpha last given to each system; below 0 for none yet.
  float fades_[kMotors][2] = {{-1, -1}, {-1, -1}};
  bool emission_ = false;
  CEngTrails* trails_[kMotors] = {};
  TrailState trail_{};
  bool trailsRunning_ = false;
  // Unset colours draw white.
  unsigned color_ = 0xFFFFFF;
  unsigned squared_ = 0xFFFFFF;
  float scale_ = 1.0f;
  float offset_ = 20.0f;
  int count_ = 0;
  Vector3 offsets_[kMotors] = {};
  Vector3 glowCores_[kMotors] = {}, glowHalos_[kMotors] = {};
  int list_[kMotors] = {};
  bool glowOn_ = false;
  float smokeTimer_ = 0;
  // The turn of the motor angles the flames were last laid out by.
  bool flameTurnKnown_ = false;
  Vector3 flameTurnBy_{0, 0, 0};
  EulerTurn flameTurn_;
};
