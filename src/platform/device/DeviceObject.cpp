/*
 * Keeps two counts on each object, references and device bindings; the call that brings the second
 * to zero deletes it.
 */
#include "platform/device/Device.h"

unsigned long DeviceObject::AddRef() {
  if (refs_++ == 0) CountedRefsBack();
  return refs_;
}

unsigned long DeviceObject::Release() {
  unsigned long left = --refs_;
  if (left == 0) {
    if (bindings_ == 0)
      delete this;
    else
      CountedRefsGone();
  }
  return left;
}

void DeviceObject::ReleaseBindingRef() {
  if (--bindings_ == 0 && refs_ == 0) delete this;
}
