#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Elements/ElementParts.h"

extern GVarFloat gvFXElementsMentalControllerMaxDist;        // "FXElementsMentalControllerMaxDist"
extern GVarFloat gvFXElementsMentalControllerDamageFXMaxDist; // "FXElementsMentalControllerDamageFXMaxDist"

// The story phase of the mental controllers, from the save variable
// "GameAct" (and "Press.MentalControllerStatus" in the epilogue): 0 to 5.
int MentalControllerPhase();

// A working mental controller: its model, and whether the camera is near.
class cFXMentalController : public FXElement {
public:
  using FXElement::FXElement;
  bool Init() override;
  void Update(float dt) override;

  bool near = false;
};

// A broken mental controller: smoke from up to four emitters and electric
// flashes with sparks and a crackle from up to four more.
class cFXMentalControllerDamage : public FXElement {
public:
  static constexpr int kEmitters = 4;
  struct Smoke {
    Vector3 pos, angles;
    Vector3 velMin{-85, -55, 350}, velMax{85, 55, 650}, accMin{-15, 300, -15}, accMax{15, 950, 15};
    float sizeIni = 50, sizeEnd = 250, lifeMin = 0.5f, lifeMax = 0.9f;
  };
  struct Flash {
    Vector3 pos, angles;
    float sizeMin = 0.8f, sizeMax = 1.2f, sleepMin = 0.1f, sleepMax = 0.9f;
    int sparksMin = 4, sparksMax = 8;
    float sleep = 0;
  };

  using FXElement::FXElement;
  ~cFXMentalControllerDamage() override;
  bool Init() override;
  void Update(float dt) override;

  bool near = false;
  float smokeClock = 0, flashClock = 0;
  CEngParticles smoke, flash;
  Smoke smokes[kEmitters];
  Flash flashes[kEmitters];
  int smokeCount = 0, flashCount = 0;
  // Sparks thrown by the last update.
  int lastSparks = 0;

private:
  void EmitSmoke(float d2, float l2);
  void EmitFlashes(float d2, float l);
};

// The data streams between the nine controllers of the middle phases: data
// particles travel through tubes between controller slots and the top point,
// a glow column pulses above the element and glows rise from it. A cut scene
// raises its activity factor and walks its selected controller.
class cFXMentalControllerMain : public FXElement {
public:
  static constexpr int kSlots = 9; // FXMENTALCONTROLLERMAINCOUNT
  static constexpr int kStreams = 8;
  static constexpr int kTubes = 15;
  static constexpr int kData = 225;
  static constexpr int kRising = 30;
  static constexpr int kTop = -1; // the top point as a stream end

  struct Data {
    float u = 10, tripTime = 0, width = 0;
    int stream = 0;
    unsigned color = 0;
    bool shown = false;
    // Whether its particle is set, and not killed since.
    bool lit = false;
    Vector3 start, end, dir, vec;
  };
  struct Rising {
    float phase = 0, speed = 0;
    int side = 0;
    Vector3 offset{0, 0, 0};
    unsigned color = 0;
  };

  cFXMentalControllerMain(const char* kind, const Vector3& position, const Vector3& angles);
  ~cFXMentalControllerMain() override;
  bool Init() override;
  void Update(float dt) override;
  // False for an index outside 0..8 or an element without model.
  bool SetController(int index, MapElement* element);
  void SetPhase(int phase);
  // The source and destination slot of a stream (kTop for the top point).
  static void StreamEnds(int stream, int* source, int* destination);

  MapElement* controllers[kSlots] = {};
  int phase = 0;
  float levels[kStreams] = {};
  Vector3 top{0, 0, 0};
  // Set at first, so that an element unseen from the start is hidden.
  bool active = true;
  CEngTrails inner[kTubes], outer[kTubes], topTrails[2];
  CEngParticles data, glow;
  Data trips[kData];
  Rising rising[kRising];
  float pulseLeft = 0, pulseLength = 0;
  float activityFactor = 1.0f;
  int selected = -2;

private:
  bool Visible(int slot) const;
  // The eye within reach of the top point (across the ground).
  bool EyeNear() const;
  // Update's work once something may be in sight.
  void UpdateInSight(float dt);
  // Whether the last look at the slots found a controller seen, and the
  // element sightings then (see MapElementSightings.h).
  bool controllerSeen_ = true;
  unsigned sightings_ = 0;
  // Hides the element and clears what it drew; only while it is active.
  void Deactivate();
  void Streams(float h);
  void NewTrip(Data& d, int k);
  // What becomes of a drawn trip's particle in an update: killed while the
  // trip is under way, shrinking at its start, growing at its end.
  enum TripFate { kTripUnseen, kTripLeaving, kTripArriving, kTripFates };
  struct TripParticles {
    int trips[kTripFates][kData];
    int count[kTripFates] = {};
  };
  // The trip's sections of its inner and outer tube; its particle goes to
  // the list of its fate.
  void DrawTubes(const Data& d, int k, TripParticles& lists);
  void GlowColumn(float h);
  void RisingGlows(float h);
  float SideOffset(int source, int destination) const;
};

// The level's main element, or null.
extern cFXMentalControllerMain* MentalControllerMainFX;
