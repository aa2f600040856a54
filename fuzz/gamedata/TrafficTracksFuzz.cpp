// Traffic tracks read from map dummies: any set of dummies (numbering gaps,
// missing or odd "info" sections, positions outside the box or not numbers,
// any subdivision step) builds tracks whose every point is finite (a
// subdivision between near points may give subnormal ones), or
// skips the track with a logged line; the point queries then stay inside
// the tables and end. Indoors the points are also filed by sector (points in
// no sector are logged and left out) and the per-frame pass places nothing
// outside its tables.

#include "FuzzByteReader.h"
#include "FuzzTarget.h"

#include "ai/NamedDummyMap.h"
#include "game/ai/Vehicle/NodesTraffic.h"
#include "game/ai/Vehicle/NodesTrafficInDoor.h"
#include "game/world/WorldGVars.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A map box far larger than the sample's, no scenery.
class BytesTrackMap : public NamedDummyMap {
public:
  bool MapBox(Vector3& min, Vector3& max) override {
    min = Vector3{-200000, -20000, -200000};
    max = Vector3{200000, 20000, 200000};
    return true;
  }
  bool SphereContact(const Vector3&, const Vector3& to, float, Vector3& at) override {
    at = to;
    return false;
  }
};

// Sectors of 10000 along x (none below 0), any of them visible or seen.
class BytesSectors : public TrafficSectorView {
public:
  unsigned visible = 0, seen = 0;
  int SectorOf(const Vector3& p) override { return p.x >= 0 && p.x < 4e5f ? int(p.x / 10000) : -1; }
  bool IsVisible(int sector) override { return (visible >> (sector % 32)) & 1; }
  bool InCameraSectors(const Vector3& p) override {
    const int sector = SectorOf(p);
    return sector >= 0 && ((seen >> (sector % 32)) & 1);
  }
};

void Expect(bool ok) {
  if (!ok) std::abort();
}

bool IsFinite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  BytesTrackMap map;
  const int savedOutdoor = gvIsMapOutDoor.value;
  const float savedStep = gvMinDistNodeTrafficAI.value;
  gvIsMapOutDoor.value = in.Byte() % 2;
  gvMinDistNodeTrafficAI.value = in.Value<float>();
  const int count = in.Byte() % 40;
  for (int i = 0; i < count; ++i) {
    const std::string name = "DM_Track" + std::to_string(in.Byte() % 8) + "_" + std::to_string(in.Byte() % 8);
    BytesTrackMap::Dummy d;
    d.position = Vector3{in.Value<float>(), in.Value<float>(), in.Value<float>()};
    d.info.hasProps = in.Byte() % 4 != 0;
    d.info.loop = in.Byte() % 2;
    d.info.density = in.Text(25);
    d.info.type = in.Text(16);
    d.info.hasRadius = in.Byte() % 2;
    d.info.radius = in.Value<float>();
    d.info.hasVel = in.Byte() % 2;
    d.info.vel = in.Value<float>();
    map.dummies[name] = d;
  }
  if (in.Byte() % 2) map.dummies["DM_MapTop"] = BytesTrackMap::Dummy{Vector3{0, in.Value<float>(), 0}, {}};
  TrafficDummySource::Use(&map);
  {
    cNodesTraffic traffic;
    traffic.IniNodesTraffic(true);
    int total = 0;
    for (int t = 0; t < traffic.GetNumTracks(); ++t) {
      const TrafficTrack* track = traffic.GetTrackInfo(t);
      Expect(track && track->numPoints > 0 && size_t(track->numPoints) == track->points.size());
      total += track->numPoints;
      for (int p = 0; p < track->numPoints; ++p) {
        Expect(IsFinite(track->points[size_t(p)]));
        Vector3 out, prev, next;
        int ot = -1, op = -1;
        if (traffic.GetNextPoint(out, t, p, ot, op)) Expect(ot == t && op >= 0 && op < track->numPoints);
        if (traffic.GetPrevPoint(out, t, p, ot, op)) Expect(ot == t && op >= 0 && op < track->numPoints);
        Expect(traffic.GetTrackDirections(prev, next, t, p));
        traffic.GetRandomPointNear(t, p, 20000, out, ot, op);
        Expect(op >= 0 && op < track->numPoints);
      }
    }
    Expect(total == traffic.GetTotalPoints());
    const Vector3 at{in.Value<float>(), in.Value<float>(), in.Value<float>()};
    TrackPointRef found[cNodesTraffic::kMaxCandidates];
    int n = 0;
    traffic.FindTrackPoints(at, in.Byte() % 5, found, cNodesTraffic::kMaxCandidates, n, 0, 0, 100000, in.Byte() % 2,
                            false);
    for (int i = 0; i < n; ++i) Expect(traffic.GetTrackInfo(found[i].track) != nullptr);
    Vector3 ahead;
    int track = -1, point = -1;
    if (traffic.GetRandomPointAhead(ahead, 0, at, 0, 100000, 0, Vector3{1, 0, 0}, 1.0f, track, point))
      Expect(point >= 0 && point < traffic.GetNumPoints(track));
  }
  BytesSectors sectors;
  sectors.visible = in.Value<uint32_t>();
  sectors.seen = in.Value<uint32_t>();
  TrafficSectorView::Use(&sectors);
  {
    cNodesTrafficInDoor traffic;
    traffic.InitTraffic();
    for (int type = 0; type < TrafficTrack::kTypes; ++type) {
      Expect(int(traffic.SectorsOfType(type).size()) <= cNodesTrafficInDoor::kMaxSectorsPerType);
      for (const cNodesTrafficInDoor::SectorTraffic& record : traffic.SectorsOfType(type))
        for (const TrackPointRef& ref : record.points)
          Expect(ref.point >= 0 && ref.point < traffic.GetNumPoints(ref.track));
    }
    traffic.PerFrameInDoor();
    for (int t = 0; t < traffic.GetNumTracks(); ++t) {
      const int p = traffic.LastHiddenPoint(t);
      Expect(p >= 0 && p < traffic.GetNumPoints(t));
    }
  }
  TrafficSectorView::Use(nullptr);
  TrafficDummySource::Use(nullptr);
  gvIsMapOutDoor.value = savedOutdoor;
  gvMinDistNodeTrafficAI.value = savedStep;
  return 0;
}
