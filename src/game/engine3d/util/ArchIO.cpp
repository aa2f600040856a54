/*
 * Reads and writes binary values and named blocks over one ARCH_FILE stream. A block is a
 * four-byte id, a four-byte size and its contents; blocks being written wait on a linked stack
 * until their size can be filled in, while reading pushes nothing. An error stays set: later reads
 * and writes answer -1 without touching the stream, so a caller may run a sequence and test once.
 * mirar_int reads ahead into a small buffer, which leer empties first.
 */
#include "game/engine3d/util/ArchIO.h"

#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

// The first character lands in the lowest byte: "INI" gives 0x00494E49. Names that agree in their
// first four characters share an id.
unsigned idblq_a_dword(const char* name) {
  ENG_CHECK(name);
  unsigned id = 0;
  for (int i = 0; i < 4 && name[i]; ++i) id |= static_cast<unsigned>(static_cast<unsigned char>(name[i])) << (8 * i);
  return id;
}

CArchIO::CArchIO(const char* fileName, const char* mode) {
  ENG_CHECK(fileName);
  stream_ = arch_fopen(fileName, mode);
  if (!stream_) marcar_error();
}

CArchIO::CArchIO(ARCH_FILE* stream) : stream_(stream) {
  if (!stream_) marcar_error();
}

// Every block begun for writing must be ended before destruction, unless an error cut the work
// short.
CArchIO::~CArchIO() {
  ENG_CHECK(error || !blq);
  cerrar_todo();
}

// Resets the fields without closing the stream or freeing blocks, so call cerrar first if there
// are any.
void CArchIO::CArchIOClear() {
  error = false;
  errorCode = 0;
  stream_ = nullptr;
  blq = nullptr;
  peekedCount_ = 0;
}

// Takes the code from errno, so callers that find the fault themselves set errno just before.
int CArchIO::marcar_error() {
  error = true;
  errorCode = errno;
  return -1;
}

int CArchIO::cerrar_todo() {
  while (blq) {
    Block* b = blq;
    blq = b->next;
    MemFree(b);
  }
  if (stream_) {
    // A failed close does not overwrite an earlier error's code.
    if (arch_fclose(stream_) != 0 && !error) marcar_error();
    stream_ = nullptr;
  }
  peekedCount_ = 0;
  return 0;
}

int CArchIO::cerrar() { return cerrar_todo(); }

void CArchIO::push_bloque(const char* name, int position) {
  Block* b = static_cast<Block*>(MemAlloc(sizeof(Block)));
  b->id = idblq_a_dword(name);
  b->position = position;
  b->next = blq;
  blq = b;
}

// Blocks end in the reverse order of their beginning; a wrong name fails the check.
void CArchIO::pop_bloque(const char* name) {
  ENG_CHECK(blq);
  ENG_CHECK(blq->id == idblq_a_dword(name));
  Block* b = blq;
  blq = b->next;
  MemFree(b);
}

int CArchIO::escr_ini_bloque(const char* name) {
  if (error) return -1;
  if (escr_int(static_cast<int>(idblq_a_dword(name))) != 0) return -1;
  // This is where the size field stands, after the id; the 0 written next holds its place for
  // escr_fin_bloque.
  int position = arch_ftell(stream_);
  if (position == -1) return marcar_error();
  if (escr_int(0) != 0) return -1;
  push_bloque(name, position);
  return 0;
}

int CArchIO::escr_fin_bloque(const char* name) {
  if (error) return -1;
  ENG_CHECK(blq);
  int end = arch_ftell(stream_);
  if (end == -1 || arch_fseek(stream_, blq->position, SEEK_SET) != 0) return marcar_error();
  // The size leaves out its own four bytes. A block at 0 holding one int has its size field at 4
  // and ends at 12: 12 - 4 - 4 = 4.
  if (escr_int(end - blq->position - 4) != 0) return -1;
  if (arch_fseek(stream_, end, SEEK_SET) != 0) return marcar_error();
  pop_bloque(name);
  return 0;
}

