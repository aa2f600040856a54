#pragma once
#include <vector>

// A call the world makes later; the scripting layer supplies the kind that
// holds a script callable and its arguments. Deleting it releases them.
class ScheduledCall {
public:
  virtual ~ScheduledCall() = default;
  virtual void Run() = 0;
};

// Calls waiting for a world time, kept in time order (equal times in the
// order added). The list owns its calls.
class ScheduledFunctions {
public:
  static constexpr int kMaxNameLength = 127;

  ScheduledFunctions() = default;
  ScheduledFunctions(const ScheduledFunctions&) = delete;
  ScheduledFunctions& operator=(const ScheduledFunctions&) = delete;
  ~ScheduledFunctions() { Clear(); }

  void Add(float time, ScheduledCall* call, const char* name);
  // Removes every entry of that name that is not running now.
  void DeleteByName(const char* name);
  // Runs, earliest first, the entries that were waiting when the call began
  // and whose time lies before `now`; each is removed once it has run.
  void RunDue(float now);
  // Drops every entry (and so every reference it holds).
  void Clear();
  int Count() const { return static_cast<int>(entries_.size()); }

private:
  struct Entry {
    float time;
    unsigned serial;
    bool running;
    char name[kMaxNameLength + 1];
    ScheduledCall* call;
  };
  std::vector<Entry> entries_;
  unsigned nextSerial_ = 0;
};
