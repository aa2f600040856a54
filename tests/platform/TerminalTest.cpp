/*
 * Checks how terminal bytes become keys and how input is read from a terminal. The decoder tests
 * feed byte strings and compare the resulting code, modifiers and character. The input tests use a
 * pseudo terminal: what is written to the master arrives at the slave as if typed. Reading has to
 * be started on a descriptor first and, when stopped, gives the terminal its settings back.
 */
#include "platform/TerminalInput.h"
#include "platform/TerminalKeys.h"
#include "support/PseudoTerminal.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Decodes the bytes as one complete burst. An Escape byte alone could also begin a longer
// sequence, so the burst is ended before the keys are looked at.
std::vector<TerminalKey> Decode(const std::string& bytes) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalKey> keys;
  decoder.Feed(bytes.data(), int(bytes.size()), keys);
  decoder.EndOfBurst(keys);
  return keys;
}

TEST(TerminalKeys, SequencesBecomeKeysWithTheirModifiers) {
  struct Case {
    const char* bytes;
    // In the sequences the modifier number is one more than a sum of bits, with 2 for Alt and 4
    // for Ctrl. So ";5" is Ctrl and ";3" is Alt.
    int code, mods;
    unsigned char ch;
  } cases[] = {
      {"a", TK_CHAR, 0, 'a'},
      {"\xc3\xa9", TK_CHAR, 0, 0xE9},          // é in UTF-8 is the Windows-1252 byte E9
      {"\xe2\x82\xac", TK_CHAR, 0, 0x80},      // the euro sign
      {"\r", TK_ENTER, 0, 0},
      {"\n", TK_LINEFEED, 0, 0},
      {"\t", TK_TAB, 0, 0},
      {"\x7f", TK_BACKSPACE, 0, 0},
      {"\x04", TK_END_OF_INPUT, 0, 0},
      {"\x1b[A", TK_UP, 0, 0},
      {"\x1bOB", TK_DOWN, 0, 0},
      {"\x1b[1;5A", TK_UP, TKM_CTRL, 0},
      {"\x1b[1;3B", TK_DOWN, TKM_ALT, 0},
      {"\x1b\x1b[A", TK_UP, TKM_ALT, 0},        // Meta sent as Escape first
      {"\x1b\r", TK_ENTER, TKM_ALT, 0},
      {"\x1b[3~", TK_DELETE, 0, 0},
      {"\x1b[H", TK_HOME, 0, 0},
      {"\x1b[4~", TK_END, 0, 0},
      {"\x1b[1;5S", TK_F1 + 3, TKM_CTRL, 0},    // Ctrl+F4
      {"\x1b[18;5~", TK_F1 + 6, TKM_CTRL, 0},   // Ctrl+F7
      {"\x1b[18;3~", TK_F1 + 6, TKM_ALT, 0},    // Alt+F7
      {"\x1b[24~", TK_F12, 0, 0},
      {"\x1b", TK_ESCAPE, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<TerminalKey> keys = Decode(c.bytes);
    // The message skips the first byte, so that a failing case does not send its Escape to the
    // terminal showing the results.
    ASSERT_EQ(keys.size(), 1u) << c.bytes + 1;
    EXPECT_EQ(keys[0].code, c.code) << c.bytes + 1;
    EXPECT_EQ(keys[0].mods, c.mods) << c.bytes + 1;
    EXPECT_EQ(keys[0].ch, c.ch) << c.bytes + 1;
  }
  // Unknown sequences are dropped; other control bytes are Ctrl and a letter.
  std::vector<TerminalKey> keys = Decode("\x1b[99~x\x13y");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].ch, 'x');
  // Control byte 0x13 plus 0x60 is 0x73, the letter s.
  EXPECT_EQ(keys[1].ch, 's');
  EXPECT_EQ(keys[1].mods, TKM_CTRL);
  EXPECT_EQ(keys[2].ch, 'y');
}

