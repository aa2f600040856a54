/*
 * Checks screen capture from the PCX encoder up to the script commands that ask for pictures and
 * recordings. The encoder tests write one image row to a temporary file and compare its bytes. The
 * fixture tests run script lines, draw a frame with text and a sprite, and compare the files on
 * disk with the pixels read back from the screen. A request has to come before the frame that
 * fulfils it, and a recording has to be ended before its file appears. The last test calls the AVI
 * writer directly and checks which frame sizes it refuses.
 */
#include "Screen2DFixture.h"

#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/ScreenCapture.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/menu/LoadingScreens.h"
#include "game/pyinterface/ScriptHost.h"
#include "support/ImageFiles.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

std::string PcxOf(const std::vector<uint8_t>& rgb, int width, int height) {
  FILE* f = std::tmpfile();
  EXPECT_EQ(pcx_write(f, rgb.data(), width, height), 0);
  // The position after the write is the length of the output, so it has to be taken before the
  // rewind, which would make it 0.
  std::string bytes(size_t(std::ftell(f)), '\0');
  std::rewind(f);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  return bytes;
}

std::vector<uint8_t> Rgb(int width, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> line(size_t(width) * 3);
  for (size_t i = 0; i < line.size(); i += 3) {
    line[i] = r;
    line[i + 1] = g;
    line[i + 2] = b;
  }
  return line;
}

TEST(Pcx, HeaderAndRunLengthLines) {
  const std::string white = PcxOf(Rgb(4, 255, 255, 255), 4, 1);
  // 128 header bytes and one run of two bytes: the run goes on across the red, green and blue
  // parts of the row, as all twelve bytes are 255.
  ASSERT_EQ(white.size(), 130u);
  std::string header(128, '\0');
  // Pairs of offset and value; every byte not named here must be 0. Byte 8 is the last column,
  // width - 1 = 3, while bytes 66 and 70 hold the width 4 itself. The last row of a one-row image
  // is 0 and so is not in the table.
  const uint8_t set[][2] = {{0, 10}, {1, 5}, {2, 1}, {3, 8}, {8, 3}, {65, 3}, {66, 4}, {68, 1}, {70, 4}, {72, 1}};
  for (const auto& [at, value] : set) header[at] = char(value);
  EXPECT_EQ(white.substr(0, 128), header);
  // A byte with both top bits set announces a run, so 200 (0xC8) cannot stand alone and becomes a
  // run of one, C1 C8. The run length has six bits, which is why 70 equal bytes split into 63
  // (0xFF) and 7 (0xC7). The second case gives its length of 4 explicitly because the text ends in
  // a zero byte.
  const struct {
    const char* name;
    std::vector<uint8_t> line;
    int width;
    std::string encoded;
  } cases[] = {
      {"four white pixels are one run of 12", Rgb(4, 255, 255, 255), 4, "\xCC\xFF"},
      {"a single 200 is marked", Rgb(1, 200, 0, 0), 1, std::string("\xC1\xC8\xC2\x00", 4)},
      {"a single 100 is itself", Rgb(1, 100, 50, 50), 1, "\x64\xC2\x32"},
      {"a run of 70 is 63 and 7", Rgb(70, 9, 1, 2), 70, "\xFF\x09\xC7\x09\xFF\x01\xC7\x01\xFF\x02\xC7\x02"},
  };
  for (const auto& c : cases) EXPECT_EQ(PcxOf(c.line, c.width, 1).substr(128), c.encoded) << c.name;
}

