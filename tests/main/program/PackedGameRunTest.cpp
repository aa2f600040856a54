// The game as an installer ships it: runs on loose files record the names
// they open, a run with -build packs them into Data.packed, the loose data
// goes, and the game starts from its own pack and shows the same picture.
#include "support/ImageFiles.h"
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A screenshot of the default level shortly after it starts, then the end.
// The view stands still before the lamp of the second room, where nothing
// moves, so that two runs show the same picture whatever their frame times.
const char kShotThenExit[] =
    "-PythonExecute:import Olvex as O;c=O.CreateEntity('V',1850,200,500,'Cam');c.camPos=(1850,200,500);"
    "c.camAng=(0,90,0);O.SetCam(0,'V');O.AddScheduledFunc(O.GetTime()+.3,lambda:(O.ScreenShot('Shot'),"
    "O.AddScheduledFunc(O.GetTime()+.3,O.Exit,())),())";

ProcessResult RunGame(const ScopedTempDir& root, std::vector<std::string> args) {
  args.insert(args.begin(), {"-FullScreen:0", "-debug:2"});
  return RunProgram(root.File("bin/Olvex"), args, root.Path());
}

std::vector<uint32_t> TakeShot(const ScopedTempDir& root, const char* keepAs) {
  fs::rename(root.File("Shot.pcx"), root.File(keepAs));
  int width = 0, height = 0;
  return DecodePcx(ReadWholeFile(root.File(keepAs)), width, height);
}

TEST(PackedGameRun, RunsFromItsOwnPackWithTheLooseDataGone) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  // The first run makes the caches; the second reads them, so its list names
  // the caches and not every source (the floor comes from its cache alone).
  for (int run = 0; run < 2; ++run) {
    ProcessResult loose = RunGame(root, {kShotThenExit});
    ASSERT_FALSE(loose.timedOut) << loose.output;
    ASSERT_EQ(loose.exitStatus, 0) << loose.output;
  }
  const std::string list = ReadWholeFile(root.File("filelist.2Bpack"));
  EXPECT_EQ(list.find(".tmp"), std::string::npos) << list;
  EXPECT_NE(list.find("Models/Misc/Crate.SM3\n"), std::string::npos) << list;
  const std::vector<uint32_t> loosePicture = TakeShot(root, "Loose.pcx");
  ASSERT_EQ(loosePicture.size(), 640u * 480u);

  ProcessResult build = RunGame(root, {"-build"});
  ASSERT_EQ(build.exitStatus, 0) << build.output;
  ASSERT_TRUE(fs::exists(root.File("Data.packed")));

  // What stays on disk: the program, the pack, the language tables, which
  // are read from disk by design, and the player's settings (with the
  // device checks they remember).
  const fs::path away = fs::path(root.Path()) / "loose";
  fs::create_directory(away);
  for (const auto& entry : fs::directory_iterator(root.Path())) {
    const std::string name = entry.path().filename().string();
    if (name == "bin" || name == "Data.packed" || name == "Language" || name == "Olvex.cfg" || name == "loose" ||
        name == "Loose.pcx")
      continue;
    fs::rename(entry.path(), away / name);
  }

  ProcessResult packed = RunGame(root, {kShotThenExit});
  ASSERT_FALSE(packed.timedOut) << packed.output;
  ASSERT_EQ(packed.exitStatus, 0) << packed.output;
  EXPECT_NE(packed.output.find("Pack: Data.packed"), std::string::npos) << packed.output;
  EXPECT_EQ(packed.output.find("File not in pak!"), std::string::npos) << packed.output;
  EXPECT_EQ(packed.output.find("ERROR: Map not found"), std::string::npos) << packed.output;
  EXPECT_EQ(packed.output.find("Model not found"), std::string::npos) << packed.output;
  EXPECT_FALSE(fs::exists(root.File("Levels"))) << "nothing is written beside the pack";
  const std::vector<uint32_t> packedPicture = TakeShot(root, "Packed.pcx");
  ASSERT_EQ(packedPicture.size(), loosePicture.size());
  size_t different = 0;
  for (size_t i = 0; i < loosePicture.size(); ++i) different += packedPicture[i] != loosePicture[i];
  EXPECT_EQ(different, 0u) << "the packed game shows what the loose one showed";
}

} // namespace