int CArchIO::leer_ini_bloque(const char* name) {
  if (error) return -1;
  if (idMismatchFatal) {
    if (static_cast<unsigned>(lee_int()) != idblq_a_dword(name)) FatalError("CArchIO: block id mismatch: %s", name);
    lee_int();
    return 0;
  }
  int id = 0, size = 0;
  if (leer_int(&id) != 0 || leer_int(&size) != 0) return -1;
  if (static_cast<unsigned>(id) == idblq_a_dword(name)) return 0;
  CEngineLog::Error("ERROR: CArchIO: block id mismatch: %s", name);
  errno = kErrInvalidFormat;
  return marcar_error();
}

// Does not compare what was read with the block's size, so the reader must consume the contents
// exactly.
int CArchIO::leer_fin_bloque(const char*) { return error ? -1 : 0; }

// The stream is already past the peeked bytes: after mirar_int at 0 it stands at 4, and the answer
// is still 0.
int CArchIO::posicion() { return error ? -1 : arch_ftell(stream_) - peekedCount_; }

int CArchIO::restante() { return error ? -1 : arch_fsize(stream_) - arch_ftell(stream_) + peekedCount_; }

int CArchIO::escr(const void* bytes, int count) {
  if (error) return -1;
  if (count == 0) return 0;
  arch_fwrite(bytes, count, 1, stream_);
  return 0;
}

int CArchIO::leer(void* buffer, int count) {
  if (error) return -1;
  if (count == 0) return 0;
  // A damaged or truncated file is refused here instead of by a fatal short read.
  if (count < 0 || count > restante()) {
    errno = kErrInvalidFormat;
    return marcar_error();
  }
  unsigned char* out = static_cast<unsigned char*>(buffer);
  // With four bytes peeked, a read of 6 takes 4 here and 2 from the stream; a read of 2 moves the
  // other 2 to the front.
  const int fromPeek = count < peekedCount_ ? count : peekedCount_;
  if (fromPeek > 0) {
    std::memcpy(out, peeked_, static_cast<size_t>(fromPeek));
    std::memmove(peeked_, peeked_ + fromPeek, static_cast<size_t>(peekedCount_ - fromPeek));
    peekedCount_ -= fromPeek;
  }
  if (count > fromPeek) arch_fread(out + fromPeek, count - fromPeek, 1, stream_);
  return 0;
}

int CArchIO::escr_int(int value) {
  int32_t v = value;
  return escr(&v, sizeof v);
}

int CArchIO::leer_int(int* value) {
  int32_t v = 0;
  int r = leer(&v, sizeof v);
  if (r == 0) *value = v;
  return r;
}

int CArchIO::mirar_int(int* value) {
  if (error) return -1;
  if (peekedCount_ < 4) {
    // Only the gap is read, as a short leer may have left some peeked bytes.
    const int missing = 4 - peekedCount_;
    if (missing > arch_fsize(stream_) - arch_ftell(stream_)) {
      errno = kErrInvalidFormat;
      return marcar_error();
    }
    arch_fread(peeked_ + peekedCount_, missing, 1, stream_);
    peekedCount_ = 4;
  }
  int32_t v;
  std::memcpy(&v, peeked_, sizeof v);
  *value = v;
  return 0;
}

int CArchIO::lee_int() {
  int32_t dato = -1;
  ENG_CHECK(leer(&dato, sizeof(dato)) == 0);
  return dato;
}

bool CArchIO::lee_bool() { return lee_int() != 0; }

// The length counts the terminator, so null is stored as 0 and "" as 1.
int CArchIO::escr_cadena(const char* text) {
  int length = text ? static_cast<int>(std::strlen(text)) + 1 : 0;
  if (escr_int(length) != 0) return -1;
  return escr(text, length);
}

int CArchIO::leer_cadena(char* buffer, int size) {
  bool isNull = true;
  return leer_cadena_nula(buffer, size, &isNull);
}

int CArchIO::leer_cadena_nula(char* buffer, int size, bool* isNull) {
  *isNull = true;
  if (size > 0) buffer[0] = 0;
  int length = 0;
  if (leer_int(&length) != 0) return -1;
  if (length == 0) return 0;
  *isNull = false;
  // As unsigned, a negative length becomes huge and is refused too.
  if (static_cast<unsigned>(length) > static_cast<unsigned>(size)) {
    errno = kErrInvalidFormat;
    return marcar_error();
  }
  if (leer(buffer, length) != 0) {
    buffer[0] = 0;
    return -1;
  }
  // Ends the string even if the file's last byte is not zero.
  buffer[length - 1] = 0;
  return 0;
}
