#pragma once
#include "game/ai/AIGlobals.h"
#include "game/ai/Paths/GridElements.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

#include <memory>
#include <string>
#include <vector>

extern GVarInt gvShowTrafficAI;             // "ShowTrafficAI"
extern GVarInt gvShowNumTrafficAI;          // "ShowNumTrafficAI"
extern GVarFloat gvMinDistNodeTrafficAI;    // "MinDistNodeTrafficAI"
extern GVarInt gvMaxNumTrackLowDensityAI;   // "MaxNumTrackLowDensityAI"
extern GVarInt gvMaxNumTrackNormalDensityAI; // "MaxNumTrackNormalDensityAI"
extern GVarFloat gvDistGetPVisTrafficAI;    // "DistGetPVisTrafficAI"

// One traffic track: a polyline laid out by the dummies
// "DM_Track<t>_0", "DM_Track<t>_1", ... with its attributes.
struct TrafficTrack {
  enum Type { kHeavy = 0, kLight = 1, kMedium = 2, kHeavyLight = 3, kMediumLight = 4, kTypes = 5 };
  enum Density { kHigh = 0, kNormal = 1, kLow = 2 };
  std::vector<Vector3> points;
  int numPoints = 0;
  int type = kHeavy;
  bool loop = true;
  float speed = 0;
  float radius = 0;
  int trackNumber = 0;
  int ships = 0;
  int density = kHigh;
};

struct TrackPointRef {
  int track;
  int point;
};

// The "info" section of a track's dummy 0 as the map gives it.
struct TrafficDummyInfo {
  bool hasProps = false;
  bool loop = true;
  std::string density = "high";
  std::string type = "heavy";
  bool hasRadius = false;
  float radius = 0;
  bool hasVel = false;
  float vel = 0;
};

// Where the tracks come from: the running map's dummies by default; tests
// and the fuzz target put their own in.
class TrafficDummySource {
public:
  virtual ~TrafficDummySource() = default;
  // The dummy of exactly that name; `info` (when given) gets its "info"
  // section.
  virtual bool FindDummy(const char* name, Vector3& position, TrafficDummyInfo* info);
  // Whether any dummy matches the wildcard pattern.
  virtual bool AnyDummy(const char* pattern);
  // The box the track grid covers (the 3D graph's box).
  virtual bool MapBox(Vector3& min, Vector3& max);
  // Whether a sphere moved from `from` to `to` touches the map; `contact`
  // gets the centre at the first contact.
  virtual bool SphereContact(const Vector3& from, const Vector3& to, float radius, Vector3& contact);
  // Whether a mover of `radius` passes straight from a to b.
  virtual bool CanGo(const Vector3& a, const Vector3& b, float radius);

  static TrafficDummySource& Current();
  // Puts a source in (null: the running map back); answers the one before.
  static TrafficDummySource* Use(TrafficDummySource* source);
};

// The level's traffic tracks read from the map's dummies, with their points
// filed in a grid of cells over the map's box for the searches of the ship
// AI, the ship counters of the density classes, the debug drawing and the
// collision report "AI/AnalisisTraffic.txt".
class cNodesTraffic : public AIOwnedObject {
public:
  static constexpr int kMaxTrackNumbers = 500;
  static constexpr int kMaxCandidates = 500;
  static constexpr float kSpeedPerKmh = 27.78f;

  cNodesTraffic();
  ~cNodesTraffic() override;

