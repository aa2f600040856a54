/*
 * Checks the reading of sample files at two levels. ReadWaveHeader is run alone on files held in
 * memory, where it returns 0 and fills a WaveInfo or returns -1. Then whole files are loaded from
 * disk through SoundSys, and the log tells at which stage each bad one was refused. Most of the
 * bytes come from MakeWav, whose WavSpec lets a case bend a single field of an otherwise good
 * file.
 */
#include "game/filesys/FileMem.h"
#include "game/sound/WaveReader.h"
#include "sound/SoundFixture.h"

#include <filesystem>
#include <string>

namespace {

// The header's verdict on a whole file held in memory.
int ReadHeader(std::string bytes, WaveInfo* info) {
  // The string is taken by value so that there is a writable buffer, which lives as long as the
  // file object that uses it.
  cFileMem f(bytes.data(), static_cast<int>(bytes.size()), false);
  f.Open("", FILE_MODE_READ);
  return ReadWaveHeader(&f, info);
}

TEST(WaveReader, AcceptsPcmHeadersAndStopsAtTheFirstSample) {
  // Every case has 12 bytes of samples, so the frames are 12 divided by the block size: 16-bit
  // stereo has blocks of 4 and gives 3, 8-bit mono gives 12.
  struct Case {
    WavSpec spec;
    int channels, frames;
    bool sixteen;
  } cases[] = {
      {{1, 16, 22050}, 1, 6, true},
      {{2, 16, 44100}, 2, 3, true},
      {{1, 8, 11025}, 1, 12, false},
      {{2, 8, 8000}, 2, 6, false},
      {{1, 16, 22050, 1, -1, std::string(2, '\0')}, 1, 6, true}, // an 18-byte fmt chunk
      {{3, 16, 22050}, 3, 2, true},                              // the channel count is the loader's business
  };
  for (const Case& c : cases) {
    std::string bytes = MakeWav(c.spec, std::string(12, '\x11'));
    cFileMem f(bytes.data(), static_cast<int>(bytes.size()), false);
    f.Open("", FILE_MODE_READ);
    WaveInfo info{};
    ASSERT_EQ(ReadWaveHeader(&f, &info), 0) << c.spec.channels << "x" << c.spec.bits;
    EXPECT_EQ(info.rate, static_cast<int32_t>(c.spec.rate));
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.sixteenBit, c.sixteen);
    EXPECT_EQ(info.frames, c.frames);
    EXPECT_EQ(f.GetPos(), static_cast<int>(bytes.size()) - 12) << "left at the first sample byte";
  }
}

TEST(WaveReader, RejectsEverythingElseWithoutReadingPastTheEnd) {
  const std::string pcm = Pcm16(0, 4);
  const std::string good = MakeWav({}, pcm);
  // The fmt chunk's size sits at offset 16, where one case writes 0xFFFFFFF0. 7 bytes of data do
  // not divide into blocks of 2, and 0x80000000 one-byte frames are one more than a 32-bit int can
  // hold.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"LIST chunk before data", MakeWav({1, 16, 22050, 1, -1, "", "LIST" + Le32(4) + "INFO"}, pcm)},
      {"24-bit samples", MakeWav({1, 24, 22050}, std::string(12, '\0'))},
      {"compressed format", MakeWav({1, 16, 22050, 2}, pcm)},
      {"fmt chunk under 16 bytes", "RIFF" + Le32(20) + "WAVEfmt " + Le32(14) + std::string(14, '\0')},
      {"fmt chunk longer than the file", MakeWav({1, 16, 22050, 1, -1, ""}, pcm).replace(16, 4, Le32(0xFFFFFFF0u))},
      {"zero block align", MakeWav({1, 16, 22050, 1, 0}, pcm)},
      {"data not a whole number of blocks", MakeWav({1, 16, 22050, 1, -1, "", "", 7}, pcm)},
      {"more frames than an int holds", MakeWav({1, 8, 22050, 1, 1, "", "", 0x80000000ll}, pcm)},
      {"not RIFF", "RIFX" + good.substr(4)},
      {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12)},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    WaveInfo info{};
    EXPECT_EQ(ReadHeader(c.bytes, &info), -1) << c.what;
  }
  // Every cut of a good header fails cleanly.
  for (size_t n = 0; n < 44; ++n) {
    WaveInfo info{};
    EXPECT_EQ(ReadHeader(good.substr(0, n), &info), -1) << "cut at " << n;
  }
}

class SampleLoading : public SoundTest {};

TEST_F(SampleLoading, BadFilesAreReportedAndLeaveNoSample) {
  // Listed fails in the header reader. Surround and NoChannels pass it and fail on the channel
  // count; NoChannels gives its block align by hand, since the computed 0 would be refused
  // earlier. Short announces 4000 bytes but has 16. NoRate gets as far as DirectSound.
  struct Case {
    const char* name;
    std::string bytes; // empty: no file at all
    const char* message;
  } cases[] = {
      {"Missing", "", "File not found: 'Sounds/Missing.wav'"},
      {"Folder", "<folder>", "File not found: 'Sounds/Folder.wav'"},
      {"Listed", MakeWav({1, 16, 22050, 1, -1, "", "LIST" + Le32(0)}, Pcm16(0, 8)), "Invalid format: 'Sounds/Listed.wav'"},
      {"Surround", MakeWav({6, 16, 22050}, Pcm16(0, 8, 6)), "WAV file must be mono or stereo: 'Sounds/Surround.wav'"},
      {"NoChannels", MakeWav({0, 16, 22050, 1, 2}, Pcm16(0, 8)),
       "WAV file must be mono or stereo: 'Sounds/NoChannels.wav'"},
      {"Short", MakeWav({1, 16, 22050, 1, -1, "", "", 4000}, Pcm16(0, 8)), "File access error: 'Sounds/Short.wav'"},
      {"Huge", MakeWav({2, 16, 22050, 1, -1, "", "", 0xFFFFFFFCll}, Pcm16(0, 8)), "File access error: 'Sounds/Huge.wav'"},
      {"NoRate", MakeWav({1, 16, 0}, Pcm16(0, 8)), "DirectSound error = 80070057h"},
  };
  for (const Case& c : cases) {
    std::string path = std::string("Sounds/") + c.name + ".wav";
    // This text is a marker, not file content: a directory takes the sample's name, so the path
    // exists but is no file.
    if (c.bytes == "<folder>") std::filesystem::create_directories(dir.File(path));
    else if (!c.bytes.empty()) WriteWholeFile(dir.File(path), c.bytes);
    SoundSys->LoadSample(path.c_str());
    EXPECT_TRUE(log.Contains(c.message)) << c.name << "\n" << log.All();
    // A failed load must not enter the name, unlike a load without a device, so playing it is
    // logged as not found.
    EXPECT_EQ(SoundSys->Play(c.name), 0) << c.name;
    EXPECT_TRUE(log.Contains(std::string("Sound not found: ") + c.name)) << c.name;
  }
}

} // namespace
