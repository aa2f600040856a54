#pragma once

// The engine's hooks into the game's shell: the start-up hardware check, the
// engine's window commands and the crash report.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

// Warns when the graphics device lacks pixel shaders 1.1.
void CheckHardwareCaps();
std::string HardwareWarningText(const char* adapterDescription);
// Accelerator commands: 40002 change device, 40003 toggle fullscreen, 40020
// vertex specular, 40022 wireframe, 40100/40105/40106 statistics pages, 40101
// screenshot, 40103 texture filter, 40104 stencil shadows.
void EngineCommand(int command);

// The crash report: installed for the signals of a faulting program.
void SetCrashFilter(bool install);
void CrashReport(int signal, siginfo_t* info, void* context);

struct CrashInfo {
  const char* name = "";
  uint64_t address = 0;        // the faulting instruction
  bool accessViolation = false;
  bool write = false;
  uint64_t faultAddress = 0;   // the memory address of an access violation
  bool hasRegisters = false;
  uint64_t stackPointer = 0, framePointer = 0;
};
const char* CrashExceptionName(int signal, int code);
// Builds the report text with async-signal-safe steps only; its length.
size_t FormatCrashReport(char* out, size_t size, const CrashInfo& info);
