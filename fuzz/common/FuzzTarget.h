#pragma once
// What every fuzz target of this folder defines, and the few helpers they
// share. A target is one LLVMFuzzerTestOneInput; it is built either with
// libFuzzer (clang, -DOLVEX_FUZZ=ON) or with CorpusRunner.cpp, which feeds it
// the files of its seed folder under the normal build.

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// Makes a private temporary folder the working folder while it lives and
// goes back afterwards. The folder is made on first use and removed when the
// program ends; readers that take names relative to the game root find their
// files there, and nothing is written anywhere else. The previous working
// folder is restored on leaving, so libFuzzer's own files land where it was
// started.
class FuzzWorkFolder {
public:
  FuzzWorkFolder();
  ~FuzzWorkFolder();
  FuzzWorkFolder(const FuzzWorkFolder&) = delete;
  FuzzWorkFolder& operator=(const FuzzWorkFolder&) = delete;

private:
  int previous_;
};

// Writes the bytes to a file of the working folder (creating its folders).
void WriteFuzzFile(const char* name, const uint8_t* data, size_t size);
void WriteFuzzFile(const char* name, const std::string& text);

// Sets up the headless environment (no display, no sound card) once.
void UseHeadlessEnvironment();
