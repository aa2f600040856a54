/*
 * Loads the launcher's pictures, control list and sounds, then polls platform events and turns
 * pointer moves into focus changes and clicks into actions. Open comes first: it scales the
 * controls to pixels and decides which are enabled before anything is drawn. Drawing and hit tests
 * walk the same control list and pass over the whole-window picture and the reference control. Two
 * flags describe the end of a run: open_ stops the loop, and closedOk_ records that Close was what
 * stopped it.
 */
#include "launchers/disc/LauncherDialog.h"

#include "launchers/common/GameRegistry.h"
#include "launchers/common/LauncherPath.h"
#include "launchers/disc/LauncherActions.h"
#include "launchers/disc/LauncherMessage.h"
#include "platform/Events.h"
#include "platform/Headless.h"
#include "platform/MessageBox.h"
#include "platform/PictureWindow.h"
#include "platform/ProgramStart.h"
#include "platform/Window.h"
#include "platform/audio/SoundClip.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

struct WebButton {
  int id;
  const char* address;
};
// Click looks here for an id its switch does not handle; an id found in neither place does
// nothing.
constexpr WebButton kWebButtons[] = {
    {1008, "https://www.tarnvelde.example/"},   {1009, "https://www.ebonquartz.example/"},
    {1010, "https://www.publisher.example/"},   {1012, "https://www.partner.example/"},
    {1015, "https://www.distributor.example/"},
};
// The buttons that need the game installed, and the one that needs it not.
constexpr int kInstalledButtons[] = {1001, 1002, 1003, 1004};
constexpr int kInstallButton = 1000;

// The right and bottom edges lie outside: a control at x 10 with width 5 covers 10 to 14, so two
// that touch never share a pixel.
bool Contains(const LauncherControl& c, int x, int y) {
  return x >= c.x && y >= c.y && x < c.x + c.width && y < c.y + c.height;
}

