#pragma once
#include <vector>

class CStaticBuffer;

// The process-wide buffer every datagram is built and received in.
CStaticBuffer& NetScratch();
// A received datagram, copied out of the scratch buffer while it is handled.
std::vector<unsigned char>& NetReceiveCopy();
