// The built program on the sample level hosts a game from its menu's Host
// button: the server binds its port, the level starts again as a server's
// level, and leaving the program closes the server.
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kHostRun[] = R"(import Olvex
import ONet
import SampleNet

def Host():
    SampleNet.OnAccept(0, "Host")

def Done():
    Olvex.Print("CHECK server = %d %d\n" % (ONet.IsServer(), ONet.GetServerData()[2]))
    Olvex.Exit()

Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Done if ONet.IsServer() else Host, ())
)";

TEST(SampleNetRunTest, HostButtonStartsAListenServerOnTheLevel) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  WriteWholeFile(root.File("Scripts/HostRun.py"), kHostRun);
  const ProcessResult run = RunProgram(root.File("bin/Olvex"),
                                       {"-FullScreen:0", "-DefaultServerPort:28391", "-PythonExecute:import HostRun"},
                                       root.Path());
  ASSERT_FALSE(run.timedOut) << run.output;
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_NE(run.output.find("port 28391 binded!"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("SampleNet: hosting on port 28391"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("CHECK server = 1 28391"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Closing server..."), std::string::npos) << run.output;
}

} // namespace
