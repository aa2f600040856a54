#pragma once
#include "game/entities/Obj.h"

extern GVarFloat gvFXItemFadeMaxDist; // "FXItemFadeMaxDist"
extern GVarFloat gvNetItemDistAct;    // "NetItemDistAct"

// What ships and walking characters pick up. Every fixed step the item asks
// the world which of them touch its radius; the first that may take it runs
// its OnTake callback, whose handler gives the reward and hides the item for
// its respawn time. A hidden item counts down and shows again with a fade
// or blink and a sound. It can be held by an owner, be thrown (moving until
// it stops, back at its origin when BackTime runs out), face the camera and
// blink.
class item : public Obj {
public:
  static constexpr int kTextSize = 128;
  static constexpr int kEveryTeam = -1;
  // Writes still forced onto the network after a change, per client.
  static constexpr int kNetUpdatesPerClient = 5;
  // How long a client hides an item its server reports taken.
  static constexpr float kNetHiddenTime = 3600;

  item(const char* name, float x, float y, float z);

  void Update() override;
  const char* GetType() const override { return "item"; }
  bool IsType(const char* type) const override;
  void SetPos(const Vector3& p) override;
  bool TestSphere(Entity* asker, const Vector3& centre, float radius, const Vector3* end) override;
  void OnCollide(Entity* other, const Vector3& point, const Vector3& normal) override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;
  void Step(float step) override;
  float GetRadius() override { return Radius; }
  void WriteNetData(float distanceSq, cAbstractFile* stream, int flag) override;
  bool NetUpdateNeeded(float distanceSq) override;
  void ReadNetData(cAbstractFile* stream, int flag) override;

  // Hides the item for t seconds (t > 0) or shows it (t <= 0).
  void SetRespawnTime(float t);
  // A positive time starts the count back to the origin; running out puts
  // the item at its origin and calls OnReset.
  void SetBackTime(float t);
  void SetOwner(const char* name);
  const char* GetOwner() const { return Owner; }
  const Vector3& GetOrigin() const { return Origin; }
  void SetOrigin(const Vector3& p) { Origin = p; }
  float GetBackTime() const { return BackTime; }
  // Team letters R, B, G, N, K (any case); "" lets everybody take it.
  void SetTgTypeMarker(const char* text);
  int GetTgTypeMarker() const { return TgTypeMarker; }
  float GetRespawnTime() const { return rTime; }
  bool IsAvailable() const { return rTime <= 0; }
  Entity* GetTaker() const { return taker_.Get(); }
  cPy_Function& TakeCallback() { return OnTake; }

  float rTime = 0;
  int netUpdates = kNetUpdatesPerClient;
  char Owner[kTextSize] = "";
  Vector3 Origin;
  float BackTime = 0;
  bool AppearsIfFree = false;
  bool AutoFace = false;
  bool OnlyUser = false;
  float TakeSoundVol = 0;
  char TakeSound[kTextSize] = "";
  bool firstStep = true;
  int TgTypeMarker = kEveryTeam;
  float Radius = 1000;
  bool Blink = false;
  int FadeInEffect = 1;
  int FadeOutEffect = 1;

private:
  void Hide(float t);
  void Show();
  // Whether a fade or blink may show where the item is.
  bool EffectSeen();
  void MarkChanged();
  void MoveThrown(float step);
  void UpdateBlink();

  EntityLink taker_{this};
  cPy_Function OnTake;
  cPy_Function OnReset;
};
