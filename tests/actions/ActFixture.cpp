#include "actions/ActFixture.h"

#include <cstdio>

namespace {

std::vector<std::string> g_fired;

NativeCallback g_recordEvent("TestActEvent", [](cAbstractFile* params) {
  char entity[128], event[128];
  float time = 0;
  params->ReadString(entity, sizeof entity);
  params->ReadString(event, sizeof event);
  params->Read(&time, 4);
  char line[300];
  std::snprintf(line, sizeof line, "%s:%s@%.2f", entity, event, time);
  g_fired.push_back(line);
});

} // namespace

std::vector<std::string>& FiredEvents() { return g_fired; }
