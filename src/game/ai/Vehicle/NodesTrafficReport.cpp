// The traffic tracks' debug drawing and their collision report.
#include "game/ai/Vehicle/NodesTraffic.h"
#include "game/ai/Paths/PathGraphFile.h"
#include "game/engine3d/DebugUtils.h"
#include "game/global/Log.h"
#include "game/world/WorldGVars.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// DrawTrack indexes this table with a track's type and no bounds check, so it needs one colour for
// each of the kTypes types. A type added without a colour would get 0.
constexpr D3DCOLOR kTypeColours[TrafficTrack::kTypes] = {0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFF00FF,
                                                        0xFFFFFF00};
constexpr D3DCOLOR kFaultColour = 0xFFFF00FF;
constexpr D3DCOLOR kGridColour = 0xFFFFFFFF;
constexpr float kPointSphere = 50.0f;
// Scales positions for the text report only: a coordinate of 2500 is printed as 25.000. The fault
// spheres keep the unscaled values.
constexpr float kMetresPerUnit = 0.01f;
constexpr float kOverlapLimit = 0.1f;

// The attribute lets the compiler check the arguments against the format. One call adds at most
// 511 characters, because vsnprintf cuts off what does not fit in the buffer.
void Append(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& text, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  text += line;
}

Vector3 UnitFromTo(const Vector3& from, const Vector3& to) {
  Vector3 d;
  d.Sub(to, from);
  const float length = d.Length();
  // Two equal points have no direction. The zero vector is returned as it is, which avoids a
  // division by zero.
  if (length > 0) d.Scale(d, 1.0f / length);
  return d;
}

// The two segments meeting at `at` run back over each other.
bool Overlaps(const Vector3& prev, const Vector3& at, const Vector3& next) {
  Vector3 e;
  e.Sub(UnitFromTo(at, prev), UnitFromTo(at, next));
  const float length = e.Length();
  if (length > 0) e.Scale(e, 1.0f / length);
  return std::fabs(e.x) < kOverlapLimit && std::fabs(e.y) < kOverlapLimit && std::fabs(e.z) < kOverlapLimit;
}

void DrawGridLines(const cGridElements<TrackPointRef>& grid) {
  int div[3];
  grid.GetNumDiv(div);
  const Vector3& lo = grid.GetMin();
  const Vector3& size = grid.GetCellSize();
  // One upright line stands at each cell corner, so an axis with n divisions needs n + 1
  // positions: 4 by 3 cells give 5 * 4 = 20 lines. The divisions in y are not drawn.
  for (int x = 0; x <= div[0]; ++x)
    for (int z = 0; z <= div[2]; ++z) {
      const float px = lo.x + float(x) * size.x, pz = lo.z + float(z) * size.z;
      DebugLine(Vector3{px, lo.y, pz}, Vector3{px, grid.GetMax().y, pz}, kGridColour);
    }
}

} // namespace

void cNodesTraffic::DrawTrack(int track) {
  // The number may come straight from a console variable through DrawDebug, so it is checked
  // before it is used as an index.
  if (track < 0 || track >= GetNumTracks()) {
    LogError("\nTRACK: %d INEXISTENTE\n", track);
    return;
  }
  const TrafficTrack& t = tracks[size_t(track)];
  const D3DCOLOR colour = kTypeColours[t.type];
  for (int p = 0; p < t.numPoints; ++p) {
    DebugSphere(t.points[size_t(p)], kPointSphere, colour, 2, 2);
    if (p + 1 < t.numPoints) DebugLine(t.points[size_t(p)], t.points[size_t(p + 1)], colour);
  }
  // The loop above joins neighbours only, so a looping track still needs the segment between its
  // last and first points.
  if (t.loop && t.numPoints > 1) DebugLine(t.points.front(), t.points.back(), colour);
}

void cNodesTraffic::DrawDebug() {
  // Any value but 0 draws all the tracks. 3 adds the spheres left by the last AnalizeTraffic run,
  // and 4 adds the grid if there is a valid one.
  if (gvShowTrafficAI.value != 0) {
    for (int t = 0; t < GetNumTracks(); ++t) DrawTrack(t);
    if (gvShowTrafficAI.value == 3)
      for (const ReportSphere& s : reportSpheres) DebugSphere(s.centre, s.radius, kFaultColour, 20, 20);
    if (gvShowTrafficAI.value == 4 && grid && grid->IsValid()) DrawGridLines(*grid);
  }
  if (gvShowNumTrafficAI.value != 0) DrawTrack(gvShowNumTrafficAI.value);
}

