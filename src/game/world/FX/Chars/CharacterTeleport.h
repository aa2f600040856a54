#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

class WalkChar;
class WithLife;

extern GVarString gvFXCharacterTeleportFile;       // "FXCharacterTeleportFile"
extern GVarString gvCharacterTeleportUpSound;      // "CharacterTeleportUpSound"
extern GVarString gvCharacterTeleportDownSound;    // "CharacterTeleportDownSound"
extern GVarFloat gvCharacterTeleportSoundVol;      // "CharacterTeleportSoundVol"

// A pad beaming a walking character up (direction 1, dissolving) or down
// (2, materialising) over one second (type 64): a blue column of glows over
// the pad, a band of sparkles sweeping the body, sparks along the column and
// flashes over the body. The pool's one object serves every teleport: a new
// one restarts it (the previous character keeps the dissolve it reached).
class cFXCharacterTeleport : public FXBase {
public:
  static constexpr const char* kClassName = "cFXCharacterTeleport";
  static constexpr int kUp = 1, kDown = 2;
  static constexpr int kColumnSlots = 5;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  // The beamed character, the pad and the direction (1 or 2).
  void Set(WalkChar* character, WithLife* pad, int direction);

  EntityLink teleport{this};
  EntityLink character{this};
  CEngParticles particles;
  int direction = 0;
  float total = 1.0f, fadeIn = 0, fadeOut = 0, elapsed = 0, clock = 0;
  // Sparkles of the band's last burst (vertices and extras).
  int lastBandVertices = 0, lastBandSparkles = 0;

private:
  struct Frame {
    Vector3 pad, body, shift;
    float radius;
  };
  void Column(const Vector3& pad, float fade);
  void Sparkle(const Vector3& at, const Frame& f);
  void ColumnSparks(const Frame& f);
  void BodyFlashes(CEngModel* model, const Frame& f);
};

// Starts the teleport of the named character on the named pad; names of no
// entity or of the wrong kind, and directions other than 1 or 2, are logged
// and start nothing. Also run by the native command "FXCharacterTeleport"
// (character name, pad name, direction), which the network may send.
bool FXCharacterTeleport(const char* characterName, const char* padName, int direction);
