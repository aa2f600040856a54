#pragma once

class CArchINI;
class CArchIO;

// Engine blocks read without trusting the file. Every count and size is
// checked against what the file still holds before anything is read or
// allocated; a block's recorded size must match what its reader took. The
// first failed check of a read is kept with the text the engine stops on for
// its own files, logged, and puts the file in its error state; the reader
// answers false at once. The caller then either stops the program with that
// check (block_read_stop) or throws away what was read.

enum BlockFaultKind {
  kBlockFatalCheck,  // CheckFailed with the expression
  kBlockEngineCheck, // eng_assert_fail with the expression
  kBlockFatalError,  // FatalError with the text
};

struct BlockReadFault {
  BlockFaultKind kind;
  char text[160];
  const char* source;
  int line;
};

// Records the failure unless one was recorded since block_read_clear and the
// file already failed, and answers false.
bool block_read_fail(CArchIO* f, BlockFaultKind kind, const char* text, const char* source, int line);
// The failure recorded since the last block_read_clear, or null.
const BlockReadFault* block_read_fault();
void block_read_clear();
// Ends the program with the recorded failure, as the engine does when its
// own files are damaged.
[[noreturn]] void block_read_stop();

#define BLOCK_FAIL_IF_NOT(f, kind, cond, text)                                                                         \
  do {                                                                                                                 \
    if (!(cond)) return block_read_fail((f), (kind), (text), __FILE__, __LINE__);                                     \
  } while (0)
#define BLOCK_CHECK(f, cond, text) BLOCK_FAIL_IF_NOT(f, kBlockFatalCheck, cond, text)
#define BLOCK_ENG_CHECK(f, cond, text) BLOCK_FAIL_IF_NOT(f, kBlockEngineCheck, cond, text)

// Opens a block: its id must be `id`, its size must fit the file. `end` gets
// the position where the block ends.
bool blk_begin(CArchIO* f, const char* id, int* end);
// Closes a block that had to end at `end`.
bool blk_end(CArchIO* f, const char* id, int end);
bool blk_int(CArchIO* f, int* out);
bool blk_bytes(CArchIO* f, void* out, int count);
bool blk_floats(CArchIO* f, float* out, int count);
// A string of the block file's form; its length (terminator counted) must
// fit `size`. A stored "no string" reads as empty; `isNull` tells them apart.
bool blk_string(CArchIO* f, char* buffer, int size, bool* isNull = nullptr);
// A table header: an element count and an element size that must be
// `elementSize` (else the fatal check `sizeCheck`), the count's elements
// still in the file. The elements are not read.
bool blk_table(CArchIO* f, int elementSize, int* count, const char* sizeCheck);
// The presence flag and, when set, an "INI" block into a new object.
bool blk_ini(CArchIO* f, CArchINI** ini);
