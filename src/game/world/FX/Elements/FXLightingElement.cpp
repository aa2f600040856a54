/*
 * Draws flickering electric arcs between nodes of the element's model, one trail per chain of link
 * nodes. Init reads the chains' settings through ReadChain; Update then takes a chain through
 * sleep, Start and life. Start picks the two links and draws the arc's random values, and Draw
 * bends a Bezier curve between them, lays the trail along it and writes the glow particles at its
 * ends. Chain c owns trail c and particle slots 4c to 4c + 3, and this numbering must agree
 * between Init, Update and Draw.
 */
#include "game/world/FX/Elements/FXLightingElement.h"

#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/MapElement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace element_fx;

namespace {

int ColorChannel(unsigned color, int shift) { return static_cast<int>(color >> shift & 0xFF); }

} // namespace

cFXLighting::cFXLighting(const char* kind, const Vector3& position, const Vector3& angles)
    : FXElement(kind, position, angles) {}

cFXLighting::~cFXLighting() {
  for (CEngTrails& t : trails) t.Reset();
  particles.Detach();
}

bool cFXLighting::Init() {
  for (CEngTrails& t : trails) {
    t.SetSegments(kTrailPoints);
    t.SetSmooth(true);
    t.SetTexture(3);
    t.SetPremultAlpha(false);
  }
  // Four slots per chain, two for the glow at either end. Two sprites are required because Draw
  // uses sprite 1.
  if (!NeedRoot() || !NeedSystem(particles, "DC_Root", 4 * kChains, 2)) return true;
  // Without its loop the arcs never wrap.
  if (loopAnim_ >= 0) model_.GetAnimLength(loopAnim_, &animLength, &animFps);
  for (int c = 0; c < kChains; ++c) ReadChain(c);
  ready_ = true;
  return true;
}

void cFXLighting::ReadChain(int c) {
  Chain& chain = chains[c];
  for (int i = 0; i < kLinks; ++i) {
    char name[32];
    StrFormat(name, sizeof name, "DF_Link_%d%c", c + 1, 'A' + i);
    const int node = model_.FindNode(name);
    // Links are named DF_Link_1A, DF_Link_1B and so on, and the first gap ends the chain: with A,
    // B and D present, count is 2 and D is ignored.
    if (node < 0) break;
    Link& l = chain.links[i];
    l.node = node;
    const ElementSection s(model_, node, "Lighting");
    l.glow = s.Int("Glow", 1) != 0;
    l.glowColor = s.Color("GlowColor", l.glowColor);
    l.glowSizeMin = s.Float("GlowSizeMin", l.glowSizeMin);
    l.glowSizeMax = s.Float("GlowSizeMax", l.glowSizeMax);
    l.pointColor = s.Color("PointColor", l.pointColor);
    l.pointSizeMin = s.Float("PointSizeMin", l.pointSizeMin);
    l.pointSizeMax = s.Float("PointSizeMax", l.pointSizeMax);
    chain.count = i + 1;
  }
  // Without this return the first link's node would be used although it was never found.
  if (chain.count == 0) return;
  // Settings of the whole chain are taken from its first link alone; the same keys on later links
  // have no effect.
  const ElementSection s(model_, chain.links[0].node, "Lighting");
  chain.sizeMin = s.Float("SizeMin", chain.sizeMin);
  chain.sizeMax = s.Float("SizeMax", chain.sizeMax);
  chain.sizeVar = s.Float("SizeVar", chain.sizeVar);
  chain.lifeMin = s.Float("LifeTimeMin", chain.lifeMin);
  chain.lifeMax = s.Float("LifeTimeMax", chain.lifeMax);
  chain.sleepMin = s.Float("SleepTimeMin", chain.sleepMin);
  chain.sleepMax = s.Float("SleepTimeMax", chain.sleepMax);
  chain.tensorMin = s.Float("TensorMin", chain.tensorMin);
  chain.tensorMax = s.Float("TensorMax", chain.tensorMax);
  chain.randVarMin = s.Float("RandVarMin", chain.randVarMin);
  chain.randVarMax = s.Float("RandVarMax", chain.randVarMax);
  chain.followMin = s.Float("AnmFollowMin", chain.followMin);
  chain.followMax = s.Float("AnmFollowMax", chain.followMax);
  chain.loopReset = s.Int("AnmLoopReset", 0) != 0;
  chain.saturate = s.Int("Saturate4X", 0) != 0;
  chain.offsetSpeed = s.Float("OffsetSpeed", chain.offsetSpeed);
  trails[c].SetTexture(chain.sizeMax > 150 ? 8 : 9);
  trails[c].SetPremultAlpha(chain.saturate);
}

