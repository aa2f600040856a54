// Spheres against triangles: the primitives, and the floor's push-out,
// horizontal push-out and sweep.
#include "CollisionFixture.h"
#include "CollisionMaps.h"

#include "game/engine3d/collision/CollisionSphere.h"

#include <cmath>
#include <random>

namespace {

// One triangle (0,0,0), (0,0,10), (10,0,0) in the plane y = 0.
class OneTriangle {
public:
  OneTriangle() {
    // Vertices and corner indices must be in place before the cached entry is requested, because
    // the entry's plane is worked out from them. This corner order gives a normal pointing up.
    mesh_.AllocVert(3);
    mesh_.Vert.p[0] = {0, 0, 0};
    mesh_.Vert.p[1] = {0, 0, 10};
    mesh_.Vert.p[2] = {10, 0, 0};
    mesh_.AllocTri(1);
    mesh_.Tri.p[0].v[1] = 1;
    mesh_.Tri.p[0].v[2] = 2;
    // The entry belongs to the shared triangle cache, not to this object, and a later query may
    // take its slot for another triangle.
    entry_ = mesh_.GetCachedTri(0);
  }
  const TriCache* entry() const { return entry_; }
  const CCollideMesh* mesh() const { return &mesh_; }

private:
  CCollideMesh mesh_;
  TriCache* entry_;
};

} // namespace

