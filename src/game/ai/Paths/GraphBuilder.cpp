/*
 * Turns the free space of a map into a graph of points joined by straight clear ways. Generate
 * fixes the order: Flood sorts the grid nodes, CreateRegion and SelectNextStart alternate until no
 * border node can be approached, then LinkPoints, LinkPointsBetweenRegions and LinkExtraPoints add
 * links. A node holds a state and the id of a counted set of the points that see it; LinkPoints
 * and FindMeetingNode read those sets rather than testing the map again. The queue vector is
 * scratch shared by Flood, CreateRegion and IsPairUnconnected, so none may run inside another's
 * loop.
 */
#include "game/ai/Paths/GraphBuilder.h"

#include "game/ai/Paths/GraphMap.h"
#include "game/global/Log.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>

namespace {

float Dist(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The six faces in the order every flood takes them: +x, -x, +y, -y, +z, -z.
constexpr int kFaceAxis[6] = {0, 0, 1, 1, 2, 2};
constexpr int kFaceStep[6] = {1, -1, 1, -1, 1, -1};
constexpr int kTopFace = 2;

float Component(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The format must take three longs: 3725 seconds elapsed are passed as 1, 2 and 5.
void LogClock(const char* format, std::time_t since) {
  const long seconds = long(std::difftime(static_cast<std::time_t>(CalendarSeconds()), since));
  LogPrint(format, seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The text already ends in a line break, so the format needs none of its own after %s.
void LogNow(const char* format) {
  const std::time_t now = static_cast<std::time_t>(CalendarSeconds());
  char text[64];
  std::strftime(text, sizeof(text), "%c\n", std::localtime(&now));
  LogPrint(format, text);
}

} // namespace

// Truncation leaves a strip at the max side without nodes: a side of 10 with spacing 4 gives 2
// nodes covering 8. The division is done in double and checked before the cast, so a zero spacing,
// an inverted box or a count past the int range gives -1 instead of an undefined conversion.
void cGraphBuilder::Divisions(const Vector3& min, const Vector3& max, const Vector3& spacing, int64_t out[3]) {
  for (int a = 0; a < 3; ++a) {
    const double n = (double(Component(max, a)) - Component(min, a)) / Component(spacing, a);
    out[a] = std::isfinite(n) && n >= 0 && n < 2147483648.0 ? int64_t(n) : -1;
  }
}

// A -1 from Divisions becomes 0, which makes NodeCount 0 and NodeAt answer -1 everywhere; Generate
// then stops at its start check.
cGraphBuilder::cGraphBuilder(const GraphBuildSettings& s, GraphMap& m) : map(m), settings(s) {
  half.Scale(settings.spacing, 0.5f);
  margin = 0.01f * std::fmin(settings.spacing.x, std::fmin(settings.spacing.y, settings.spacing.z));
  int64_t n[3];
  Divisions(settings.boxMin, settings.boxMax, settings.spacing, n);
  for (int a = 0; a < 3; ++a) divisions[a] = int(std::max<int64_t>(0, n[a]));
}

// Counts capacity rather than size, since that is what the vectors really hold. The scratch lists
// such as queue and touched are left out.
size_t cGraphBuilder::MemoryUsed() const {
  size_t bytes = nodes.capacity() * sizeof(Node) + transitable.capacity() * 4 + border.capacity() * 4 +
                 faceTests.capacity() * 2 + regionMarks.capacity() * 4;
  for (const Record& r : records) bytes += sizeof(Record) + r.links.capacity() * 4;
  for (const VisibilitySet& s : sets) bytes += sizeof(VisibilitySet) + s.members.capacity() * 4;
  for (const std::vector<int>& b : buckets) bytes += sizeof(b) + b.capacity() * 4;
  return bytes;
}

// Undoes the index (x * ny + y) * nz + z. With divisions 4, 3, 5, node 37 gives x = 37 / 15 = 2, y
// = 7 % 3 = 1 and z = 37 % 5 = 2. A negative node leaves c unwritten, which is why Centre fills it
// with zeros first.
bool cGraphBuilder::Coords(int node, int c[3]) const {
  if (node < 0) return false;
  c[0] = node / (divisions[1] * divisions[2]);
  c[1] = node / divisions[2] % divisions[1];
  c[2] = node % divisions[2];
  return c[0] < divisions[0];
}

Vector3 cGraphBuilder::Centre(int node) const {
  int c[3] = {0, 0, 0};
  Coords(node, c);
  const Vector3& min = settings.boxMin;
  const Vector3& s = settings.spacing;
  return Vector3{min.x + float(c[0]) * s.x + half.x, min.y + float(c[1]) * s.y + half.y,
                 min.z + float(c[2]) * s.z + half.z};
}

// Returns -1 for a position outside the grid, including the strip past the last whole node that
// Divisions cut off.
int cGraphBuilder::NodeAt(const Vector3& p) const {
  int c[3];
  for (int a = 0; a < 3; ++a) {
    const float t = (Component(p, a) - Component(settings.boxMin, a)) / Component(settings.spacing, a);
    // Written as !(t >= 0) so that a NaN is also turned away before it reaches the int cast.
    if (!(t >= 0) || t >= float(divisions[a])) return -1;
    c[a] = std::min(int(t), divisions[a] - 1);
  }
  return (c[0] * divisions[1] + c[1]) * divisions[2] + c[2];
}

// Steps in coordinates and not in the index: adding 1 to the index of the last z node would land
// in the next y row, on a node that does not touch this one.
int cGraphBuilder::Neighbour(int node, int face) const {
  int c[3];
  Coords(node, c);
  const int a = kFaceAxis[face];
  c[a] += kFaceStep[face];
  if (c[a] < 0 || c[a] >= divisions[a]) return -1;
  return (c[0] * divisions[1] + c[1]) * divisions[2] + c[2];
}

// The box test covers the whole cell, the sphere test the ship, whose radius may reach beyond the
// cell. A sweep from the centre to itself tests the sphere standing still.
bool cGraphBuilder::Fits(const Vector3& centre) {
  return !map.BoxHits(centre, half) && !map.SphereHits(centre, centre, settings.shipRadius);
}

bool cGraphBuilder::Clear(const Vector3& a, const Vector3& b) { return !map.SphereHits(a, b, settings.shipRadius); }

float cGraphBuilder::Reach(const Vector3& a, const Vector3& b) const { return Dist(a, b); }

// Breadth-first from the start through free nodes. The start must lie inside the grid, which
// Generate checks before calling. Indexes are kept as int, so the three divisions multiplied must
// also fit an int.
bool cGraphBuilder::Flood() {
  const int64_t count = NodeCount();
  const Vector3& min = settings.boxMin;
  const Vector3& max = settings.boxMax;
  LogPrint("Region Nodes: PMin: %f %f %f PMax: %f %f %f\n", min.x, min.y, min.z, max.x, max.y, max.z);
  LogPrint("Number of Nodes Map: %lld...\n", static_cast<long long>(count));
  LogPrint("Allocating Buffer Nodes Size: %lld bytes...\n", static_cast<long long>(count * 8));
  // kUnexplored means not met yet: it keeps a node from being judged twice, and what still has it
  // at the end was never reached.
  nodes.assign(size_t(count), Node{kUnexplored, -1});
  faceTests.assign(size_t(count), 0);
  regionMarks.assign(size_t(count), -1);
  LogPrint("Allocated Buffer Nodes.\n");
  LogPrint("Initializing Buffer Nodes...\n");
  const int start = NodeAt(settings.start);
  nodes[size_t(start)].state = kFree;
  queue.assign(1, start);
  // The queue grows while it is read, so the loop goes by index; an iterator would be lost when
  // push_back reallocates.
  for (size_t taken = 0; taken < queue.size(); ++taken) {
    const int node = queue[taken];
    if (settings.onNodeTaken) settings.onNodeTaken(Centre(node));
    for (int face = 0; face < 6; ++face) {
      const int next = Neighbour(node, face);
      if (next < 0) {
        // From the map's own start, leaving the box means the map is open,
        // unless it is the sky above an outdoor map.
        if (settings.startFromDummy && !settings.walkers && !(settings.outdoor && face == kTopFace)) {
          // The reported place is the centre of the missing node, one spacing beyond the last one
          // inside the box.
          openAt = Centre(node);
          const float step = Component(settings.spacing, kFaceAxis[face]) * float(kFaceStep[face]);
          (kFaceAxis[face] == 0 ? openAt.x : kFaceAxis[face] == 1 ? openAt.y : openAt.z) += step;
          sceneOpen = true;
          LogError("ERROR AI: ESCENARIO ABIERTO!.\n");
          return false;
        }
        continue;
      }
      Node& n = nodes[size_t(next)];
      if (n.state != kUnexplored) continue;
      // The state is fixed by the first neighbour that reaches the node and is not asked again
      // from other sides. This matters to an override of FloodState that uses the position it
      // comes from.
      n.state = FloodState(Centre(node), Centre(next));
      if (n.state == kFree) queue.push_back(next);
    }
  }
  // A walkers' flood from the map's own start that left no node unreached
  // went round the map's outside.
  if (settings.walkers && settings.startFromDummy &&
      std::none_of(nodes.begin(), nodes.end(), [](const Node& n) { return n.state == kUnexplored; })) {
    sceneOpen = true;
    openAt = settings.start;
    LogWarning("WARNING AI: ESCENARIO PODRIA NO ESTAR CERRADO.\n");
    return false;
  }
  transitable.clear();
  // Ascending index order is relied on by FindMeetingNode, whose two ways of scanning must meet
  // nodes in the same order to settle ties alike.
  for (int i = 0; i < int(count); ++i)
    if (nodes[size_t(i)].state != kBlocked && nodes[size_t(i)].state != kUnexplored) transitable.push_back(i);
  // The added 1 keeps the bucket count above zero, since HashKey takes a remainder by it. The
  // count must not change while sets exist, because their stored keys are bucket numbers.
  buckets.assign(transitable.size() / 2 + 1, {});
  LogPrint("Buffer Nodes Initializated\n");
  LogPrint("Num. Nodes Trans.: %ld\n", long(transitable.size()));
  LogPrint("Num. Nodes No Trans.: %ld\n", long(count - int64_t(transitable.size())));
  LogPrint("Mem. used: %d bytes\n", int(MemoryUsed()));
  return true;
}

void cGraphBuilder::NodeCentres(int state, std::vector<Vector3>& out) const {
  out.clear();
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].state == state) out.push_back(Centre(int(i)));
}

// The first point is the centre of the start's node, not the start itself, so the fit is tested
// there too.
bool cGraphBuilder::Generate() {
  const int startNode = NodeAt(settings.start);
  const Vector3 first = startNode >= 0 ? Centre(startNode) : settings.start;
  if (startNode < 0 || !StartFits(first)) {
    LogError("ERROR: GenerateRegPointVis - Nodo Inicial Incorrecto: %f %f %f\n", first.x, first.y, first.z);
    return false;
  }
  const std::time_t began = static_cast<std::time_t>(CalendarSeconds());
  LogNow("\nTime Ini Creating Graph: %s");
  if (!Flood()) return false;
  border.clear();
  Vector3 position = first;
  // Ends because the start picked has a clear way to a border node next to it, which the new
  // region then takes. That needs distPointVis to be larger than the Reach between two
  // neighbouring centres; otherwise the same start would be picked again.
  for (;;) {
    const int record = NewRecord(position);
    LogPrint("Created Point of Visibility Num: %d\n", int(records.size()));
    LogPrint("Point of Visibility: %.2f %.2f %.2f\n", position.x, position.y, position.z);
    LogPrint("Creating Region...\n");
    CreateRegion(record);
    LogPrint("Mem. used: %d bytes\n", int(MemoryUsed()));
    if (!SelectNextStart(position)) break;
  }
  border.clear();
  if (!LinkPoints()) return false;
  LogClock("\nTime Creating Graph Points Vis. Min.: %02ld:%02ld:%02ld\n", began);
  const std::time_t linked = static_cast<std::time_t>(CalendarSeconds());
  LinkPointsBetweenRegions();
  LinkExtraPoints();
  LogClock("\nTime Creating Graph Linking Points Vis. No Vis.: %02ld:%02ld:%02ld\n", linked);
  LogNow("\nTime End Creating Graph: %s");
  LogClock("Time Creating Graph: %02ld:%02ld:%02ld\n", began);
  LogPrint("Mem. used: %d bytes\n", int(MemoryUsed()));
  return true;
}

// The region begins inside out, so the first node taken by CreateRegion sets both corners. May
// move the records, so no reference to one can be kept across this call.
int cGraphBuilder::NewRecord(const Vector3& position) {
  records.push_back(Record{position, {}, Vector3{FLT_MAX, FLT_MAX, FLT_MAX}, Vector3{-FLT_MAX, -FLT_MAX, -FLT_MAX}});
  return int(records.size()) - 1;
}

// Spreads from the point's node through nodes it sees, testing the straight way from the point
// itself and not from the previous node. Nodes seen by earlier points are taken again, which is
// how regions overlap and points come to be linked. A visible node that no chain of visible
// neighbours leads to is not found.
void cGraphBuilder::CreateRegion(int record) {
  const Vector3 p = records[size_t(record)].position;
  const float range = settings.distPointVis;
  const int first = NodeAt(p);
  nodes[size_t(first)].state = kSeenNow;
  queue.assign(1, first);
  touched.assign(1, first);
  for (size_t taken = 0; taken < queue.size(); ++taken) {
    const int node = queue[taken];
    AddPointToNode(record, node);
    const Vector3 c = Centre(node);
    Record& r = records[size_t(record)];
    r.regionMin.Set(std::fmin(r.regionMin.x, c.x - half.x), std::fmin(r.regionMin.y, c.y - half.y),
                    std::fmin(r.regionMin.z, c.z - half.z));
    r.regionMax.Set(std::fmax(r.regionMax.x, c.x + half.x), std::fmax(r.regionMax.y, c.y + half.y),
                    std::fmax(r.regionMax.z, c.z + half.z));
    for (int face = 0; face < 6; ++face) {
      const int next = Neighbour(node, face);
      if (next < 0) continue;
      Node& n = nodes[size_t(next)];
      // kSeenNow and kUnseenNow fall out here too, so a node already answered for this point is
      // not swept again.
      if (n.state != kFree && n.state != kSeen && n.state != kBorder) continue;
      // A node another point sees and this one does not was answered once.
      if (n.state == kSeen && regionMarks[size_t(next)] == record) continue;
      const Vector3 nc = Centre(next);
      if (Reach(p, nc) < range && Clear(p, nc)) {
        n.state = kSeenNow;
        queue.push_back(next);
        touched.push_back(next);
      } else if (n.state == kSeen) {
        // The state has to stay kSeen for the other points' sake, so the refusal is noted in
        // regionMarks instead.
        regionMarks[size_t(next)] = record;
      } else {
        // Just a node that was still free is listed; one already kBorder is in the list from an
        // earlier region and would be doubled.
        if (n.state == kFree) border.push_back(next);
        n.state = kUnseenNow;
        touched.push_back(next);
      }
    }
  }
  // The two temporary states become lasting ones, so the next region can ask about these nodes
  // again. Going through touched avoids a pass over the whole grid.
  for (int node : touched) {
    Node& n = nodes[size_t(node)];
    if (n.state == kSeenNow) n.state = kSeen;
    if (n.state == kUnseenNow) n.state = kBorder;
  }
}

// The key is the sum of the record numbers modulo the bucket count, so it does not depend on the
// order in which points were added. With 4 buckets, 2 then 5 gives 2, then 7 % 4 = 3; 5 then 2
// gives 1, then 3.
int cGraphBuilder::HashKey(int set, int record) const {
  const int64_t key = (set >= 0 ? sets[size_t(set)].key : 0) + int64_t(record);
  return int(key % int64_t(buckets.size()));
}

// Ids of released sets are used again before the vector grows. The new set starts with one
// reference, held by the caller's node.
int cGraphBuilder::NewSet(std::vector<int> members, int key) {
  int id;
  if (!freeSets.empty()) {
    id = freeSets.back();
    freeSets.pop_back();
    sets[size_t(id)] = VisibilitySet{1, key, std::move(members)};
  } else {
    id = int(sets.size());
    sets.push_back(VisibilitySet{1, key, std::move(members)});
  }
  buckets[size_t(key)].push_back(id);
  return id;
}

// At the last reference the set must leave its bucket before its id is recycled, or a later lookup
// would find the id under the wrong key.
void cGraphBuilder::ReleaseSet(int set) {
  VisibilitySet& s = sets[size_t(set)];
  if (--s.refs > 0) return;
  std::vector<int>& bucket = buckets[size_t(s.key)];
  bucket.erase(std::find(bucket.begin(), bucket.end(), set));
  s.members.clear();
  freeSets.push_back(set);
}

// Moves the node from its set S to S + {record}: by joining an equal set, by growing its own set
// if nobody shares it, or by making a new one. The record must not be in S yet; CreateRegion
// ensures this by taking a node once per point.
void cGraphBuilder::AddPointToNode(int record, int node) {
  const int old = nodes[size_t(node)].set;
  const int key = HashKey(old, record);
  static const std::vector<int> kEmpty;
  const std::vector<int>& members = old >= 0 ? sets[size_t(old)].members : kEmpty;
  // Nodes seen by the same points share one set: look for S + {record}.
  for (int candidate : buckets[size_t(key)]) {
    const std::vector<int>& c = sets[size_t(candidate)].members;
    if (c.size() != members.size() + 1) continue;
    size_t i = 0;
    bool same = true, placed = false;
    // Walks the candidate against S with the record slipped in at its sorted place. For S = {1,
    // 4}, record 3 and candidate {1, 3, 4}: 1 matches S, 3 is the record and comes before 4, then
    // 4 matches S.
    for (size_t j = 0; j < c.size() && same; ++j) {
      if (!placed && c[j] == record && (i == members.size() || record < members[i]))
        placed = true;
      else if (i < members.size() && c[j] == members[i])
        ++i;
      else
        same = false;
    }
    if (!same || !placed) continue;
    // This may erase from the bucket being looped over and clear the members in use, so nothing of
    // either is touched before the return.
    if (old >= 0) ReleaseSet(old);
    ++sets[size_t(candidate)].refs;
    nodes[size_t(node)].set = candidate;
    return;
  }
  // A sole owner can be changed in place, but the set must move to the bucket of its new key or
  // later lookups would miss it.
  if (old >= 0 && sets[size_t(old)].refs == 1) {
    VisibilitySet& s = sets[size_t(old)];
    s.members.insert(std::upper_bound(s.members.begin(), s.members.end(), record), record);
    std::vector<int>& from = buckets[size_t(s.key)];
    from.erase(std::find(from.begin(), from.end(), old));
    s.key = key;
    buckets[size_t(key)].push_back(old);
    return;
  }
  // Copied before NewSet, which may reallocate sets and leave the members reference dangling. The
  // old set still has other users here, so it just loses one reference.
  std::vector<int> grown = members;
  grown.insert(std::upper_bound(grown.begin(), grown.end(), record), record);
  nodes[size_t(node)].set = NewSet(std::move(grown), key);
  if (old >= 0) ReleaseSet(old);
}

// Distance to the nearest point that sees the node, or FLT_MAX if no point does.
float cGraphBuilder::DistToSeeingPoints(int node) const {
  const int set = nodes[size_t(node)].set;
  if (set < 0) return FLT_MAX;
  const Vector3 c = Centre(node);
  float best = FLT_MAX;
  for (int member : sets[size_t(set)].members) best = std::fmin(best, Reach(c, records[size_t(member)].position));
  return best;
}

// Picks a seen node with a clear way to an unseen neighbour, preferring the one closest to a point
// that already sees it. As the place is already seen, the new point will get a link to an earlier
// one.
bool cGraphBuilder::SelectNextStart(Vector3& next) {
  LogPrint("Selecting Next Node Init...\n");
  // A border node stays unseen until a region takes it, and then for good:
  // the ones taken leave the list (its order is kept).
  border.erase(std::remove_if(border.begin(), border.end(),
                              [this](int node) { return nodes[size_t(node)].state != kBorder; }),
               border.end());
  int best = -1;
  float bestScore = FLT_MAX;
  // Newest border nodes come first, and the strict comparison below lets the first of equal scores
  // win.
  for (size_t i = border.size(); i-- > 0;) {
    const int node = border[i];
    uint16_t& tests = faceTests[size_t(node)];
    for (int face = 0; face < 6; ++face) {
      const int seen = Neighbour(node, face);
      if (seen < 0 || nodes[size_t(seen)].state != kSeen) continue;
      // Bit f: face f tested; bit 6 + f: the way from it is clear.
      if (!(tests & (1u << face))) {
        const bool clear = Clear(Centre(seen), Centre(node));
        // The map does not change during a build, so the sweep's answer is kept for later rounds.
        // Face 2 found clear sets bits 2 and 8, adding 4 + 256 = 260.
        tests = uint16_t(tests | (1u << face) | (clear ? 1u << (6 + face) : 0u));
      }
      if (!(tests & (1u << (6 + face)))) continue;
      // Not kept like the sweep: a later region can add a nearer point to the node's set.
      const float score = DistToSeeingPoints(seen);
      if (score < bestScore) bestScore = score, best = seen;
    }
  }
  if (best < 0) {
    LogPrint("Last Node Init.\n");
    return false;
  }
  next = Centre(best);
  LogPrint("New Node Init Selected.\n");
  return true;
}

bool cGraphBuilder::AreLinked(int a, int b) const {
  const std::vector<int>& links = records[size_t(a)].links;
  return std::find(links.begin(), links.end(), b) != links.end();
}

void cGraphBuilder::LinkBothWays(int a, int b) {
  records[size_t(a)].links.push_back(b);
  records[size_t(b)].links.push_back(a);
}

// The points that see A's node are read from that node's set and become A's links. CreateRegion
// starts by adding a point to its own node, so a generated point has a set there, with itself as a
// member to be skipped.
bool cGraphBuilder::LinkPoints() {
  LogPrint("Linking Points of Visibility...\n");
  int total = 0;
  for (int a = int(records.size()) - 1; a >= 0; --a) {
    const int node = NodeAt(records[size_t(a)].position);
    const int set = node >= 0 ? nodes[size_t(node)].set : -1;
    if (set < 0) {
      LogError("ERROR AI: Existe un Nodo que No es Visible desde ningún punto de visibilidad.\n");
      return false;
    }
    for (int b : sets[size_t(set)].members)
      if (b != a) records[size_t(a)].links.push_back(b), ++total;
  }
  // A sees B's node but B may not see A's: links go both ways.
  for (int a = int(records.size()) - 1; a >= 0; --a) {
    const std::vector<int>& links = records[size_t(a)].links;
    for (size_t i = links.size(); i-- > 0;) {
      const int b = links[i];
      // Appending is harmless to the links being read, because b is never a and so its list is
      // another one.
      if (!AreLinked(b, a)) records[size_t(b)].links.push_back(a), ++total;
    }
  }
  // Both directions were counted, so half of the total is the number of linked pairs.
  linkCount = total / 2;
  return true;
}

// The binary search relies on AddPointToNode inserting members in ascending order.
bool cGraphBuilder::SetHolds(int set, int record) const {
  const std::vector<int>& m = sets[size_t(set)].members;
  return std::binary_search(m.begin(), m.end(), record);
}

// Searches from a along links, passing through points that see the node, and is false once b turns
// up. A chain such as a - c - b with c seeing the node means no extra point is needed there.
bool cGraphBuilder::IsPairUnconnected(int a, int b, int node) {
  const int set = nodes[size_t(node)].set;
  ++searchStamp;
  // Added entries are 0 and the stamp is at least 1 by now, so new records count as unvisited.
  // Raising the stamp spares clearing the array for each search.
  visitStamps.resize(records.size(), 0);
  queue.assign(1, a);
  visitStamps[size_t(a)] = searchStamp;
  for (size_t i = 0; i < queue.size(); ++i) {
    for (int next : records[size_t(queue[i])].links) {
      if (next == b) return false;
      if (visitStamps[size_t(next)] == searchStamp || !SetHolds(set, next)) continue;
      visitStamps[size_t(next)] = searchStamp;
      queue.push_back(next);
    }
  }
  return true;
}

// Finds the node seen by both points, yet not joined through others that see it, with the smallest
// summed Reach; -1 if there is none.
int cGraphBuilder::FindMeetingNode(int a, int b) {
  const Record& ra = records[size_t(a)];
  const Record& rb = records[size_t(b)];
  const Vector3 lo{std::fmax(ra.regionMin.x, rb.regionMin.x), std::fmax(ra.regionMin.y, rb.regionMin.y),
                   std::fmax(ra.regionMin.z, rb.regionMin.z)};
  const Vector3 hi{std::fmin(ra.regionMax.x, rb.regionMax.x), std::fmin(ra.regionMax.y, rb.regionMax.y),
                   std::fmin(ra.regionMax.z, rb.regionMax.z)};
  // A node both see lies in both regions.
  if (!(lo.x < hi.x && lo.y < hi.y && lo.z < hi.z)) return -1;
  int best = -1;
  float bestSum = FLT_MAX;
  // Cheap tests go first: the search along links runs just for a node that would beat the best so
  // far.
  auto consider = [&](int node) {
    const Node& n = nodes[size_t(node)];
    if (n.state == kBorder || n.set < 0) return;
    const Vector3 c = Centre(node);
    if (!(Dist(c, ra.position) < settings.distPointVis && Dist(c, rb.position) < settings.distPointVis)) return;
    const float cost = Reach(c, ra.position) + Reach(c, rb.position);
    if (!(cost < bestSum)) return;
    if (!SetHolds(n.set, a) || !SetHolds(n.set, b) || !IsPairUnconnected(a, b, node)) return;
    bestSum = cost;
    best = node;
  };
  int from[3], to[3];
  int64_t inBox = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const float s = Component(settings.spacing, axis), min = Component(settings.boxMin, axis);
    // Region edges lie on cell borders, so rounding recovers the whole number despite float error.
    // With boxMin 0, spacing 2 and an overlap from 4 to 8, this gives 2 and the upper index
    // becomes 4 - 1 = 3.
    from[axis] = std::max(0, int(std::lround((Component(lo, axis) - min) / s)));
    to[axis] = std::min(divisions[axis] - 1, int(std::lround((Component(hi, axis) - min) / s)) - 1);
    // The margin stops a quotient such as 1.9999 from being truncated to 1.
    inBox *= int64_t((Component(hi, axis) - Component(lo, axis) + margin) / s);
  }
  // Scans whichever is shorter, the overlap or the list of transitable nodes. Both run in
  // ascending index order, so the choice affects speed and not the result.
  if (inBox < int64_t(transitable.size())) {
    for (int x = from[0]; x <= to[0]; ++x)
      for (int y = from[1]; y <= to[1]; ++y)
        for (int z = from[2]; z <= to[2]; ++z) consider((x * divisions[1] + y) * divisions[2] + z);
  } else {
    for (int node : transitable) consider(node);
  }
  return best;
}

// Needs the links made by LinkPoints, both to choose the pairs and to search along. The pairs are
// gathered once; points added here do not form new ones.
void cGraphBuilder::LinkPointsBetweenRegions() {
  LogPrint("\nGenerating Points Visibility Inter-Region No Linked Mem. Din...\n");
  LogPrint("Mem. used: %d bytes\n", int(MemoryUsed()));
  LogPrint("Getting Pairs Points Visibility No Linked...\n");
  struct Pair {
    int a, b;
    float d2;
  };
  std::vector<Pair> pairs;
  // A node closer than distPointVis to both points can exist only if they are less than twice that
  // apart.
  const float reach = 2 * settings.distPointVis;
  for (int a = int(records.size()) - 1; a >= 0; --a)
    for (int b = a - 1; b >= 0; --b) {
      const float d = Dist(records[size_t(a)].position, records[size_t(b)].position);
      const float key = Reach(records[size_t(a)].position, records[size_t(b)].position);
      if (d < reach && !AreLinked(a, b) && !AreLinked(b, a)) pairs.push_back(Pair{a, b, key * key});
    }
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.d2 < y.d2; });
  LogPrint("Num Pairs Points Visibility No Linked: %ld\n", long(pairs.size()));
  LogPrint("Mem. used: %d bytes\n", int(MemoryUsed()));
  LogPrint("Searching Points Visibility No Linked...\n");
  int made = 0;
  std::time_t mark = static_cast<std::time_t>(CalendarSeconds());
  // A pair that got a new point is tried again, since the two regions may also meet elsewhere. It
  // ends because the new point joins the pair at its own node, and links are never removed.
  for (size_t first = 0; first < pairs.size();) {
    const Pair pair = pairs[first];
    const int node = FindMeetingNode(pair.a, pair.b);
    if (node < 0) {
      ++first;
      LogPrint("Num. Total Pairs PVis Remain: %d of %d\n", int(pairs.size() - first), int(pairs.size()));
      LogPrint("Mem. used: %d bytes\n", int(MemoryUsed()));
      continue;
    }
    const Vector3 c = Centre(node);
    const int record = NewRecord(c);
    LogPrint("Creating Point of Visibility Inter-Region No Link Num: %d...\n", ++made);
    LogPrint("Point of Visibility: %.2f %.2f %.2f\n", c.x, c.y, c.z);
    LogPrint("Creating Region...\n");
    LogPrint("Mem. used: %d bytes\n", int(MemoryUsed()));
    CreateRegion(record);
    border.clear();
    LogPrint("Point of Visibility created...\n");
    LogPrint("Mem. used: %d bytes\n", int(MemoryUsed()));
    // The set is read after CreateRegion, which has put the new record into it and may have
    // changed the set's id.
    for (int member : sets[size_t(nodes[size_t(node)].set)].members)
      if (member != record) LinkBothWays(record, member), ++linkCount;
    LogClock("Time Creating Point Inter Reg. No Link: %02ld:%02ld:%02ld\n", mark);
    mark = static_cast<std::time_t>(CalendarSeconds());
    LogNow("\nTime Act: %s\n");
    LogPrint("Mem. used: %d bytes\n", int(MemoryUsed()));
    LogPrint("Searching New Point Visibility No Linked...\n");
  }
  LogPrint("Num. Points Visibility Inter-Region No Linked: %d\n", made);
}

// Extra points get no region and are tested directly against all earlier records, including
// previous extra points. They must come last: the visibility sets know nothing of them.
void cGraphBuilder::LinkExtraPoints() {
  LogPrint("Linking Points of Visibility Extra...\n");
  for (const Vector3& e : settings.extraPoints) {
    const int record = NewRecord(e);
    for (int other = record - 1; other >= 0; --other) {
      const Vector3& r = records[size_t(other)].position;
      if (Dist(e, r) < settings.distLinkPointVis && Clear(e, r))
        LinkBothWays(record, other), ++linkCount;
    }
  }
}

// Both lists are read backwards because their backs are the newest entries. Links are written as
// positions, not indexes, so reversing the records does not upset them.
std::vector<PathGraphRecord> cGraphBuilder::Records() const {
  std::vector<PathGraphRecord> out;
  out.reserve(records.size());
  for (size_t i = records.size(); i-- > 0;) {
    PathGraphRecord r{records[i].position, {}};
    const std::vector<int>& links = records[i].links;
    for (size_t j = links.size(); j-- > 0;) r.links.push_back(records[size_t(links[j])].position);
    out.push_back(std::move(r));
  }
  return out;
}