Picture* LoadResourcePicture(const char* name) {
  Picture* p = LoadPicture(LauncherFile(name).c_str());
  if (!p) std::fprintf(stderr, "launcher: cannot read %s\n", name);
  return p;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

LauncherDialog::LauncherDialog() = default;

LauncherDialog::~LauncherDialog() {
  DestroyPictureWindow(window_);
  for (Picture* p : {normal_, focused_, disabled_, icon_}) FreePicture(p);
}

bool LauncherDialog::Open() {
  EnterLauncherFolder();
  normal_ = LoadResourcePicture("Launcher/132.bmp");
  focused_ = LoadResourcePicture("Launcher/140.bmp");
  disabled_ = LoadResourcePicture("Launcher/142.bmp");
  icon_ = LoadResourcePicture("Launcher/136.bmp");
  if (!normal_ || !focused_ || !disabled_ || !icon_) return false;
  // The reference control is required here because PlaceControls dereferences it without a check.
  if (!ReadDialogTemplate(LauncherFile("Launcher/dialog102.txt"), controls_) || !Control(kReference)) {
    std::fprintf(stderr, "launcher: cannot read its window template\n");
    return false;
  }
  if (!PlatformVideoInit()) return false;
  window_ = CreatePictureWindow("", PictureWidth(normal_), PictureHeight(normal_));
  if (!window_) return false;
  SetPictureWindowIcon(window_, icon_);
  SetPictureWindowDragTest(window_, &LauncherDialog::Draggable, this);
  // Both steps change what Draw uses, the rectangles and the enabled flags, so they must precede
  // DrawAll.
  PlaceControls();
  ReadInstallation();
  sounds_ = std::make_unique<SoundClipPlayer>();
  hoverSound_ = sounds_->Load(LauncherFile("Launcher/143.wav").c_str());
  clickSound_ = sounds_->Load(LauncherFile("Launcher/144.wav").c_str());
  open_ = true;
  DrawAll();
  sounds_->Play(clickSound_);
  return true;
}

// One dialog unit becomes 192/W by 208/H pixels, W x H being the size of the
// 128 x 128 reference control: 1.5 by 1.625, so the controls sit on the
// picture's drawn buttons.
void LauncherDialog::PlaceControls() {
  // A copy, so the divisors stay fixed while the loop writes to the controls.
  const LauncherControl ref = *Control(kReference);
  for (LauncherControl& c : controls_) {
    if (c.id == kPicture || c.id == kReference) continue;
    // The product comes before the division to keep the fraction: with a reference width of 128, x
    // = 10 gives 1920 / 128 = 15, while 192 / 128 alone would round down to 1. What remains after
    // the division is dropped.
    c.x = c.x * 192 / ref.width;
    c.width = c.width * 192 / ref.width;
    c.y = c.y * 208 / ref.height;
    c.height = c.height * 208 / ref.height;
  }
}

// The game counts as installed when it can be uninstalled.
void LauncherDialog::ReadInstallation() {
  std::string uninstall;
  // Only the success of the read counts here; Click reads the value again when it needs the
  // command.
  installed_ = ReadGameRegistry("UNINSTALL", uninstall);
  for (LauncherControl& c : controls_) {
    if (c.id == kInstallButton) c.enabled = !installed_;
    for (int id : kInstalledButtons)
      if (c.id == id) c.enabled = installed_;
  }
}

const LauncherControl* LauncherDialog::Control(int id) const {
  for (const LauncherControl& c : controls_)
    if (c.id == id) return &c;
  return nullptr;
}

void LauncherDialog::Draw(const LauncherControl& c) {
  if (!c.visible || c.id == kPicture || c.id == kReference) return;
  // Disabled wins over focused. One rectangle is passed for the copy, so the three pictures must
  // share the same layout.
  const Picture* picture = !c.enabled ? disabled_ : c.id == focus_ ? focused_ : normal_;
  CopyPictureRect(window_, picture, c.x, c.y, c.width, c.height);
}

void LauncherDialog::DrawAll() {
  // The whole normal picture goes down first, since the controls are drawn on top of it.
  CopyPictureRect(window_, normal_, 0, 0, PictureWidth(normal_), PictureHeight(normal_));
  for (const LauncherControl& c : controls_) Draw(c);
  PresentPictureWindow(window_);
}

// The button under the pointer: disabled and hidden controls take no input,
// so the pointer is then over the window itself.
int LauncherDialog::ControlAt(int x, int y) const {
  for (const LauncherControl& c : controls_) {
    if (c.id == kPicture || c.id == kReference || !c.visible || !c.enabled) continue;
    if (Contains(c, x, y)) return c.id;
  }
  return 0;
}

void LauncherDialog::SetFocus(int id) {
  if (id == focus_) return;
  const int old = focus_;
  // The focus changes before either control is drawn, because Draw picks the picture by comparing
  // with focus_. An id of 0 means no button has the focus.
  focus_ = id;
  if (const LauncherControl* c = Control(old)) Draw(*c);
  if (const LauncherControl* c = Control(id)) Draw(*c);
  PresentPictureWindow(window_);
}

void LauncherDialog::OnPointer(int x, int y) {
  if (!active_) return;
  const int id = ControlAt(x, y);
  // The sound plays only on entering a button: further moves inside it find id equal to focus_.
  // Leaving gives 0, so coming back to the same button plays it again.
  if (id && id != focus_) {
    sounds_->Play(hoverSound_);
    ++hoverSounds_;
  }
  SetFocus(id);
}

void LauncherDialog::OnClick(int x, int y) {
  const int id = ControlAt(x, y);
  if (!id) return;
  sounds_->Play(clickSound_);
  Pause(50);
  Click(id);
}

// Close follows only a successful start of the setup, the game or the uninstaller. Documents, web
// pages and the DirectX setup leave the window open.
void LauncherDialog::Click(int id) {
  std::string value;
  switch (id) {
  case 1000:
    if (StartProgram("Setup.exe", {}, 1)) Close();
    return;
  case 1001: {
    const std::string folder = ReadGameRegistry("DIRECTORY", value) ? value : "[GAMEPATH]";
    if (StartProgram(folder + "\\Tarnvelde.exe", {}, 2)) Close();
    return;
  }
  case 1002: OpenDocument(LauncherFile("Readme.htm"), 1); return;
  case 1003: Manual(); return;
  case 1004: {
    std::vector<std::string> words;
    const std::string command = ReadGameRegistry("UNINSTALL", value) ? value : "[UNINSTALL]";
    // The first word is the program and the others stay its arguments, with the switch added last:
    // "un.exe -a" starts un.exe with "-a" and "-uninst". A command that does not split, or holds
    // no words, is shown whole in the message.
    if (SplitCommandLine(command.c_str(), words) && !words.empty()) {
      const std::string program = words.front();
      words.erase(words.begin());
      words.push_back("-uninst");
      if (StartProgram(program, words, 2)) Close();
    } else {
      ShowLauncherMessage(2, FailureDetail(command));
    }
    return;
  }
  case 1006: Close(); return;
  case 1011: StartProgram("DirectX9\\dxsetup.exe", {}, 1); return;
  default:
    for (const WebButton& web : kWebButtons)
      if (web.id == id) OpenDocument(web.address, 0);
    return;
  }
}

// The manual opens silently when it is there; when it is there but does not
// open, the reader's installer is offered.
void LauncherDialog::Manual() {
  const std::string manual = LauncherFile("Manual\\Tarnvelde User Manual.pdf");
  // Opening the file is only a test of whether it is there. That picks the message kind: 1 reports
  // a missing manual, while 0 keeps OpenDocument quiet so that the question below is the only box
  // shown.
  FILE* f = std::fopen(manual.c_str(), "rb");
  const bool exists = f != nullptr;
  if (f) std::fclose(f);
  if (OpenDocument(manual, exists ? 0 : 1) || !exists) return;
  if (ShowLauncherMessage(3, "", true) == MsgAnswer::Yes) StartProgram("Reader\\AdbeRdr60_fra_full.exe", {}, 1);
}

void LauncherDialog::Close() {
  closedOk_ = true;
  open_ = false;
}

// Static because the window takes a plain function; self is the dialog that Open registered.
// Unlike ControlAt, this counts disabled buttons too, so a visible but disabled button does not
// drag the window.
bool LauncherDialog::Draggable(int x, int y, void* self) {
  const auto* dialog = static_cast<const LauncherDialog*>(self);
  for (const LauncherControl& c : dialog->controls_)
    if (c.id != kPicture && c.id != kReference && c.visible && Contains(c, x, y)) return false;
  return true;
}

bool LauncherDialog::HandleEvents() {
  PlatformEvent event;
  // Testing open_ before each event leaves the rest of the queue alone once a click or a close
  // request has ended the dialog.
  while (open_ && PeekPlatformEvent(event)) {
    switch (event.type) {
    case PlatformEventType::CloseRequest:
    case PlatformEventType::Quit: open_ = false; break;
    case PlatformEventType::Activate: active_ = true; break;
    // A headless run stays active when it loses the focus, so OnPointer goes on handling moves.
    case PlatformEventType::Deactivate: active_ = IsHeadless(); break;
    case PlatformEventType::MouseMove: OnPointer(event.x, event.y); break;
    case PlatformEventType::MouseUp: OnClick(event.x, event.y); break;
    default: break;
    }
  }
  return open_;
}

bool LauncherDialog::Run() {
  while (HandleEvents()) {
    if (IsHeadless()) break;
    // Sleeping between polls keeps the idle loop from using a whole processor core.
    Pause(10);
  }
  return closedOk_;
}
