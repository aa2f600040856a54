#include "game/filesys/CallParams.h"

#include "game/filesys/AbstractFile.h"
#include "game/global/Log.h"

#include <cstdint>
#include <cstring>

void CallParams::Name(char* name, int size) {
  name[0] = 0;
  int32_t length = -1;
  if (!spoilt_ && params_ && params_->Size() - params_->GetPos() >= 4 && params_->Read(&length, 4) == 4 &&
      length >= 0 && length < size && params_->Size() - params_->GetPos() >= length) {
    params_->Read(name, length);
    name[length] = 0;
    return;
  }
  if (!spoilt_) failedText_ = size - 1;
  spoilt_ = true;
}

int CallParams::Int() {
  int32_t value = 0;
  if (spoilt_ || !HasMore() || params_->Read(&value, 4) != 4) {
    spoilt_ = true;
    return 0;
  }
  return value;
}

float CallParams::Float() {
  const int32_t bits = Int();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool CallParams::HasMore() { return params_ && params_->Size() - params_->GetPos() >= 4; }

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
