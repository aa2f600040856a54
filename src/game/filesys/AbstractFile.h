#pragma once

// Open modes are bits: 1 read, 2 write, 4 start empty.
constexpr int FILE_MODE_READ = 1;
constexpr int FILE_MODE_WRITE = 2;
constexpr int FILE_MODE_CREATE = 4;

class cFileMem;

// The one file interface of the game: disk files, memory buffers and packed
// entries all read and write through it, including the two length-prefixed
// string forms (a length, then exactly that many bytes, no terminator).
class cAbstractFile {
public:
  cAbstractFile() = default;
  cAbstractFile(const cAbstractFile&) = delete;
  cAbstractFile& operator=(const cAbstractFile&) = delete;

  virtual bool Open(const char* name, int mode);
  virtual bool Exist(const char* name) = 0;
  virtual bool Close();
  virtual int Read(void* buffer, int size) = 0;
  virtual int Write(const void* buffer, int size) = 0;
  // Absolute position from the start; -1 on failure.
  virtual int Seek(int position) = 0;
  virtual int GetPos() = 0;
  virtual int Size() = 0;
  virtual ~cAbstractFile();
  // The memory file this is, for readers that read one in place without a
  // virtual call per value; null for the other kinds.
  virtual cFileMem* AsMemory() { return nullptr; }

  const char* GetFileName() const { return FileName; }
  int GetMode() const { return mode; }

  // One length byte, then the characters (texts shorter than 256).
  int WriteShortString(const char* text);
  int ReadShortString(char* buffer, int size);
  // A 32-bit little-endian length, then the characters.
  int WriteString(const char* text);
  int ReadString(char* buffer, int size);

protected:
  char* FileName = nullptr;
  int mode = 0;
};
