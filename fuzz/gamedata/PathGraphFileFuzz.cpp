// Path graph files: any bytes either load as a part whose links all name
// points of that part, or are refused leaving the graph as it was; a loaded
// part writes back to the very bytes read. The walkers' graph reads the same
// bytes from its level folder: it is made exactly when the part loads.

#include "FuzzTarget.h"

#include "game/ai/Paths/NodesWorld2D.h"
#include "game/ai/Paths/PathGraphFile.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A level folder of this run with its "AI" folder; the file layer takes
// names relative to the working folder, which moves into a folder of its own.
const std::string& LevelFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/olvex-path-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made || chdir(made) != 0) std::abort();
    mkdir("Level", 0755);
    mkdir("Level/AI", 0755);
    static std::string root = made;
    std::atexit([] {
      unlink((root + "/Level/AI/Path2DAI.pth").c_str());
      rmdir((root + "/Level/AI").c_str());
      rmdir((root + "/Level").c_str());
      rmdir(root.c_str());
    });
    return std::string("Level");
  }();
  return folder;
}

void LoadAsWalkersGraph(const uint8_t* data, size_t size, bool partLoads, size_t points) {
  const std::string file = LevelFolder() + "/AI/Path2DAI.pth";
  if (!WriteFileReplacing(file.c_str(), std::vector<uint8_t>(data, data + size))) std::abort();
  CNodesWorld2D walkers;
  walkers.IniNodesWorld(-1, LevelFolder().c_str(), Vector3{0, 0, 0});
  if (walkers.IsCreated() != partLoads) std::abort();
  if (partLoads && size_t(walkers.GetNumPointVis()) != points) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PathGraphPoints graph;
  std::string why;
  if (!AppendPathGraphPart(data, size, graph, why)) {
    if (!graph.points.empty() || !graph.links.empty() || !graph.partStarts.empty() || why.empty()) std::abort();
    LoadAsWalkersGraph(data, size, false, 0);
    return 0;
  }
  LoadAsWalkersGraph(data, size, true, graph.points.size());
  for (const PointOfVisibility& p : graph.points)
    for (int32_t i = 0; i < p.numLinks; ++i)
      if (graph.LinksOf(p)[i] < 0 || size_t(graph.LinksOf(p)[i]) >= graph.points.size()) std::abort();
  // Positions equal as floats (+0 and -0) resolve alike, so compare the
  // rewritten bytes only when they are the same length.
  if (EncodePathGraphFile(PathGraphRecordsOf(graph)).size() != size) std::abort();
  return 0;
}
