#pragma once
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Elements/ElementParts.h"

// Electric arcs of a map element: up to ten chains of two to four link nodes
// ("DF_Link_1A" ... "DF_Link_10D"); each chain sleeps, then throws a bolt
// between two of its links for a short life, with glows at both ends. The
// looks of links and chains come from the nodes' "Lighting" sections.
class cFXLighting : public FXElement {
public:
  static constexpr int kChains = 10;
  static constexpr int kLinks = 4;
  static constexpr int kControlPoints = 6;
  static constexpr int kTrailPoints = 20;

  struct Link {
    int node = -1;
    bool glow = true;
    unsigned glowColor = 0x20C0C0FF, pointColor = 0x20C0C0FF;
    float glowSizeMin = 1150, glowSizeMax = 1250, pointSizeMin = 200, pointSizeMax = 220;
  };
  struct Chain {
    Link links[kLinks];
    int count = 0;
    float sizeMin = 165, sizeMax = 195, sizeVar = 80;
    float lifeMin = 0.08f, lifeMax = 0.55f, sleepMin = 0.02f, sleepMax = 0.4f;
    float tensorMin = 1800, tensorMax = 3500, randVarMin = 0.12f, randVarMax = 0.25f;
    float followMin = 0.06f, followMax = 0.09f;
    bool loopReset = false, saturate = false;
    float offsetSpeed = 1.0f;
    // The current bolt.
    int a = -1, b = -1;
    float life = -1, sleep = -1, width = 0, follow = 0, texOffset = 0;
    float glowSize[2] = {}, endWidth[2] = {};
    Vector3 control[kControlPoints] = {};
    // Trail points of the last drawing.
    int points = 0;
    // The bolt's point colours, shaded from link a's to link b's over
    // colorSteps steps (0: not yet worked out).
    unsigned colors[kTrailPoints - 1] = {};
    int colorSteps = 0;
  };

  cFXLighting(const char* kind, const Vector3& position, const Vector3& angles);
  ~cFXLighting() override;
  bool Init() override;
  void Update(float dt) override;

  Chain chains[kChains];
  CEngTrails trails[kChains];
  CEngParticles particles;
  float animLength = 0, animFps = 0, animPrev = 0, animNow = 0;
  bool drawn = false;

private:
  void ReadChain(int c);
  void Draw(Chain& chain, int c, float dt);
  void PointColors(Chain& chain, int m);
  void Start(Chain& chain);
  Vector3 LinkPos(const Link& link, unsigned char* byte) const;
};
