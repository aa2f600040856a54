#pragma once
// Rounds of a measurement spread over the processors the benchmark may run
// on. On a shared virtual machine a processor can be slowed for seconds at a
// time by work outside the machine (most likely a neighbour on the same
// physical core; no load inside the machine brings it on): code of many small
// calls and branches then runs up to twice as slow, an even update a quarter
// slower, plain arithmetic not at all, and every round of a process that
// stays on that processor lands in the slow spell. With each round on the next processor, the least of the rounds comes
// from one that is not disturbed, as the least of rounds spread over a longer
// time would. Each round does the same work wherever it runs.
#include <sched.h>

class CoreRounds {
public:
  CoreRounds() {
    if (sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) return;
    known_ = true;
    for (int cpu = 0; cpu < CPU_SETSIZE && count_ < kMaxCpus; ++cpu)
      if (CPU_ISSET(cpu, &allowed_)) cpus_[count_++] = cpu;
  }
  ~CoreRounds() {
    if (known_) sched_setaffinity(0, sizeof allowed_, &allowed_);
  }
  CoreRounds(const CoreRounds&) = delete;
  CoreRounds& operator=(const CoreRounds&) = delete;

  // Moves the calling thread to the processor of round `round` (a process
  // held to one processor stays there).
  void Enter(int round) {
    if (count_ < 2) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus_[round % count_], &one);
    sched_setaffinity(0, sizeof one, &one);
  }

private:
  static constexpr int kMaxCpus = 256;
  cpu_set_t allowed_;
  bool known_ = false;
  int cpus_[kMaxCpus];
  int count_ = 0;
};
