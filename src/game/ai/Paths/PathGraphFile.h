#pragma once
#include "game/global/Maths3D.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A point of visibility as loaded: its position and its links, given as
// indices into the graph's point array (a range of `PathGraphPoints::links`).
struct PointOfVisibility {
  Vector3 position;
  int32_t numLinks;
  int32_t firstLink;
};

// A loaded graph: the points of every part file one after the other, the
// links of all points in one array, and where each part starts.
struct PathGraphPoints {
  static constexpr int kMaxParts = 20;
  std::vector<PointOfVisibility> points;
  std::vector<int32_t> links;
  std::vector<int32_t> partStarts;

  void Clear();
  const int32_t* LinksOf(const PointOfVisibility& p) const { return links.data() + p.firstLink; }
};

// Appends one part file's bytes (count, positions, link blocks; little
// endian) as a new part. Every count is checked against the bytes left and
// every link must name a position of the same part (the first point at that
// position); the bytes must end with the last link block. On failure nothing
// is appended and `error` says why.
bool AppendPathGraphPart(const uint8_t* data, size_t size, PathGraphPoints& graph, std::string& error);

// A point and the positions it links to, as a build writes them.
struct PathGraphRecord {
  Vector3 position;
  std::vector<Vector3> links;
};

// The bytes of a path file for these records, in the given order.
std::vector<uint8_t> EncodePathGraphFile(const std::vector<PathGraphRecord>& records);
// The bytes of the build's information file: the node spacing and the
// generation box (36 bytes).
std::vector<uint8_t> EncodeGraphInfoFile(const Vector3& spacing, const Vector3& boxMin, const Vector3& boxMax);
// The records of a loaded single-part graph, for writing it back.
std::vector<PathGraphRecord> PathGraphRecordsOf(const PathGraphPoints& graph);

// Writes the bytes to `path` through a temporary file and a rename, so an
// existing file survives a failed write.
bool WriteFileReplacing(const char* path, const std::vector<uint8_t>& bytes);
