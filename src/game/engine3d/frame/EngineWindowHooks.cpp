// The engine's hooks into the game's shell: the start-up hardware check, the
// engine's window commands and the crash report.

#include "game/engine3d/frame/EngineWindowHooks.h"

#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/frame/D3DApp.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/EngineStartup.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/frame/RenderModes.h"
#include "game/global/Check.h"
#include "game/global/Language.h"
#include "game/global/StrUtil.h"
#include "platform/MessageBox.h"
#include "platform/device/Device.h"

#include <csignal>
#include <cstring>
#include <ucontext.h>
#include <unistd.h>

namespace {

// ---- hardware check --------------------------------------------------------

const char* kCapsWarning =
    "Warning: Your graphics card doesn't meet the hardware requirements.\nYou can notice an important decrement "
    "on the quality of the image.";

// ---- crash report ------------------------------------------------------------

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
struct sigaction g_previous[sizeof kCrashSignals / sizeof kCrashSignals[0]];
bool g_installed = false;
// The handler runs on this stack, since a thread that overflowed its own has no room left there.
alignas(16) char g_alternateStack[64 * 1024];

// Appends text within the buffer; the report is made of fixed pieces and
// numbers only, without the C library's formatting.
struct SafeText {
  char* out;
  size_t size;
  // Characters written so far without the terminating zero; it stays below size.
  size_t used = 0;
  // One byte is held back for the terminator, so a buffer of 8 takes 7 characters and the rest is
  // dropped. The size must be at least 1.
  void Add(const char* s) {
    while (*s && used + 1 < size) out[used++] = *s++;
    out[used] = 0;
  }
  // Collects the digits from the lowest up and then writes them in reverse. For 0x1A3 and 4 digits
  // it stores 3, A and 1, pads with 0 and writes 0x01A3. The first loop runs at least once, so 0
  // still has a digit; minDigits must not exceed the 17 places.
  void AddHex(uint64_t value, int minDigits) {
    char digits[17];
    int n = 0;
    do {
      digits[n++] = "0123456789ABCDEF"[value & 15];
      value >>= 4;
    } while (value && n < 16);
    while (n < minDigits) digits[n++] = '0';
    Add("0x");
    char one[2] = {0, 0};
    while (n > 0) {
      one[0] = digits[--n];
      Add(one);
    }
  }
};

} // namespace

void CheckHardwareCaps() {
  Direct3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
  if (!d3d) return;
  D3DCAPS8 caps;
  D3DADAPTER_IDENTIFIER8 id;
  // Cleared first so that the description is an empty string if the identifier cannot be read.
  std::memset(&id, 0, sizeof id);
  bool read = SUCCEEDED(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
  d3d->GetAdapterIdentifier(0, 0, &id);
  d3d->Release();
  // The read flag is tested first because caps may be unfilled when the call fails. A failed read
  // therefore gives the warning, like pixel shaders below 1.1.
  if (read && caps.PixelShaderVersion >= D3DPS_VERSION(1, 1)) return;
  char text[1024];
  StrFormat(text, sizeof text, "%s", HardwareWarningText(id.Description).c_str());
  ShowMessageBox("Warning", text, MsgButtons::Ok, false, MsgAnswer::Ok);
}

// A missing or empty translation falls back to the built-in English text, and the device line is
// added only when there is a name.
std::string HardwareWarningText(const char* adapterDescription) {
  const char* warning = GetLangStr("Menu_Video_Warning");
  std::string text = warning && *warning ? warning : kCapsWarning;
  text += "\n";
  if (adapterDescription && *adapterDescription) {
    text += "\nVideo device: ";
    text += adapterDescription;
  }
  return text;
}

void EngineCommand(int command) {
  CD3DApp* app = g_pD3DApp;
  switch (command) {
    case 40002:
      if (app && app->m_bActive && app->m_bReady) {
        app->Pause(true);
        if (SUCCEEDED(app->SelectNewDevice())) app->Pause(false);
      }
      break;
    case 40003:
      if (app && app->m_bActive && app->m_bReady && FAILED(app->ToggleFullscreen()))
        FatalError("Could not reset the Direct3D device.");
      break;
    case 40020: ToggleRenderMode(kRenderModeSpecular); break;
    case 40022: ToggleRenderMode(kRenderModeWireframe); break;
    case 40100: ToggleRenderMode(kRenderModeStats); break;
    case 40101: SetRenderMode(kRenderModeScreenShot, 1, true); break;
    case 40103: ToggleRenderMode(kRenderModeTexFilter); break;
    case 40104: ToggleRenderMode(kRenderModeStencil); break;
    // Steps through 0 to 5 and back to 0. The next command uses the same variable but switches
    // between 0 and 1, so from 2 it goes to 1.
    case 40105: gvR_ShowInfo = (gvR_ShowInfo.value + 1) % 6; break;
    case 40106: gvR_ShowInfo = (gvR_ShowInfo.value + 1) % 2; break;
    default: break;
  }
}

// The meaning of the code depends on the signal, so it is looked at only within the signal's own
// case. The names are string constants, which need no heap memory inside a signal handler; an
// unknown combination gives an empty string.
const char* CrashExceptionName(int signal, int code) {
  switch (signal) {
    case SIGSEGV: return "ACCESS_VIOLATION";
    case SIGBUS: return code == BUS_ADRALN ? "DATATYPE_MISALIGNMENT" : "IN_PAGE_ERROR";
    case SIGILL: return code == ILL_PRVOPC || code == ILL_PRVREG ? "PRIV_INSTRUCTION" : "ILLEGAL_INSTRUCTION";
    case SIGTRAP: return code == TRAP_TRACE ? "SINGLE_STEP" : "BREAKPOINT";
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return "INT_DIVIDE_BY_ZERO";
        case FPE_INTOVF: return "INT_OVERFLOW";
        case FPE_FLTDIV: return "FLT_DIVIDE_BY_ZERO";
        case FPE_FLTOVF: return "FLT_OVERFLOW";
        case FPE_FLTUND: return "FLT_UNDERFLOW";
        case FPE_FLTRES: return "FLT_INEXACT_RESULT";
        case FPE_FLTINV: return "FLT_INVALID_OPERATION";
        case FPE_FLTSUB: return "ARRAY_BOUNDS_EXCEEDED";
        default: return "";
      }
    default: return "";
  }
}