TEST(TerminalKeys, ASequenceSplitAcrossReadsIsOneKey) {
  TerminalKeyDecoder decoder;
  std::vector<TerminalKey> keys;
  decoder.Feed("\x1b[1;", 4, keys);
  decoder.EndOfBurst(keys);
  // Ending the burst must not turn an unfinished sequence into an Escape key and loose characters;
  // the decoder keeps it for the next Feed.
  EXPECT_TRUE(keys.empty());
  // "5A" completes Ctrl+Up, and 0xC3 is the first half of a two-byte character that the last Feed
  // finishes.
  decoder.Feed("5A\xc3", 3, keys);
  decoder.EndOfBurst(keys);
  decoder.Feed("\xa9", 1, keys);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].code, TK_UP);
  EXPECT_EQ(keys[0].mods, TKM_CTRL);
  EXPECT_EQ(keys[1].ch, 0xE9);
}

// The terminal of a test; reading it stops before it goes.
struct TestTerminal : PseudoTerminal {
  // A derived destructor runs before that of its base, also when a failed ASSERT leaves the test
  // early.
  ~TestTerminal() { StopTerminalInput(); }
};

TEST(TerminalInput, NothingIsReadFromWhatIsNotATerminal) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "typed\n", 6), 6);
  EXPECT_FALSE(StartTerminalInput(ends[0], false));
  EXPECT_FALSE(TerminalInputStarted());
  char buffer[16];
  // Zero means that nothing was read, as opposed to -1 at the end of input.
  EXPECT_EQ(ReadTerminalInput(buffer, sizeof buffer), 0);
  EXPECT_FALSE(WaitTerminalInput(0));
  // The bytes are still in the pipe: nobody took them.
  EXPECT_EQ(::read(ends[0], buffer, sizeof buffer), 6);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(TerminalInput, KeysArriveWithoutWaitingAndTheSettingsComeBack) {
  TestTerminal terminal;
  ASSERT_GE(terminal.slave, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(terminal.slave, &before), 0);
  // Line editing must be on at the start, or finding it off later would prove nothing.
  ASSERT_TRUE(before.c_lflag & ICANON);
  // With true, keys are handed over one by one; with false, the terminal keeps its line editing.
  ASSERT_TRUE(StartTerminalInput(terminal.slave, true));
  termios during{};
  ASSERT_EQ(tcgetattr(terminal.slave, &during), 0);
  EXPECT_FALSE(during.c_lflag & ICANON);
  EXPECT_FALSE(during.c_lflag & ECHO);
  EXPECT_TRUE(during.c_lflag & ISIG) << "Ctrl+C still ends the program";

  char buffer[16];
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadTerminalInput(buffer, sizeof buffer), 0);  // nothing typed: no wait
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
  ASSERT_EQ(::write(terminal.master, "ab", 2), 2);  // no line end: key by key
  ASSERT_TRUE(WaitTerminalInput(5000));
  EXPECT_EQ(ReadTerminalInput(buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "ab");

  StopTerminalInput();
  termios after{};
  ASSERT_EQ(tcgetattr(terminal.slave, &after), 0);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
  EXPECT_EQ(ReadTerminalInput(buffer, sizeof buffer), 0);
}

TEST(TerminalInput, WholeLinesWhenTheTerminalEditsThem) {
  TestTerminal terminal;
  ASSERT_GE(terminal.slave, 0);
  ASSERT_TRUE(StartTerminalInput(terminal.slave, false));
  ASSERT_EQ(::write(terminal.master, "par", 3), 3);
  char buffer[16];
  // In canonical mode the kernel holds "par" back until a line end arrives.
  EXPECT_FALSE(WaitTerminalInput(100)) << "an unfinished line is the terminal's";
  ASSERT_EQ(::write(terminal.master, "t\n", 2), 2);
  ASSERT_TRUE(WaitTerminalInput(5000));
  // Three bytes from the first write and two from the second come as one line.
  EXPECT_EQ(ReadTerminalInput(buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "part\n");
  // The terminal gone: the end of input.
  ::close(terminal.master);
  // The system may give a closed descriptor's number to something else, so the field must not keep
  // it.
  terminal.master = -1;
  // A terminal that hung up gives -1, where one with nothing typed gives 0.
  EXPECT_EQ(ReadTerminalInput(buffer, sizeof buffer), -1);
}

} // namespace
