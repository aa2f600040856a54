#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // Tests never open a window or a sound device.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("OLVEX_HEADLESS", "1", 0);
  // Where the tests find the project's data and the built game root.
  setenv("OLVEX_TEST_DATA", OLVEX_SOURCE_DIR "/tests/data", 0);
  setenv("OLVEX_SAMPLE_DATA", OLVEX_SOURCE_DIR "/data", 0);
  setenv("OLVEX_BIN", OLVEX_ROOT_DIR "/bin", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
