/*
 * Swaps in an error handler that stores each report in a function-local static list, since a
 * lambda without captures has no instance to write to. The constructor empties that list, so
 * reports stay readable after destruction until the next capture.
 */
#pragma once
#include "game/engine3d/util/ErrorReporter.h"

#include <string>
#include <vector>

// Keeps the engine error reporter's texts (and severities) instead of showing
// them, while alive.
class ReportCapture {
public:
  struct Report {
    std::string text;
    int severity;
  };
  ReportCapture() : previous_(get_error_handler()) {
    Reports().clear();
    set_error_handler([](const char* text, int severity) {
      Reports().push_back({text, severity});
      return 0;
    });
  }
  ~ReportCapture() { set_error_handler(previous_); }
  static std::vector<Report>& Reports() {
    static std::vector<Report> reports;
    return reports;
  }
  static bool Has(const std::string& text) {
    for (const Report& r : Reports())
      if (r.text == text) return true;
    return false;
  }

private:
  ErrorHandler previous_;
};
