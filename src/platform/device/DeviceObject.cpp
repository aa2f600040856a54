#include "platform/device/Device.h"

unsigned long DeviceObject::Release() {
  unsigned long left = --refs_;
  if (left == 0) delete this;
  return left;
}