size_t FormatCrashReport(char* out, size_t size, const CrashInfo& info) {
  SafeText text{out, size};
  text.Add("\nUnhandled exception: ");
  text.Add(info.name);
  text.Add("\t\n\nAddress: ");
  text.AddHex(info.address, 16);
  text.Add("\n\nInfo: ");
  if (info.accessViolation) {
    text.Add(info.write ? "Write" : "Read");
    text.Add(" fault on address ");
    text.AddHex(info.faultAddress, 16);
  } else {
    text.Add("-");
  }
  text.Add("\n\n");
  if (info.hasRegisters) {
    text.Add("RSP: ");
    text.AddHex(info.stackPointer, 16);
    text.Add("\nRBP: ");
    text.AddHex(info.framePointer, 16);
  } else {
    text.Add("-");
  }
  text.Add("\n");
  return text.used;
}

void CrashReport(int signal, siginfo_t* si, void* context) {
  CrashInfo info;
  info.name = CrashExceptionName(signal, si ? si->si_code : 0);
  // Only a segmentation fault gets the read or write line; the other signals show a dash there.
  info.accessViolation = signal == SIGSEGV && si;
  info.faultAddress = si ? uint64_t(reinterpret_cast<uintptr_t>(si->si_addr)) : 0;
#if defined(__x86_64__)
  if (context) {
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    info.address = uint64_t(uc->uc_mcontext.gregs[REG_RIP]);
    info.stackPointer = uint64_t(uc->uc_mcontext.gregs[REG_RSP]);
    info.framePointer = uint64_t(uc->uc_mcontext.gregs[REG_RBP]);
    info.hasRegisters = true;
    info.write = (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;  // page-fault error code: write access
  }
#endif
  static char report[512];
  size_t length = FormatCrashReport(report, sizeof report, info);
  // Goes out through a plain system call first, so the text is handed to standard error even if
  // FatalError fails in the damaged process.
  ssize_t ignored = write(STDERR_FILENO, report, length);
  (void)ignored;
  // The fatal path: log, message and exit with status 255.
  FatalError("%s", report);
  // Reached only if FatalError returns; ends the process without running exit handlers.
  _exit(255);
}

void SetCrashFilter(bool install) {
  if (install) {
    // A second installation would save this handler as the previous one and lose the real ones.
    if (g_installed) CheckFailed("Prev == NULL", __FILE__, __TIMESTAMP__, __LINE__);
    stack_t stack{};
    // The stack is registered before the handlers that ask for it. It counts for the calling
    // thread only.
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = CrashReport;
    // SA_SIGINFO selects the three-argument handler, SA_ONSTACK the alternate stack, and
    // SA_RESETHAND restores the default action on entry, so a repeat of the signal inside the
    // handler does not start a second report.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
      sigaction(kCrashSignals[i], &action, &g_previous[i]);
    g_installed = true;
    return;
  }
  // Without an installation g_previous holds no saved actions, so there is nothing to put back.
  if (!g_installed) return;
  for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i)
    sigaction(kCrashSignals[i], &g_previous[i], nullptr);
  g_installed = false;
}
