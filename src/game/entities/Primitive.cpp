/*
 * Answers line and sphere queries against one sphere that sits at its owner's current position, so
 * a moving owner needs no update here. The queries leave the sphere itself unchanged: a line hit
 * comes back through `end`, a sphere hit through the asker's OnCollide.
 */
#include "game/entities/Primitive.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/WithLife.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/world/World.h"

#include <cmath>

void Primitive::SetRadius(float rad) {
  CheckText(owner_, "Owner!=NULL");
  CheckText(rad >= 0.0f, "rad >= 0.0f");
  radius_ = rad;
  enabled_ = rad != 0;
  // The world's queries must reach the grown sphere before it is filed again.
  if (g_World) g_World->Grid().NoteReach(rad);
}

const Vector3& Primitive::Centre() const { return owner_->GetPosition(); }

bool Primitive::TestLine(const Vector3& from, Vector3& end) const {
  if (!enabled_ || !(radius_ > 0)) return false;
  const Vector3& c = Centre();
  Vector3 hit;
  if (!LineSphereTest(&from, &end, c.x, c.y, c.z, radius_, &hit)) return false;
  end = hit;
  return true;
}

// With `end` the distance is measured from the nearest point of the segment. Radii of 130 and 20
// reach 150, so a squared distance of exactly 22500 still hits.
bool Primitive::TestSphere(Entity* asker, const Vector3& centre, float radius, const Vector3* end) const {
  if (!enabled_ || !(radius_ > 0)) return false;
  const Vector3& own = Centre();
  Vector3 d;
  const float distSq = end ? PointSegmentDistanceSq(centre, *end, own, nullptr) : d.Sub(centre, own).LengthSq();
  const float reach = radius_ + radius;
  if (!(distSq <= reach * reach)) return false;
  if (asker && g_World && !g_World->IsQuickQuery()) {
    Vector3 n;
    n.Sub(centre, own);
    // The normal points to the start of the sweep, not to its nearest point. Centres within 1 unit
    // give no usable direction, so straight up stands in.
    if (n.LengthSq() <= 1) n.Set(0, 1, 0);
    else n.Normalize(n);
    Vector3 contact;
    contact.Add(own, contact.Scale(n, radius_));
    asker->OnCollide(owner_, contact, n);
  }
  return true;
}

// Overlap is not tested here: a distant pair would be drawn together, so call this only for ships
// in contact.
void Primitive::UnelasticDisp(Vector3& position, const Vector3& otherCentre, const Primitive& other,
                              bool horizontal) const {
  if (!enabled_) return;
  if (!(radius_ > 0) || !(other.radius_ > 0)) {
    LogWarning("UnelasticDisp not implemented if not sphere!\n");
    return;
  }
  const float l = radius_ + other.radius_ + 1;
  Vector3 d;
  d.Sub(position, otherCentre);
  if (!horizontal) {
    const float length = d.Length();
    if (length == 0) position.Set(otherCentre.x + l, otherCentre.y, otherCentre.z);
    else position.Add(otherCentre, d.Scale(d, l / length));
    return;
  }
  // The height stays, so the flat distance m must satisfy m * m + d.y * d.y = l * l. Two radii of
  // 130 make l 261, and a d.y of 100 then gives m of about 241. A d.y beyond 261 has no solution.
  const float across = l * l - d.y * d.y;
  if (across < 0) {
    LogDetail("UnelasticDisp() : The XZ displacement is impossible.\n");
    return;
  }
  const float m = std::sqrt(across);
  float nx = d.x, nz = d.z;
  const float flat = std::sqrt(nx * nx + nz * nz);
  if (flat != 0) {
    nx /= flat;
    nz /= flat;
  }
  position.Set(otherCentre.x + nx * m, position.y, otherCentre.z + nz * m);
}

// A refused value still returns true, because the name was recognised; the old radius stays.
bool Primitive::GetSetFloat(const char* name, double* value, bool set) {
  if (!IsAttribute(name, "VRadius")) return false;
  if (!set) {
    *value = radius_;
  } else if (*value >= 0 && std::isfinite(*value)) {
    SetRadius(static_cast<float>(*value));
  } else {
    LogFault("ERROR : '%s'->VRadius : %g is no radius\n", owner_->GetName(), *value);
  }
  return true;
}
