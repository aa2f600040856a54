#pragma once
#include "launchers/disc/DialogTemplate.h"

#include <memory>
#include <vector>

class SoundClipPlayer;
struct Picture;
struct PictureWindow;

// The disc launcher's window: the picture of the whole window, on which
// each button shows its part of the normal, focused or disabled picture. The
// pointer gives the focus (with a sound); a click (with a sound) installs,
// plays, opens a document or a web page, or uninstalls. The window can be
// dragged from anywhere but its buttons.
class LauncherDialog {
public:
  LauncherDialog();
  ~LauncherDialog();
  LauncherDialog(const LauncherDialog&) = delete;
  LauncherDialog& operator=(const LauncherDialog&) = delete;

  // Reads the pictures, sounds and template beside the launcher, opens and
  // draws the window and plays the click sound; false (with a message on
  // standard error) when a resource is missing or no window opens.
  bool Open();
  // Handles the waiting events; false once the window closed.
  bool HandleEvents();
  // Runs until the window closes; a headless run handles what is waiting
  // and ends. True when it closed with OK (after a start or the close button).
  bool Run();

  // What tests and the start-up look at.
  const LauncherControl* Control(int id) const;
  int Focus() const { return focus_; }
  bool Installed() const { return installed_; }
  bool ClosedWithOk() const { return closedOk_; }
  int HoverSounds() const { return hoverSounds_; }
  PictureWindow* Window() const { return window_; }

  static constexpr int kPicture = 1005;
  static constexpr int kReference = 1014;

private:
  void PlaceControls();
  void ReadInstallation();
  void Draw(const LauncherControl& c);
  void DrawAll();
  int ControlAt(int x, int y) const;
  void SetFocus(int id);
  void OnPointer(int x, int y);
  void OnClick(int x, int y);
  void Click(int id);
  void Manual();
  void Close();
  static bool Draggable(int x, int y, void* self);

  std::vector<LauncherControl> controls_;
  Picture* normal_ = nullptr;
  Picture* focused_ = nullptr;
  Picture* disabled_ = nullptr;
  Picture* icon_ = nullptr;
  std::unique_ptr<SoundClipPlayer> sounds_;
  int hoverSound_ = -1, clickSound_ = -1;
  PictureWindow* window_ = nullptr;
  int focus_ = 0;
  bool installed_ = false;
  bool active_ = true;
  bool open_ = false;
  bool closedOk_ = false;
  int hoverSounds_ = 0;
};
