#pragma once
#include "game/global/Maths3D.h"

class Entity;
class WithLife;

// The collision sphere of a life-bearing entity, centred on its position:
// how it answers the world's line and sphere queries, and how walking
// characters push each other apart. A radius of 0 switches it off.
class Primitive {
public:
  explicit Primitive(WithLife* owner) : owner_(owner) {}

  void SetRadius(float r);
  float GetRadius() const { return radius_; }
  bool IsEnabled() const { return enabled_; }

  // The segment from `from` to `end` meets the sphere; a hit moves `end` to
  // the hit point.
  bool TestLine(const Vector3& from, Vector3& end) const;
  // A sphere (swept from `centre` to `end` when given) meets this one; the
  // asker of a hit hears of it unless the world's query is a quick one.
  bool TestSphere(Entity* asker, const Vector3& centre, float radius, const Vector3* end) const;
  // Moves `position` out of the other sphere around `otherCentre`: the
  // centres end up both radii and 1 apart, in the XZ plane only when
  // `horizontal`.
  void UnelasticDisp(Vector3& position, const Vector3& otherCentre, const Primitive& other, bool horizontal) const;

  // "VRadius" reads and writes the radius.
  bool GetSetFloat(const char* name, double* value, bool set);

private:
  const Vector3& Centre() const;

  WithLife* owner_;
  float radius_ = 0;
  bool enabled_ = false;
};
