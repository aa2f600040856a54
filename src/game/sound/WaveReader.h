#pragma once
#include <cstdint>

class cAbstractFile;

// What a sample file's header says.
struct WaveInfo {
  int32_t rate;
  int32_t channels;
  bool sixteenBit;
  int32_t frames;
};

// Reads a RIFF/WAVE header: "RIFF", its size, "WAVE", a "fmt " chunk of at
// least 16 bytes describing 8- or 16-bit PCM, and right after it the "data"
// chunk, whose size must be a whole number of blocks. 0 with the file at the
// first sample byte, else -1. Any other chunk makes the file invalid. Reads
// never go past the end of the file.
int ReadWaveHeader(cAbstractFile* file, WaveInfo* info);

// Bytes of samples the header describes, in the buffer's layout.
int64_t WaveDataBytes(const WaveInfo& info);