class ScreenCapture : public Screen2DTest {
protected:
  void SetUp() override {
    Screen2DTest::SetUp();
    // The file numbers below count from 0, which holds only if no earlier test has moved the
    // counter.
    ResetScreenShotCounter();
    // A level script of its own: the sample level's needs the sound system.
    WriteData("Scripts/Init.py", "def Init(level):\n    pass\n\n\ndef Close():\n    pass\n");
    // A compiled copy left beside the source could be loaded in place of the script just written.
    std::filesystem::remove(root_.File("Scripts/Init.pyc"));
    StartScripts();
  }
  void TearDown() override {
    // The reverse of SetUp: the scripts stop while the base fixture is still in place.
    StopScripts();
    Screen2DTest::TearDown();
  }
  // A failing ASSERT here leaves only this helper; the calling test goes on.
  void Run(const char* line) { ASSERT_EQ(RunScriptLine(line), 0) << line; }
  // A frame with text and a sprite on the grey background.
  void DrawScene() {
    CSprite2D sprite("2D/Menu/Tabs.alpha.tga", nullptr, 3, SPR2D_UNIT_SCALE);
    sprite.Color = 0xFFFFC080;
    sprite.ScaleX = sprite.ScaleY = 50;
    Frame([&] {
      sprite.Draw(400, 300);
      fntOlvexBig->PrintColor(20, 20, 0xFF40FF, "Capture 0123");
    });
  }
};

TEST_F(ScreenCapture, ScriptScreenshotsAreNumberedPcxFilesOfTheFrame) {
  // Two empty files take the numbers 0000 and 0001, so the first screenshot has to skip them and
  // become Shot0002.
  WriteData("Shot0000.pcx", "");
  WriteData("Shot0001.pcx", "");
  Run("import Olvex");
  Run("Olvex.ScreenShot('')");
  DrawScene();
  const std::vector<uint32_t> screen = Screen();
  int width = 0, height = 0;
  const std::vector<uint32_t> shot = DecodePcx(ReadWholeFile(root_.File("Shot0002.pcx")), width, height);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  EXPECT_TRUE(shot == screen) << "the file holds the frame's pixels";
  // Two blank images would be equal as well, so the frame must be shown to contain something.
  EXPECT_GT(Ink(screen).count, 1000);
  EXPECT_FALSE(CaptureRequested()) << "one frame only";

  Run("Olvex.ScreenShot('')");
  DrawScene();
  EXPECT_TRUE(std::filesystem::exists(root_.File("Shot0003.pcx")));
  Run("Olvex.ScreenShot('Named')");
  DrawScene();
  EXPECT_TRUE(std::filesystem::exists(root_.File("Named.pcx")));
  // The script line itself succeeds; the refusal shows as a logged error and as no pending
  // request. A wrong argument type, further down, fails the line with -1.
  Run("Olvex.ScreenShot('../Outside')");
  EXPECT_FALSE(CaptureRequested());
  EXPECT_EQ(LogLines::Count("ERROR: ScreenShot: not a file name inside the game folder: '../Outside'"), 1);
  EXPECT_EQ(RunScriptLine("Olvex.ScreenShot(1)"), -1);

  // AutoScreenShot keeps the request for every frame.
  ScopedGVar<GVarInt, int> automatic(gvAutoScreenShot, 1);
  Run("Olvex.ScreenShot('Auto*')");
  // The star stands for the four-digit number, which goes on after Shot0003; the plain name
  // 'Named' used up none.
  DrawScene();
  DrawScene();
  EXPECT_TRUE(std::filesystem::exists(root_.File("Auto0004.pcx")));
  EXPECT_TRUE(std::filesystem::exists(root_.File("Auto0005.pcx")));
  EXPECT_TRUE(CaptureRequested());

  // The other screen-output functions of the module.
  Run("Olvex.BuildFont('2D/Fonts/HoratioSmall.alpha.tga', 0)");
  EXPECT_TRUE(std::filesystem::exists(root_.File("2D/Fonts/HoratioSmall.alpha.Alpha.TGA")));
  Run("Olvex.InitLoading()");
  EXPECT_FALSE(IsLoadingAnimationOn()) << "the PC version has no quick loading screen";
  Run("Olvex.EndLoading()");
  EXPECT_EQ(RunScriptLine("Olvex.ProcessDVF('x.avi')"), -1);
}

