#pragma once
#include "game/ai/Paths/PathGraphFile.h"
#include "game/global/Maths3D.h"

#include <cstdint>
#include <functional>
#include <vector>

class GraphMap;

// What a build of the 3D path graph is given: the node grid over the
// generation box, the start, and the level's distances.
struct GraphBuildSettings {
  Vector3 spacing;
  Vector3 boxMin; // the generation box
  Vector3 boxMax;
  Vector3 start;
  bool startFromDummy = false; // a flood that leaves the box then means an open map
  bool outdoor = false;        // the sky may be reached through the top
  float shipRadius = 0;
  float distPointVis = 0;
  float distLinkPointVis = 0;
  // Walkers' graphs: the flood may stop at the box's edge, and the map is
  // open when it reaches every node of the box instead.
  bool walkers = false;
  std::vector<Vector3> extraPoints; // the map's extra points, in list order
  // Called with the centre of each node the flood takes (the map analysis
  // examines them).
  std::function<void(const Vector3&)> onNodeTaken;
};

// Builds the points of visibility of a map: a flood of the grid's nodes
// from the start finds where a ship fits; each point grows the region of the
// nodes it sees in a straight line, the next point is put at the edge of
// what is seen, points that see one another are linked, and points are
// added where two near regions meet without a link. The build structures
// live only as long as the builder.
class cGraphBuilder {
public:
  cGraphBuilder(const GraphBuildSettings& settings, GraphMap& map);
  virtual ~cGraphBuilder() = default;
  // False when the start does not fit or the map is open.
  bool Generate();
  // Only the flood of the nodes from the start; false when the map is open.
  bool FloodOnly() { return Flood(); }
  // The centres of the nodes in a state: 0 free, 3 blocked, 4 seen, 5 seen
  // from nowhere, 6 never reached.
  void NodeCentres(int state, std::vector<Vector3>& out) const;
  bool IsSceneOpen() const { return sceneOpen; }
  const Vector3& OpenAt() const { return openAt; }
  // The points in the order a file keeps them, newest first, with their
  // links in list order.
  std::vector<PathGraphRecord> Records() const;
  int ExtraCount() const { return int(settings.extraPoints.size()); }
  int GeneratedCount() const { return PointCount() - ExtraCount(); }
  int PointCount() const { return int(records.size()); }
  int LinkCount() const { return linkCount; }
  int64_t NodeCount() const { return int64_t(divisions[0]) * divisions[1] * divisions[2]; }
  // Bytes held by the build structures.
  size_t MemoryUsed() const;

  // Node counts along each axis of a box for a spacing (truncated).
  static void Divisions(const Vector3& min, const Vector3& max, const Vector3& spacing, int64_t out[3]);

protected:
  enum NodeState : int32_t { kFree, kSeenNow, kUnseenNow, kBlocked, kSeen, kBorder, kUnexplored };
  // What a flyer or a walker needs of the map: whether it fits where the
  // build starts, the state a flood gives a node reached from a neighbour,
  // whether it goes straight from a to b, and the distance that bounds a
  // region.
  virtual bool StartFits(const Vector3& centre) { return Fits(centre); }
  virtual int32_t FloodState(const Vector3&, const Vector3& to) { return Fits(to) ? kFree : kBlocked; }
  virtual bool Clear(const Vector3& a, const Vector3& b);
  virtual float Reach(const Vector3& a, const Vector3& b) const;

  GraphMap& map;

private:
  struct Node {
    int32_t state;
    int32_t set; // the visibility set, -1 for none
  };
  struct Record {
    Vector3 position;
    std::vector<int> links; // the back is the front of the list
    Vector3 regionMin;
    Vector3 regionMax;
  };
  struct VisibilitySet {
    int refs;
    int key;
    std::vector<int> members; // ascending record numbers
  };

  Vector3 Centre(int node) const;
  int NodeAt(const Vector3& position) const;
  bool Coords(int node, int c[3]) const;
  // The neighbour across face f (+x, -x, +y, -y, +z, -z), -1 outside the box.
  int Neighbour(int node, int face) const;
  bool Fits(const Vector3& centre);

  bool Flood();
  int NewRecord(const Vector3& position);
  void CreateRegion(int record);
  void AddPointToNode(int record, int node);
  void ReleaseSet(int set);
  int NewSet(std::vector<int> members, int key);
  int HashKey(int set, int record) const;
  bool SelectNextStart(Vector3& next);
  float DistToSeeingPoints(int node) const;
  bool LinkPoints();
  void LinkBothWays(int a, int b);
  bool AreLinked(int a, int b) const;
  void LinkPointsBetweenRegions();
  int FindMeetingNode(int a, int b);
  bool IsPairUnconnected(int a, int b, int node);
  bool SetHolds(int set, int record) const;
  void LinkExtraPoints();

  GraphBuildSettings settings;
  Vector3 half;
  float margin;
  int divisions[3] = {0, 0, 0};
  std::vector<Node> nodes;
  std::vector<int> transitable;
  std::vector<int> border; // the back is the front of the list
  std::vector<Record> records;
  std::vector<VisibilitySet> sets;
  std::vector<int> freeSets;
  std::vector<std::vector<int>> buckets;
  std::vector<int> queue;
  std::vector<int> touched;
  // Per node: the sweeps from its seen neighbours, once answered (bit f
  // asked, bit 6 + f clear), and the last region that found it unseen.
  std::vector<uint16_t> faceTests;
  std::vector<int> regionMarks;
  std::vector<int> visitStamps;
  int searchStamp = 0;
  int linkCount = 0;
  bool sceneOpen = false;
  Vector3 openAt{0, 0, 0};
};