void cNodesTraffic::ReportFault(const TrafficTrack& t, int a, int b, const Vector3& at, int& faults) {
  Append(report, "TRACK: %d NODO: %d - TRACK: %d NODO: %d -> Point: %.3f %.3f %.3f\n", t.trackNumber, a,
         t.trackNumber, b, double(at.x * kMetresPerUnit), double(at.y * kMetresPerUnit),
         double(at.z * kMetresPerUnit));
  // The sphere has the track's own radius, so the debug view shows the space a ship sweep needed
  // at the fault.
  reportSpheres.push_back(ReportSphere{at, t.radius});
  ++faults;
}

// Writes text only: no sphere is stored and the fault count stays as it is, so overlaps alone
// still end in the verdict TRAFICO CORRECTO.
void cNodesTraffic::ReportOverlap(const TrafficTrack& t, int prev, int at, int next) {
  const int n = t.trackNumber;
  Append(report,
         "SEGMENTOS TRACK SUPERPUESTOS -> SEGMENTO 1: TRACK: %d NODO: %d - TRACK: %d NODO: %d -- SEGMENTO 2: "
         "TRACK: %d NODO: %d - TRACK: %d NODO: %d\n",
         n, prev, n, at, n, at, n, next);
}

// Sets the nodes up with false, tests every segment, writes the report and sets the nodes up again
// with true. The result tells whether the file was written and the last setup worked, not whether
// the tracks are free of faults.
bool cNodesTraffic::AnalizeTraffic(const char* levelFolder) {
  IniNodesTraffic(false);
  const std::string path = std::string(levelFolder ? levelFolder : ".") + "/AI/AnalisisTraffic.txt";
  reportSpheres.clear();
  report = "SEGMENTOS TRAFICO COLISIONANDO CON ESCENARIO\n\n";
  TrafficDummySource& source = TrafficDummySource::Current();
  Vector3 boxMin, boxMax;
  source.MapBox(boxMin, boxMax);
  const bool outdoor = gvIsMapOutDoor.value != 0;
  int faults = 0;
  for (const TrafficTrack& t : tracks) {
    // A track without a segment has nothing to test, and the accesses to p[1] and last - 1 below
    // rely on at least two points.
    if (t.numPoints < 2) continue;
    const std::vector<Vector3>& p = t.points;
    Vector3 contact;
    for (int n = 0; n + 1 < t.numPoints; ++n) {
      // Outdoors a sphere may not reach the top of the map box: with the top at 1000 and a radius
      // of 50, a point at height 950 is already a fault. The same segment can be counted again for
      // a contact below.
      if (outdoor && boxMax.y <= p[size_t(n)].y + t.radius) ReportFault(t, n, n + 1, p[size_t(n)], faults);
      if (source.SphereContact(p[size_t(n)], p[size_t(n + 1)], t.radius, contact))
        ReportFault(t, n, n + 1, contact, faults);
      if (n > 0 && Overlaps(p[size_t(n - 1)], p[size_t(n)], p[size_t(n + 1)])) ReportOverlap(t, n - 1, n, n + 1);
    }
    const int last = t.numPoints - 1;
    // The loop stops at the last segment's start, so the height of the final point is tested here.
    if (outdoor && boxMax.y <= p[size_t(last)].y + t.radius) ReportFault(t, last - 1, last, p[size_t(last)], faults);
    if (t.loop) {
      if (source.SphereContact(p.front(), p.back(), t.radius, contact)) ReportFault(t, 0, last, contact, faults);
      if (Overlaps(p.back(), p.front(), p[1])) ReportOverlap(t, last, 0, 1);
    }
  }
  if (faults > 0) {
    report += "\n\nTRAFICO ERRONEO\n";
    LogError("\n\nTRAFICO ERRONEO\n");
    Append(report, "NUM. PUNTOS TRAFICO ERRONEOS: %d\n", faults);
    LogError("NUM. PUNTOS TRAFICO ERRONEOS: %d\n", faults);
  } else {
    report += "\n\nTRAFICO CORRECTO\n";
    LogPrint("\n\nTRAFICO CORRECTO\n");
  }
  const std::vector<uint8_t> bytes(report.begin(), report.end());
  std::error_code ignored;
  // The error code form does not throw when a folder cannot be made. The result of the write below
  // decides whether the run succeeded.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const bool written = WriteFileReplacing(path.c_str(), bytes);
  if (!written) LogError("ERROR: Fichero AnalisisTraffic no abierto.\n");
  const bool rebuilt = IniNodesTraffic(true);
  return written && rebuilt;
}
