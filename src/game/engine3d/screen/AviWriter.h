#pragma once

// An uncompressed RIFF AVI file of one video stream: 24-bit bottom-up
// frames, each a key frame, with the index that players need. Written by way
// of a temporary file that becomes the named file when the recording closes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AtomicFileWriter;

class AviWriter {
public:
  AviWriter();
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Starts the file; false when it cannot be created.
  bool Open(const char* path, int width, int height, int framesPerSecond);
  // One frame of width x height 24-bit pixels, rows bottom first; false when
  // the size does not match or the file is full or cannot be written.
  bool WriteFrame(const uint8_t* pixels, size_t size);
  // Completes the headers and the index; false when that failed.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }
  int Frames() const { return int(index_.size()); }
  size_t FrameBytes() const;
  const std::string& Path() const { return path_; }

private:
  bool Fail();

  std::unique_ptr<AtomicFileWriter> file_;
  std::string path_;
  int width_ = 0, height_ = 0;
  long moviStart_ = 0;
  std::vector<uint32_t> index_; // offset of each frame chunk from "movi"
  bool failed_ = false;
};