// Takes the position from the translation row of the node's matrix. `byte` may be null when the
// caller wants just the position, as in Start.
Vector3 cFXLighting::LinkPos(const Link& link, unsigned char* byte) const {
  Matrix4 m;
  model_.GetNodeMatrix(m, link.node, true, byte, 0);
  return Vector3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

void cFXLighting::Update(float dt) {
  MapElement::Update(dt);
  if (!ready_) return;
  if (!seen_) {
    // drawn makes the trails reset once, at the first unseen update. Life and sleep stand still
    // until the element is seen again.
    if (drawn) {
      drawn = false;
      for (CEngTrails& t : trails) t.Reset();
    }
    return;
  }
  drawn = true;
  animPrev = animNow;
  if (loopAnim_ >= 0) model_.GetAnimTime(0, &animNow);
  for (int c = 0; c < kChains; ++c) {
    Chain& chain = chains[c];
    if (chain.count < 2) continue;
    // A jump back in time, or reaching the end, means the animation has looped. Setting life to dt
    // makes the subtraction below give exactly 0, so the arc is cleared in this same update
    // instead of stretching across the jump.
    if (chain.loopReset && loopAnim_ >= 0 && (animPrev > animNow || animNow >= animLength)) chain.life = dt;
    if (chain.life > 0) {
      chain.life -= dt;
      if (chain.life > 0) {
        Draw(chain, c, dt);
      } else {
        trails[c].Reset();
        // The first two slots of the chain belong to link a and the next two to link b: for chain
        // 1 these are 4 and 5, then 6 and 7.
        if (chain.links[chain.a].glow) particles.KillParticles(4 * c, 4 * c + 2);
        if (chain.links[chain.b].glow) particles.KillParticles(4 * c + 2, 4 * c + 4);
      }
    } else {
      // Counts down the pause that Start drew along with the arc now gone. A newly started arc is
      // first drawn at the next update.
      chain.sleep -= dt;
      if (chain.sleep <= 0) Start(chain);
    }
  }
}

void cFXLighting::Draw(Chain& chain, int c, float dt) {
  const Link& la = chain.links[chain.a];
  const Link& lb = chain.links[chain.b];
  unsigned char byteA = 0, byteB = 0;
  const Vector3 a = LinkPos(la, &byteA), b = LinkPos(lb, &byteB);
  float f = 0;
  // Fades the arc out over its last 0.05 s. life is already reduced by dt; subtracting dt again
  // looks one frame ahead, so the last drawn frame reaches full transparency. With dt 0.01 and
  // life 0.04, f is 0.4.
  if (chain.life < 0.05f) f = std::clamp(1 - (chain.life - dt) * 20, 0.0f, 1.0f);
  CEngTrails& trail = trails[c];
  trail.SetTransparency(static_cast<int>((255 - std::min(byteA, byteB)) * f));

  Vector3* cp = chain.control;
  cp[0] = a;
  cp[kControlPoints - 1] = b;
  for (int k = 1; k < kControlPoints - 1; ++k) {
    const Vector3 line = Lerp(a, b, k / 5.0f);
    // Pulls the point back towards the straight line by the share `follow`, once per update: at
    // 0.25 a point 40 away ends up 30 away. The random push below then bends the arc again.
    cp[k] = Plus(cp[k], Vector3{}.Sub(cp[k], line), -chain.follow);
    const float t = dt * Between(chain.tensorMin, chain.tensorMax);
    cp[k] = Plus(cp[k], Dir(), t);
  }
  Vector3 ab;
  const float length = ab.Sub(b, a).Length();
  // About one point per width of arc: length 1000 at width 50 gives 20. The lower limit of 6 also
  // keeps the division by m - 2 below away from zero, and the trail must have at least 6 segments
  // for the clamp to be valid.
  const int m = std::clamp(chain.width > 0 ? static_cast<int>(length / chain.width) : kTrailPoints, 6,
                           trail.GetSegments());
  chain.points = m - 1;
  trail.SetVisibleSegments(m);
  trail.Clear();
  // Colours depend on the links and on m alone, so they are kept until either changes; Start
  // forces a rebuild by setting colorSteps to 0.
  if (chain.colorSteps != m) PointColors(chain, m);
  Vector3 weighted[kControlPoints];
  CEngTrails::BezierPrepare(kControlPoints, cp, weighted);
  trail.SetTexOffset(chain.texOffset + 16, 0);
  const float scroll = dt * (0.5f + RandomFraction() * 3.5f) * chain.offsetSpeed;
  // The sign of texOffset, drawn in Start, sets the scrolling direction. Either branch moves it
  // further from zero, so with a positive OffsetSpeed the direction holds for the arc's life.
  if (chain.texOffset > 0) {
    chain.texOffset += scroll;
    trail.SetTexRepeat(8, 1);
  } else {
    chain.texOffset -= scroll;
    trail.SetTexRepeat(-8, 1);
  }
  Vector3 previous = a;
  for (int j = 0; j <= m - 2; ++j) {
    Vector3 p;
    CEngTrails::BezierPoint(kControlPoints, weighted, &p, static_cast<float>(j) / (m - 2));
    const Vector3 at = p;
    // Inner points are displaced in proportion to the spacing of the curve points; the two ends
    // are left alone so that the arc still meets its nodes.
    if (j > 0 && j < m - 2) {
      const float s = std::max({std::fabs(p.x - previous.x), std::fabs(p.y - previous.y), std::fabs(p.z - previous.z)});
      const float r = Between(s * chain.randVarMin, s * chain.randVarMax);
      p = Plus(p, Dir(), r);
    }
    // Remembers the point before displacement, otherwise the jitter of one point would enlarge
    // that of the next.
    previous = at;
    float w;
    if (j == 0) w = chain.endWidth[0];
    else if (j == m - 2) w = chain.endWidth[1];
    else w = chain.width + Between(-chain.sizeVar, chain.sizeVar);
    trail.AddPointFull(p, w, chain.colors[j]);
  }
  // The small core starts opaque and the wide halo half transparent; both reach 255 as f reaches
  // 1.
  const int g1 = static_cast<int>(f * 255), g2 = 128 + static_cast<int>(127 * f);
  const Link* ends[2] = {&la, &lb};
  const Vector3 at[2] = {a, b};
  for (int e = 0; e < 2; ++e) {
    if (!ends[e]->glow) continue;
    const int slot = 4 * c + 2 * e;
    const float size = chain.glowSize[e];
    const Vector3& p = at[e];
    particles.SetParticle(slot, p.x, p.y, p.z, size * 0.75f, WithTransparency(ends[e]->glowColor, g1), 1, 0);
    particles.SetParticle(slot + 1, p.x, p.y, p.z, size * 2, WithTransparency(ends[e]->glowColor, g2), 1, 0);
  }
}

void cFXLighting::PointColors(Chain& chain, int m) {
  const unsigned from = chain.links[chain.a].pointColor, to = chain.links[chain.b].pointColor;
  const float steps[4] = {static_cast<float>(ColorChannel(to, 16) - ColorChannel(from, 16)) / m,
                          static_cast<float>(ColorChannel(to, 8) - ColorChannel(from, 8)) / m,
                          static_cast<float>(ColorChannel(to, 0) - ColorChannel(from, 0)) / m,
                          static_cast<float>(ColorChannel(to, 24) - ColorChannel(from, 24)) / m};
  for (int j = 0; j <= m - 2; ++j) {
    int rgba[4];
    // Index 3 is the top byte, and 0 to 2 are the channels at shifts 16, 8 and 0.
    for (int k = 0; k < 4; ++k) rgba[k] = static_cast<int>(ColorChannel(from, k == 3 ? 24 : 16 - 8 * k) + j * steps[k]);
    // Makes the first two points and the last one more transparent. The cap matters: 240 + 32 =
    // 272 would otherwise wrap to 16 under the mask below.
    if (j <= 1 || j == m - 2) rgba[3] = std::min(255, rgba[3] + 32);
    chain.colors[j] = ColorWord(rgba[3] & 0xFF, rgba[0] & 0xFF, rgba[1] & 0xFF, rgba[2] & 0xFF);
  }
  chain.colorSteps = m;
}

// Needs at least two links, which Update checks before calling.
void cFXLighting::Start(Chain& chain) {
  const int n = chain.count;
  if (n == 2) {
    chain.a = 0;
    chain.b = 1;
  } else {
    chain.a = Random15() % n;
    chain.b = Random15() % n;
    // At most two more tries, so the number of random draws stays bounded.
    for (int again = 0; again < 2 && chain.b == chain.a; ++again) chain.b = Random15() % n;
    if (chain.b == chain.a) {
      (void)Random15();
      // Falls back to the neighbouring link, wrapping at 0: with a = 2 it is 1, with a = 0 it is n
      // - 1. The value drawn just above is thrown away but still advances the random sequence.
      chain.b = chain.a == 0 ? n - 1 : chain.a - 1;
    }
  }
  const Link& la = chain.links[chain.a];
  const Link& lb = chain.links[chain.b];
  chain.life = Between(chain.lifeMin, chain.lifeMax);
  chain.sleep = Between(chain.sleepMin, chain.sleepMax);
  chain.glowSize[0] = Between(la.glowSizeMin, la.glowSizeMax);
  chain.glowSize[1] = Between(lb.glowSizeMin, lb.glowSizeMax);
  chain.width = Between(chain.sizeMin, chain.sizeMax);
  chain.endWidth[0] = Between(la.pointSizeMin, la.pointSizeMax);
  chain.endWidth[1] = Between(lb.pointSizeMin, lb.pointSizeMax);
  chain.follow = Between(chain.followMin, chain.followMax);
  chain.texOffset = RandomFraction() * 8 - 4;
  chain.colorSteps = 0;
  const Vector3 a = LinkPos(la, nullptr), b = LinkPos(lb, nullptr);
  Vector3 d;
  const float spread = d.Sub(b, a).Length() * 0.02f;
  for (int k = 0; k < kControlPoints; ++k) {
    // The divisor 5 puts point 5 on b, so it has to stay one less than kControlPoints. Inner
    // points start off the line by 2 percent of its length, 20 for an arc of 1000.
    chain.control[k] = Lerp(a, b, k / 5.0f);
    if (k > 0 && k < kControlPoints - 1) chain.control[k] = Plus(chain.control[k], Dir(), spread);
  }
}

static MapElement* NewLightningElement(const char* kind, const Vector3& position, const Vector3& angles) {
  return new cFXLighting(kind, position, angles);
}

namespace {
const MapElementKind g_lightningKind("FXLighting", NewLightningElement);
} // namespace
