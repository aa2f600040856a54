/*
 * Reads the parts of engine blocks with checks on ids, sizes and counts, and turns a failed check
 * into one recorded fault. The basic readers return false once the file is in its error state, so
 * calls can be chained and the result tested once. The fault is a single global shared by all
 * files, so block_read_clear belongs before a new read, and block_read_fault or block_read_stop
 * after a failed one.
 */
#include "game/engine3d/util/BlockRead.h"

#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/Check.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstdint>

// Block files store integers and floats little-endian; the readers copy them
// as they are.
static_assert(std::endian::native == std::endian::little);

namespace {

BlockReadFault gFault;
bool gHasFault = false;

bool Record(CArchIO* f, BlockFaultKind kind, const char* text, const char* source, int line) {
  gFault.kind = kind;
  str_copy_bounded(gFault.text, text, sizeof gFault.text);
  gFault.source = source;
  gFault.line = line;
  gHasFault = true;
  CEngineLog::Error("ERROR: Damaged block: %s", gFault.text);
  if (!f->error) {
    errno = kErrInvalidFormat;
    f->marcar_error();
  }
  return false;
}

// A read the file could not give: the engine check of its integer reader.
bool ShortRead(CArchIO* f, int line) {
  return Record(f, kBlockEngineCheck, "leer( &dato, sizeof(dato) ) == 0", __FILE__, line);
}

} // namespace

bool block_read_fail(CArchIO* f, BlockFaultKind kind, const char* text, const char* source, int line) {
  // Both conditions are needed: a fault left by another file does not hide the first failure of
  // this one, and a file that failed with nothing recorded still gets a fault.
  if (f->error && gHasFault) return false; // the first failure stands
  return Record(f, kind, text, source, line);
}

const BlockReadFault* block_read_fault() { return gHasFault ? &gFault : nullptr; }

void block_read_clear() { gHasFault = false; }

void block_read_stop() {
  // Nothing is recorded when a reader finds the file already in its error state, for instance
  // after a failed open.
  if (!gHasFault) FatalError("CArchIO: read error");
  switch (gFault.kind) {
  case kBlockFatalCheck: CheckFailed(gFault.text, gFault.source, __TIMESTAMP__, gFault.line); break;
  case kBlockEngineCheck: eng_assert_fail(gFault.text, gFault.source, gFault.line);
  case kBlockFatalError: FatalError("%s", gFault.text); break;
  }
  std::exit(-1); // the reports above end the program unless a debugger takes over
}

bool blk_begin(CArchIO* f, const char* id, int* end) {
  int stored = 0, size = 0;
  if (!blk_int(f, &stored)) return false;
  if (static_cast<unsigned>(stored) != idblq_a_dword(id)) {
    char text[64];
    bprintf(text, sizeof text, "CArchIO: block id mismatch: %s", id);
    return block_read_fail(f, kBlockFatalError, text, __FILE__, __LINE__);
  }
  if (!blk_int(f, &size)) return false;
  // The size counts only what follows the id and size just read: with 100 bytes left, 100 passes
  // and 101 fails. This also keeps the end position within the file.
  if (size < 0 || size > f->restante()) {
    char text[64];
    bprintf(text, sizeof text, "CArchIO: block size mismatch: %s", id);
    return block_read_fail(f, kBlockFatalError, text, __FILE__, __LINE__);
  }
  *end = f->posicion() + size;
  return true;
}

bool blk_end(CArchIO* f, const char* id, int end) {
  if (f->error) return false;
  if (f->posicion() != end) {
    char text[64];
    bprintf(text, sizeof text, "CArchIO: block size mismatch: %s", id);
    return block_read_fail(f, kBlockFatalError, text, __FILE__, __LINE__);
  }
  return f->leer_fin_bloque(id) == 0;
}

bool blk_int(CArchIO* f, int* out) {
  if (f->error) return false;
  int32_t v = 0;
  if (f->leer(&v, sizeof v) != 0) return ShortRead(f, __LINE__);
  *out = v;
  return true;
}

bool blk_bytes(CArchIO* f, void* out, int count) {
  if (f->error) return false;
  if (count < 0 || f->leer(out, count) != 0) return ShortRead(f, __LINE__);
  return true;
}

bool blk_floats(CArchIO* f, float* out, int count) {
  // The limit keeps count * 4 within an int: 536870911 gives 2147483644, one more would overflow.
  return count >= 0 && count <= INT32_MAX / 4 ? blk_bytes(f, out, count * 4) : ShortRead(f, __LINE__);
}

bool blk_string(CArchIO* f, char* buffer, int size, bool* isNull) {
  int length = 0;
  if (!blk_int(f, &length)) return false;
  if (isNull) *isNull = length == 0;
  buffer[0] = 0;
  if (length == 0) return true;
  BLOCK_ENG_CHECK(f, length > 0 && length <= size, "(unsigned int)tam <= nbytes");
  if (!blk_bytes(f, buffer, length)) return false;
  // The last byte is set rather than relied on: "abc" is stored with length 4, so byte 3 becomes
  // zero whatever the file held.
  buffer[length - 1] = 0;
  return true;
}

bool blk_table(CArchIO* f, int elementSize, int* count, const char* sizeCheck) {
  int size = 0;
  if (!blk_int(f, count) || !blk_int(f, &size)) return false;
  BLOCK_CHECK(f, size == elementSize, sizeCheck);
  // The product is taken in 64 bits, as 1073741824 elements of 8 bytes would wrap to 0 in 32.
  if (*count < 0 || static_cast<int64_t>(*count) * elementSize > f->restante()) return ShortRead(f, __LINE__);
  return true;
}

bool blk_ini(CArchIO* f, CArchINI** ini) {
  int present = 0, id = 0;
  if (!blk_int(f, &present)) return false;
  if (present == 0) return true;
  // The id is only peeked at, so LoadBlock still finds the whole block. The caller gets the object
  // in ini even when loading it fails, and a presence flag of 0 leaves ini untouched.
  if (f->mirar_int(&id) != 0) return ShortRead(f, __LINE__);
  if (static_cast<unsigned>(id) != idblq_a_dword("INI"))
    return block_read_fail(f, kBlockFatalError, "CArchIO: block id mismatch: INI", __FILE__, __LINE__);
  *ini = new CArchINI();
  if ((*ini)->LoadBlock(f)) return true;
  return block_read_fail(f, kBlockFatalError, "CArchIO: damaged block: INI", __FILE__, __LINE__);
}
