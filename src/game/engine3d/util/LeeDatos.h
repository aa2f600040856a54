#pragma once
#include <vector>

// The line reader of the engine's data files: a stack of open files, text
// lines with "#" comments, labels, quoted strings and integers, or raw bytes.
// Each pushed file is read whole into memory, so a reader never goes past
// its end: running out of input is reported like any other bad input.
//
// Bad input is reported by throwing a LeeDatosError that carries the text
// the engine error reporter gets (severity 1 for the engine's own files);
// callers decide whether it ends the program (lee_datos_report) or is only
// logged.

struct LeeDatosError {
  int code;        // error code of the engine error reporter
  char text[256];  // the report, without the code's name
};

[[noreturn]] void lee_datos_throw(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Reports a caught error as the engine does for its own files (severity 1).
void lee_datos_report(const LeeDatosError& e);

constexpr int kLeeDatosLine = 1024;

class LeeDatos {
public:
  LeeDatos() = default;
  ~LeeDatos();
  LeeDatos(const LeeDatos&) = delete;
  LeeDatos& operator=(const LeeDatos&) = delete;

  // Pushes the file folder + name (folder may be null) with an empty line;
  // a file that cannot be opened is an error (its error number as code).
  void Push(const char* folder, const char* name, bool binary);
  // The same for bytes already in memory (copied), named `name` in messages.
  void PushBytes(const char* name, const void* bytes, int size, bool binary);
  // Drops the top file and gives the caller's cursor back; 0.
  int Pop();
  bool Empty() const { return stack_.empty(); }
  // Whether messages give the top file's byte offset or its line number.
  void SetBinary(bool binary) { Top().binary = binary; }

  // 0 with the next line that has content, or -1 at the end of the file.
  int NextLine();
  // The next line must start with `label` followed by a blank or its end;
  // the cursor is left on the value.
  void Expect(const char* label);
  [[noreturn]] void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void ReadQuoted(const char* label, char* dest, int size);
  void ReadRest(const char* label, char* dest, int size);
  // Expect, then a decimal integer at the cursor (the cursor stays).
  void ReadInt(const char* label, int* dest);
  int ReadByte();
  void ReadBytes(void* dest, int count);
  // Bytes left in the top file after the current position.
  int Remaining() const;

  // The file name and the number of the line last read (the byte offset for
  // a binary file), for messages.
  const char* Name() const;
  int Where() const;

  const char* cad = empty_; // the cursor into the current line

private:
  struct Entry {
    char name[260];
    std::vector<char> data;
    int pos = 0;
    int lineNumber = 0; // of the line last read
    int newlines = 0;   // line ends read so far
    bool binary = false;
    char line[kLeeDatosLine] = "";
    const char* savedCursor = nullptr;
  };
  Entry& PushEntry(const char* name, bool binary);
  Entry& Top();
  const Entry& Top() const;
  // One line piece as fgets gives it (at most 1023 bytes); false at the end.
  bool ReadPiece(Entry& e);

  std::vector<Entry*> stack_;
  static char empty_[1];
};
