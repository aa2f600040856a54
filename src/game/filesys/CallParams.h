#pragma once

class cAbstractFile;
class cFileMem;

// The parameters of one native callback, read in their order from its
// memory stream (an int or float as 4 bytes, a text as a 32-bit length and
// its bytes). Scripts, action events and network peers may send any stream:
// a read past its end or a text longer than the buffer spoils the reader,
// every later read answers "" or 0, and Complete() logs the refusal once,
// naming the native. Numbers come as they were sent.
class CallParams {
public:
  CallParams(cAbstractFile* params, const char* native);

  void Name(char* name, int size);
  template <int N> void Name(char (&name)[N]) { Name(name, N); }
  int Int();
  float Float();
  // Whether the stream holds 4 more bytes (an optional last value).
  bool HasMore();
  // Whether every read found its value; false is logged for the native.
  bool Complete();
  // The same, silently.
  bool IsWhole() const { return !spoilt_; }
  const char* Native() const { return native_; }

private:
  // Bytes left in the stream, and a read of exactly `count` of them.
  int Left();
  bool Take(void* out, int count);

  cAbstractFile* params_;
  // The stream when it is a memory file: read in place.
  cFileMem* memory_;
  const char* native_;
  int failedText_ = 0; // the size of the text that spoilt the reader
  bool spoilt_ = false;
  bool reported_ = false;
};
