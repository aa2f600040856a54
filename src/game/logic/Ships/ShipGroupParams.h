#pragma once

class cAbstractFile;

// The two names a ship group's damage or death handler is called with: the
// damaged (or dead) ship first, the attacker (or killer) second, each a
// 32-bit length and its bytes. Read bounded: a name of kNameSize bytes or
// more, a negative length or a stream that ends early answers false (logged)
// and the handler does nothing. What follows the names (the damage amount)
// is left unread.
struct ShipGroupNames {
  static constexpr int kNameSize = 128;
  char first[kNameSize] = "";
  char second[kNameSize] = "";
};

bool ReadShipGroupNames(cAbstractFile* params, const char* handler, ShipGroupNames& out);
