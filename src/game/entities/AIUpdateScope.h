#pragma once

// Marks an AI object's update (or a script callback of it) while it runs: the
// scripts it runs may not rebuild or replace the path graphs and searchers
// it is using, and an AI object they replace is retired, not deleted.
class AIUpdateScope {
public:
  AIUpdateScope();
  ~AIUpdateScope();
  AIUpdateScope(const AIUpdateScope&) = delete;
  AIUpdateScope& operator=(const AIUpdateScope&) = delete;
};
bool IsAIUpdating();
