/*
 * Holds two process-wide buffers, each built on first use and then reused.
 */
#include "game/net/NetScratch.h"

#include "game/global/StaticBuffer.h"

CStaticBuffer& NetScratch() {
  static CStaticBuffer buffer;
  return buffer;
}

std::vector<unsigned char>& NetReceiveCopy() {
  static std::vector<unsigned char> copy;
  return copy;
}