// With radius 1, contact needs a distance strictly below 1. Beside the edge, the centre is 0.5 out
// and 0.5 up, about 0.71 from (0, 0, 5), so it touches although it is not above the face.
TEST_F(CollisionTest, SphereTouchesTriangleFaceEdgeOrNothing) {
  const OneTriangle tri;
  struct Case {
    const char* name;
    Vector3 centre;
    bool contact;
    Vector3 point;
  } cases[] = {
      {"over the face", {2, 0.5f, 2}, true, {2, 0, 2}},
      {"at the radius", {2, 1, 2}, false, {}},
      {"beside an edge", {-0.5f, 0.5f, 5}, true, {0, 0, 5}},
      {"an edge at the radius", {-1, 0, 5}, false, {}},
      {"over an edge", {0, 0.5f, 5}, true, {0, 0, 5}},
      {"beyond a corner", {-0.5f, 0, -0.5f}, true, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Vector3 point{99, 99, 99};
    EXPECT_EQ(SphereTriTest(c.centre, 1, tri.entry(), tri.mesh(), &point), c.contact) << c.name;
    if (c.contact) ExpectNear(point, c.point, c.name);
  }
}

TEST_F(CollisionTest, SegmentDistanceAndEdgeSweep) {
  Vector3 closest;
  // The result is the squared distance: 2 units give 4. A segment without length must answer with
  // its own point rather than divide by zero.
  EXPECT_FLOAT_EQ(SegmentPointDist2({1, 2, 3}, {1, 2, 3}, {1, 2, 5}, &closest), 4);
  ExpectNear(closest, {1, 2, 3}, "zero-length segment");
  EXPECT_FLOAT_EQ(SegmentPointDist2({0, 0, 0}, {10, 0, 0}, {4, 3, 0}, &closest), 9);
  // Moving along the edge's line: only its first end is tried.
  float t = 100;
  ASSERT_TRUE(SweepSphereEdge({0, 0, 0}, {10, 0, 0}, {-5, 0.5f, 0}, {5, 0.5f, 0}, 1, &t));
  // The sphere meets the end at the origin when its centre is sqrt(1 - 0.5 x 0.5) = 0.866 before
  // it, so it has travelled 4.134 of 10 units.
  EXPECT_NEAR(t, (5 - std::sqrt(0.75f)) / 10, 1e-5f);
  // Across the edge: the cylinder about it.
  ASSERT_TRUE(SweepSphereEdge({0, 0, -10}, {0, 0, 10}, {-5, 0, 0}, {5, 0, 0}, 1, &t));
  // The centre stops at x = -1, one radius from the edge, after 4 of 10 units.
  EXPECT_NEAR(t, 0.4f, 1e-5f);
  t = 100;
  // Passing 3 units above the edge is a miss for radius 1, and a miss must leave t as it was.
  EXPECT_FALSE(SweepSphereEdge({0, 0, -10}, {0, 0, 10}, {-5, 3, 0}, {5, 3, 0}, 1, &t));
  EXPECT_EQ(t, 100);
}

TEST_F(CollisionTest, SweptSphereStopsOneEpsilonShort) {
  Suelo* floor = Build({Square(-10, -10, 10, 10, 0), WallX(20, -10, 10, 0, 10)});
  // A sphere that already overlaps the floor at the start reports contact in each case: it may
  // take its whole step away from the face, but pressing on or sliding along leaves it where it
  // began. In the short step, touching happens at x = -11 and one epsilon before that lies behind
  // the start at -11.005, so the sphere stays put instead of moving back. The last sweep ends at x
  // = 15 and reaches 16, short of the wall at 20.
  struct Case {
    const char* name;
    Vector3 from, to;
    bool contact;
    Vector3 out;
  } cases[] = {
      {"onto the floor's face", {0, 5, 0}, {0, -5, 0}, true, {0, 1 + kEpsilon, 0}},
      {"against the floor leaving it", {0, 0.5f, 0}, {0, 3, 0}, true, {0, 3, 0}},
      {"against the floor pressing on", {0, 0.5f, 0}, {0, -3, 0}, true, {0, 0.5f, 0}},
      {"against the floor along it", {0, 0.5f, 0}, {3, 0.5f, 0}, true, {0, 0.5f, 0}},
      {"onto the floor's edge", {-15, 0, 0}, {-5, 0, 0}, true, {-11 - kEpsilon, 0, 0}},
      {"a step shorter than epsilon", {-11.005f, 0, 0}, {-10.999f, 0, 0}, true, {-11.005f, 0, 0}},
      {"above everything", {0, 5, 0}, {15, 5, 0}, false, {}},
  };
  for (const Case& c : cases) {
    Vector3 out{99, 99, 99}, out2, dir;
    EXPECT_EQ(floor->SphereSweep(&c.from, &c.to, 1, &out, &out2, &dir), c.contact) << c.name;
    // Positions are compared only after a contact, so what a miss leaves in them is not tested.
    if (!c.contact) continue;
    ExpectNear(out, c.out, c.name);
    ExpectNear(out2, c.out, c.name);
  }
}

TEST_F(CollisionTest, PushOutClearsTheNearestContact) {
  Suelo* floor = Build({Square(-10, -10, 10, 10, 0), WallX(5, -10, 10, 0, 10)});
  const Vector3 prev{0, 0.5f, 0}, centre{0, 0.5f, 0};
  Vector3 out, contact, normal;
  ASSERT_TRUE(floor->SphereTest(&prev, &centre, 1, &out, &contact, &normal));
  ExpectNear(out, {0, 1 + kEpsilon, 0}, "position");
  ExpectNear(contact, {0, 0, 0}, "contact");
  ExpectNear(normal, {0, 1, 0}, "normal");
  // Horizontally: a floor straight below gives no way out, the wall does.
  ASSERT_TRUE(floor->SphereTestSlide2D(&prev, &centre, 1, &out, nullptr, nullptr));
  // The floor's normal is vertical and has no horizontal part to push along, so contact is
  // reported and the previous position is returned.
  ExpectNear(out, prev, "floor below");
  // At height 2 a sphere of radius 1 is clear of the floor and only the wall at x = 5 counts. The
  // centre is moved from 4.5 to a quarter epsilon beyond the radius, a smaller gap than the full
  // epsilon of the push-out above.
  const Vector3 nearWall{4.5f, 2, 0}, cameFrom{4, 2, 0};
  ASSERT_TRUE(floor->SphereTestSlide2D(&cameFrom, &nearWall, 1, &out, nullptr, &normal));
  ExpectNear(out, {4 - 0.25f * kEpsilon, 2, 0}, "wall");
  ExpectNear(normal, {-1, 0, 0}, "wall normal");
}

TEST_F(CollisionTest, SwitchedOffModelMeshTakesNoPart) {
  Suelo* floor = Build({Square(-10, -10, 10, 10, 0)});
  const FloorMesh roof = Square(-10, -10, 10, 10, 3);
  MallaTri* source = MakeMesh(roof.verts, roof.tris, nullptr);
  CCollideMesh model;
  int id = 0, first = -1;
  ASSERT_TRUE(floor->AddMesh(&model, source, &id, &first));
  EXPECT_EQ(first, 0);
  // The centre is 0.5 below the roof and 2.5 above the floor, so with radius 1 only the added mesh
  // can give a contact.
  const Vector3 at{0, 2.5f, 0};
  EXPECT_TRUE(floor->SphereTest(&at, &at, 1, nullptr, nullptr, nullptr));
  floor->EnableMeshCollision(&model, false, id, 0);
  EXPECT_FALSE(floor->SphereTest(&at, &at, 1, nullptr, nullptr, nullptr));
  floor->EnableMeshCollision(&model, true, id, 0);
  EXPECT_TRUE(floor->SphereTest(&at, &at, 1, nullptr, nullptr, nullptr));
  // The mesh is a local of this test while the floor belongs to the fixture, so it is taken out
  // before it goes out of scope.
  floor->RemoveMesh(&model);
  EXPECT_FALSE(floor->SphereTest(&at, &at, 1, nullptr, nullptr, nullptr));
  // Adding the mesh did not hand over the source; the test still has to delete it.
  delete source;
}

// Sweeps through the grid, long and short, in every direction over a city:
// the nearest contact is the one a sweep against every triangle finds.
TEST_F(CollisionTest, SweepsThroughTheGridFindWhatEveryTriangleGives) {
  Suelo* floor = Build(MakeCity(24, 10, 120, 7));
  // The fixed seed repeats the same sweeps on each run, so the number in a failure message leads
  // back to the same sweep.
  std::mt19937 random(31);
  std::uniform_real_distribution<float> place(-20, 260), height(-5, 140), unit(-1, 1), length(0, 120), size(0, 4);
  int hits = 0;
  for (int i = 0; i < 1500; ++i) {
    const Vector3 from{place(random), height(random), place(random)};
    // Every third sweep is level, as its vertical part is multiplied by 0. The height is still
    // drawn, which keeps the order of random numbers the same.
    Vector3 d{unit(random), unit(random) * (i % 3 ? 1.0f : 0.0f), unit(random)};
    // The direction is brought to a random length from 0 to 120. The lower bound on the divisor
    // guards against a direction of almost no length.
    d.Scale(d, length(random) / std::max(1e-6f, std::sqrt(d.LengthSq())));
    Vector3 to;
    to.Add(from, d);
    const float radius = size(random);
    Vector3 best{0, 0, 0};
    // A negative distance means no triangle has been hit yet; 0 is a real result, for a sphere
    // that cannot move at all.
    float bestDistance = -1;
    for (const CCollideMesh& mesh : floor->alturas._CollideMesh1) {
      if (mesh.Flags & TRI_ALT_NO_COLISIONES) continue;
      for (int t = 0; t < mesh.Tri.n; ++t) {
        if (mesh.Tri.p[t].flags & TRI_ALT_NO_COLISIONES) continue;
        // The reference builds its own entry with a freshly computed plane instead of asking the
        // cache, so a wrong cached plane cannot spoil both sides of the comparison.
        TriCache entry{};
        std::copy(mesh.Tri.p[t].v, mesh.Tri.p[t].v + 3, entry.v);
        entry.plane = mesh.CalcTriPlane(t);
        Vector3 out, gap;
        if (!SweepSphereTri(from, to, radius, &entry, &mesh, &out)) continue;
        const float distance = std::sqrt(gap.Sub(out, from).LengthSq());
        if (bestDistance < 0 || distance < bestDistance) {
          bestDistance = distance;
          best = out;
        }
      }
    }
    Vector3 out;
    const bool hit = floor->SphereSweep(&from, &to, radius, &out, nullptr, nullptr);
    ASSERT_EQ(hit, bestDistance >= 0) << "sweep " << i;
    if (!hit) continue;
    ++hits;
    Vector3 gap;
    // Distances from the start are compared rather than triangles, since neighbours that share an
    // edge can be met at the same moment.
    EXPECT_NEAR(std::sqrt(gap.Sub(out, from).LengthSq()), bestDistance, 1e-3f) << "sweep " << i;
  }
  // If nearly all sweeps missed, both sides would agree without testing much, so over 300 of the
  // 1500 must hit.
  EXPECT_GT(hits, 300);
}
