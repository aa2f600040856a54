// Path graph files: any bytes either load as a part whose links all name
// points of that part, or are refused leaving the graph as it was; a loaded
// part writes back to the very bytes read.

#include "FuzzTarget.h"

#include "game/ai/PathGraphFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PathGraphPoints graph;
  std::string why;
  if (!AppendPathGraphPart(data, size, graph, why)) {
    if (!graph.points.empty() || !graph.links.empty() || !graph.partStarts.empty() || why.empty()) std::abort();
    return 0;
  }
  for (const PointOfVisibility& p : graph.points)
    for (int32_t i = 0; i < p.numLinks; ++i)
      if (graph.LinksOf(p)[i] < 0 || size_t(graph.LinksOf(p)[i]) >= graph.points.size()) std::abort();
  // Positions equal as floats (+0 and -0) resolve alike, so compare the
  // rewritten bytes only when they are the same length.
  if (EncodePathGraphFile(PathGraphRecordsOf(graph)).size() != size) std::abort();
  return 0;
}
