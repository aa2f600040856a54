/*
 * Gathers log text through the debug output hook into one static list that each new capture
 * empties. Captures must not overlap, since they share that list and ending one removes the hook.
 */
#pragma once
#include "game/global/GVarsCore.h"
#include "game/global/Log.h"

#include <string>
#include <vector>

// Collects every text the game log accepts (with its colour) while alive.
class LogCapture {
public:
  struct Line {
    std::string text;
    unsigned color;
  };
  explicit LogCapture(int debugLevel = 3) : savedLevel_(gvDebug.value) {
    gvDebug = debugLevel;
    Lines().clear();
    SetDebugOutputHook([](const char* text, unsigned color) { Lines().push_back({text, color}); });
  }
  ~LogCapture() {
    SetDebugOutputHook(nullptr);
    gvDebug = savedLevel_;
  }
  static std::vector<Line>& Lines() {
    static std::vector<Line> lines;
    return lines;
  }
  // Texts are joined without separators, so Contains can match a phrase logged in pieces.
  std::string All() const {
    std::string all;
    for (const Line& l : Lines()) all += l.text;
    return all;
  }
  bool Contains(const std::string& part) const { return All().find(part) != std::string::npos; }

private:
  int savedLevel_;
};
