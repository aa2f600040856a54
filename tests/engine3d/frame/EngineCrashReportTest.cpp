#include "game/engine3d/frame/EngineWindowHooks.h"
#include "game/global/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(CrashReport, ReportNamesTheFaultWithFullAddresses) {
  CrashInfo info;
  info.name = "ACCESS_VIOLATION";
  info.address = 0x00007F12345678ABull;
  info.accessViolation = true;
  info.write = false;
  info.faultAddress = 0;
  info.hasRegisters = true;
  info.stackPointer = 0x7FFC0000F000ull;
  info.framePointer = 0x7FFC0000F010ull;
  char text[512];
  FormatCrashReport(text, sizeof text, info);
  EXPECT_STREQ(text,
               "\nUnhandled exception: ACCESS_VIOLATION\t\n\nAddress: 0x00007F12345678AB\n\n"
               "Info: Read fault on address 0x0000000000000000\n\n"
               "RSP: 0x00007FFC0000F000\nRBP: 0x00007FFC0000F010\n");
  // Another kind: no access info, no registers, an unknown name stays empty.
  CrashInfo other;
  other.name = CrashExceptionName(SIGUSR1, 0);
  FormatCrashReport(text, sizeof text, other);
  EXPECT_STREQ(text, "\nUnhandled exception: \t\n\nAddress: 0x0000000000000000\n\nInfo: -\n\n-\n");
  // A short buffer is cut, never overrun.
  char small[16];
  EXPECT_EQ(FormatCrashReport(small, sizeof small, info), 15u);
  EXPECT_STREQ(small, "\nUnhandled exce");
}

TEST(CrashReport, SignalsAreNamedLikeExceptions) {
  struct Case {
    int signal, code;
    const char* name;
  } cases[] = {{SIGSEGV, SEGV_MAPERR, "ACCESS_VIOLATION"}, {SIGFPE, FPE_INTDIV, "INT_DIVIDE_BY_ZERO"},
               {SIGFPE, FPE_FLTOVF, "FLT_OVERFLOW"},       {SIGILL, ILL_ILLOPC, "ILLEGAL_INSTRUCTION"},
               {SIGILL, ILL_PRVOPC, "PRIV_INSTRUCTION"},   {SIGBUS, BUS_ADRALN, "DATATYPE_MISALIGNMENT"},
               {SIGTRAP, TRAP_BRKPT, "BREAKPOINT"}};
  for (const Case& c : cases) EXPECT_STREQ(CrashExceptionName(c.signal, c.code), c.name) << c.signal;
}

TEST(CrashReportDeathTest, FaultEndsTheProgramWithTheReportInTheLog) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes the log in this folder
  ScopedTempDir dir;
  EXPECT_EXIT(
      {
        OpenLogFile("log.html");
        SetCrashFilter(true);
        // The address comes through a volatile: written as a constant, GCC
        // takes the write for one past an array and warns.
        volatile uintptr_t address = 64;
        volatile int* unmapped = reinterpret_cast<volatile int*>(address);
        *unmapped = 1;
      },
      ::testing::ExitedWithCode(255), "Unhandled exception: ACCESS_VIOLATION");
  std::string log = ReadWholeFile("log.html");
  EXPECT_NE(log.find("Unhandled exception: ACCESS_VIOLATION"), std::string::npos);
  EXPECT_NE(log.find("Write fault on address 0x0000000000000040"), std::string::npos);
}

} // namespace
