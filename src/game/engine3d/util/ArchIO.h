#pragma once

struct ARCH_FILE;

// Packs the first four characters of a block name into 32 bits, the first
// character in the lowest byte ("INI" -> 'I','N','I',0).
unsigned idblq_a_dword(const char* name);

// The engine's file of nested blocks: each block is a four-character id and a
// 32-bit size (patched when the block ends) followed by its content. Integers
// are little-endian; a string is its length counting the terminator, then the
// bytes (null: length 0). The first failure sets `error` for good; every later
// operation then answers -1 without touching the file. A short or damaged
// file, or a string longer than the reader's buffer, sets the error state
// (code 50, invalid file format).
class CArchIO {
public:
  CArchIO(const char* fileName, const char* mode); // "rb" or "wb"
  // Takes over a stream opened by the caller; null gives the error state
  // with the current errno.
  explicit CArchIO(ARCH_FILE* stream);
  ~CArchIO();
  CArchIO(const CArchIO&) = delete;
  CArchIO& operator=(const CArchIO&) = delete;

  void CArchIOClear();
  int cerrar();
  int cerrar_todo();
  int marcar_error();

  int escr_ini_bloque(const char* name);
  int escr_fin_bloque(const char* name);
  int leer_ini_bloque(const char* name);
  int leer_fin_bloque(const char* name);

  int escr(const void* bytes, int count);
  int leer(void* buffer, int count);
  int escr_int(int value);
  int leer_int(int* value);
  // The next integer without moving past it: the bytes are read and kept for
  // the next read, so that peeking needs no seek (packed files cannot seek).
  int mirar_int(int* value);
  int lee_int();
  bool lee_bool();
  int escr_cadena(const char* text);
  int leer_cadena(char* buffer, int size);
  int leer_cadena_nula(char* buffer, int size, bool* isNull);

  // Position in the file, and bytes from there to the end (reading); -1 in
  // the error state.
  int posicion();
  int restante();

  void push_bloque(const char* name, int position);
  void pop_bloque(const char* name);

  bool error = false;
  int errorCode = 0;
  // A block id other than the one asked for ends the program, as it must for
  // the engine's own files; a reader that checks outside files clears this
  // to get the logged error and the error state instead.
  bool idMismatchFatal = true;

private:
  struct Block {
    unsigned id;
    int position;
    Block* next;
  };
  ARCH_FILE* stream_ = nullptr;
  Block* blq = nullptr;
  // Bytes read ahead by mirar_int, handed out before the stream's next bytes.
  unsigned char peeked_[4] = {};
  int peekedCount_ = 0;
};