// ffprobe's line "codec,width,height,frames" of the file's video stream.
std::string Probe(const std::string& file) {
  // ffprobe counts the frames by reading the stream, not by trusting the header. Its error output
  // is joined to the result, so a failed comparison prints the reason.
  const std::string command = "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                              "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
                              file + "' 2>&1";
  // The deleter closes the pipe on return. If popen fails, the pointer is null, the loop does not
  // run and the answer is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

TEST_F(ScreenCapture, RecordingIsAnAviThatDecodersRead) {
  ScopedGVar<GVarInt, int> rate(gvMovieFramerate, 25);
  Run("import Olvex");
  // The call with 3 comes once before the frames and adds none itself: four calls with 1, each
  // followed by a drawn frame, give the 4 that ffprobe reports. The call with 2 completes the
  // file.
  Run("Olvex.ProcessDVF('movie.avi', 3)");
  std::vector<uint32_t> first;
  for (int i = 0; i < 4; ++i) {
    Run("Olvex.ProcessDVF('movie.avi', 1)");
    DrawScene();
    if (i == 0) first = Screen();
  }
  EXPECT_FALSE(std::filesystem::exists(root_.File("movie.avi"))) << "the file appears when it is complete";
  Run("Olvex.ProcessDVF('movie.avi', 2)");
  EXPECT_EQ(LogLines::Count("Creating AVI: movie.avi"), 1);
  EXPECT_EQ(LogLines::Count("AVI closed."), 1);
  EXPECT_EQ(Probe(root_.File("movie.avi")), "rawvideo,640,480,4\n");

  // The first frame: rows bottom first, blue, green, red.
  const std::string avi = ReadWholeFile(root_.File("movie.avi"));
  // The first chunk with this mark is the first frame. Four bytes of mark and four of size precede
  // its pixels, hence the 8 below.
  const size_t chunk = avi.find("00db");
  ASSERT_NE(chunk, std::string::npos);
  const uint8_t* frame = reinterpret_cast<const uint8_t*>(avi.data() + chunk + 8);
  // One point near the start of the text, one near the sprite's position and one towards the lower
  // right corner.
  for (const auto& [x, y] : {std::pair{30, 30}, std::pair{420, 320}, std::pair{600, 470}}) {
    // Screen row 30 is file row 480 - 1 - 30 = 449, so point (30, 30) starts at byte (449 * 640 +
    // 30) * 3 = 862170. Rows need no padding, as 640 * 3 is a multiple of 4.
    const uint8_t* p = frame + (size_t(kHeight - 1 - y) * kWidth + x) * 3;
    EXPECT_EQ(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0], first[size_t(y) * kWidth + x]) << x << "," << y;
  }
}

TEST(AviFrames, SizesThatAreNotMultiplesOfFourAreRefused) {
  ScopedTempDir dir;
  LogCapture log;
  // Big enough for the 8 x 8 frame further down too, so that one is refused for its size and not
  // for lack of data.
  std::vector<uint8_t> pixels(802 * 600 * 3);
  EXPECT_FALSE(avi_write_frame("odd.avi", 802, 600, pixels.data(), int(pixels.size())));
  EXPECT_TRUE(log.Contains("frames of 802x600 cannot be recorded"));
  std::vector<uint8_t> small(8 * 4 * 3);
  ASSERT_TRUE(avi_write_frame("small.avi", 8, 4, small.data(), int(small.size())));
  EXPECT_FALSE(avi_write_frame("small.avi", 8, 8, pixels.data(), 8 * 8 * 3)) << "a frame of another size";
  // A null name ends the recording. It has to come before the check for small.avi, which appears
  // only when complete.
  EXPECT_TRUE(avi_write_frame(nullptr, 0, 0, nullptr, 0));
  EXPECT_FALSE(std::filesystem::exists(dir.File("odd.avi")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("small.avi")));
}

} // namespace
