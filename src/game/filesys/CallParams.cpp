/*
 * Reads the typed parameters of a native one after another and remembers the first failure instead
 * of stopping. Name and Int compare the bytes left with what they need before taking them, since a
 * memory file treats a read past its end as fatal. Float goes through Int, and the caller asks
 * Complete after its reads.
 */
#include "game/filesys/CallParams.h"

#include "game/filesys/FileMem.h"
#include "game/global/Log.h"

#include <cstdint>
#include <cstring>

CallParams::CallParams(cAbstractFile* params, const char* native)
    : params_(params), memory_(params ? params->AsMemory() : nullptr), native_(native) {}

// Inline in the reads below: a memory stream is read without a call per value.
[[gnu::always_inline]] inline int CallParams::Left() {
  if (memory_) return memory_->Size() - memory_->GetPos();
  return params_ ? params_->Size() - params_->GetPos() : 0;
}

[[gnu::always_inline]] inline bool CallParams::Take(void* out, int count) {
  return (memory_ ? memory_->Read(out, count) : params_->Read(out, count)) == count;
}

void CallParams::Name(char* name, int size) {
  name[0] = 0;
  int32_t length = -1;
  const int left = spoilt_ ? 0 : Left();
  // `left` was measured before the length was taken, hence the 4 subtracted: with 10 bytes left a
  // length of 6 fits and 7 spoils the reader. `length < size` keeps room for the terminator.
  if (left >= 4 && Take(&length, 4) && length >= 0 && length < size && left - 4 >= length) {
    Take(name, length);
    name[length] = 0;
    return;
  }
  // Only the failure that spoils the reader sets this, so Complete can tell a bad text from a
  // missing number.
  if (!spoilt_) failedText_ = size - 1;
  spoilt_ = true;
}

int CallParams::Int() {
  int32_t value = 0;
  if (spoilt_ || Left() < 4 || !Take(&value, 4)) {
    spoilt_ = true;
    return 0;
  }
  return value;
}

float CallParams::Float() {
  const int32_t bits = Int();
  // The four bytes are copied unchanged into the float, not converted from the integer's value.
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool CallParams::HasMore() { return Left() >= 4; }

bool CallParams::Complete() {
  if (!spoilt_) return true;
  if (!reported_ && failedText_ > 0)
    LogError("ERROR: %s: the parameters hold no text of at most %d bytes where one is due; call ignored\n", native_,
             failedText_);
  else if (!reported_)
    LogError("ERROR: %s: the parameters end before a number; call ignored\n", native_);
  reported_ = true;
  return false;
}