  virtual void IncShipsOnTrack(int track);
  virtual void DecShipsOnTrack(int track);
  virtual int GetNumTracks() const { return int(tracks.size()); }
  virtual int GetNumTracksOfType(int type) const;
  virtual int GetNumPoints(int track) const;
  virtual float GetTrackRadius(int track) const;
  virtual void InitTraffic() { IniNodesTraffic(true); }
  // Rebuilds the tracks and the grid from the map; false when a track was
  // skipped for bad dummies.
  virtual bool IniNodesTraffic(bool subdivide);
  virtual bool GetRandomPointAhead(Vector3& out, int type, const Vector3& pos, float distMin, float distMax,
                                   float unused, const Vector3& heading, float maxAngle, int& outTrack,
                                   int& outNextPoint);
  virtual bool GetTrackDirections(Vector3& prevDir, Vector3& nextDir, int track, int point);
  // The next point at least 100 away on some axis; false past the end of
  // an open track, and after a whole lap of a closed one.
  virtual bool GetNextPoint(Vector3& out, int track, int point, int& outTrack, int& outPoint);
  virtual bool GetPrevPoint(Vector3& out, int track, int point, int& outTrack, int& outPoint);
  virtual bool GetTrackPoint(Vector3& out, int track, int point) const;
  virtual const TrafficTrack* GetTrackInfo(int track) const;
  virtual void DrawDebug();
  // Writes "<levelFolder>/AI/AnalisisTraffic.txt"; false when a track
  // segment hits the scenery or the file cannot be written.
  virtual bool AnalizeTraffic(const char* levelFolder);
  virtual void DrawTrack(int track);
  virtual void BuildTrackGrid();
  virtual void FindTrackPoints(const Vector3& pos, int type, TrackPointRef* out, int capacity, int& count,
                               float visRadius, float distMin, float distMax, bool stopEarly, bool testVisibility);
  virtual void GetRandomPointNear(int track, int point, float maxDist, Vector3& out, int& outTrack, int& outPoint);
  virtual void GetRandomPointOnSegment(int track, int point, const Vector3& from, float distMin, float distMax,
                                       float unused, const Vector3& heading, float maxAngle, Vector3& out,
                                       int& outTrack, int& outPoint);

  const std::vector<int>& TracksOfType(int type) const { return byType[type]; }
  int GetTotalPoints() const { return totalPoints; }
  const cGridElements<TrackPointRef>* GetGrid() const { return grid.get(); }
  // The report's text of the last AnalizeTraffic.
  const std::string& LastReport() const { return report; }

protected:
  struct ReportSphere {
    Vector3 centre;
    float radius;
  };
  bool ReadTrack(int t, bool subdivide, TrafficTrack& track);
  void SetTrackAttributes(const char* dummyName, const TrafficDummyInfo& info, TrafficTrack& track);
public:
  bool DensityAllows(const TrafficTrack& track) const;

protected:
  void ScanGridCell(const Vector3& pos, int type, const std::vector<TrackPointRef>* list, TrackPointRef* out,
                    int capacity, int& count, float visRadius, float distMin, float distMax, bool testVisibility,
                    bool limitToDistMax);
  void SearchGridAround(const Vector3& pos, int type, TrackPointRef* out, int capacity, int& count, float visRadius,
                        float distMin, float distMax, bool stopEarly, bool testVisibility);
  // Picks the next or the previous distinct point at random; false when
  // neither exists. `forward` tells which one was taken.
  bool RandomNeighbour(int track, int point, Vector3& neighbour, int& neighbourIndex, bool& forward);
  void ReportFault(const TrafficTrack& track, int a, int b, const Vector3& at, int& faults);
  void ReportOverlap(const TrafficTrack& track, int prev, int at, int next);

  float cellSize;
  std::unique_ptr<cGridElements<TrackPointRef>> grid;
  std::vector<TrafficTrack> tracks;
  std::vector<int> byType[TrafficTrack::kTypes];
  int totalPoints = 0;
  Vector3 mapMax{0, 0, 0}, mapMin{0, 0, 0};
  std::vector<ReportSphere> reportSpheres;
  std::string report;
};

// The level's outdoor traffic tracks, or null.
inline cNodesTraffic* TheNodesTraffic() { return dynamic_cast<cNodesTraffic*>(NodesTraffic); }
// The level's tracks, outdoors or indoors, or null.
inline cNodesTraffic* TheLevelTraffic() {
  cNodesTraffic* outdoor = TheNodesTraffic();
  return outdoor ? outdoor : dynamic_cast<cNodesTraffic*>(NodesTrafficInDoor);
}
