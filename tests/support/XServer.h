#pragma once
#include <string>
#include <utility>
#include <vector>

// A virtual X display of the test's own, so that a program can run in a real
// window and take key presses from outside, as a player's would reach it.
// Needs Xvfb and xdotool (installed by the set-up script).
class ScopedXServer {
public:
  ScopedXServer();
  ~ScopedXServer();
  ScopedXServer(const ScopedXServer&) = delete;
  ScopedXServer& operator=(const ScopedXServer&) = delete;

  bool Running() const { return pid_ > 0 && !display_.empty(); }
  const std::string& Display() const { return display_; } // ":N"
  // The environment a program needs to open its window on this display.
  std::vector<std::pair<std::string, std::string>> WindowEnvironment() const;

  // Gives the keyboard to the first window of `windowClass`, then holds and
  // releases each key in turn (X key names: "Down", "Return", "w"). A held
  // key spans several frames of a slow program; answers false when xdotool
  // fails.
  bool PressKeys(const std::string& windowClass, const std::vector<std::string>& keys, double holdSeconds = 0.4,
                 double gapSeconds = 0.8) const;
  // Gives the keyboard to the first window of `windowClass` and holds `keys`
  // down together until KeysUp.
  bool KeysDown(const std::string& windowClass, const std::vector<std::string>& keys) const;
  bool KeysUp(const std::vector<std::string>& keys) const;

private:
  bool Xdotool(const std::vector<std::string>& args) const;
  bool Focus(const std::string& windowClass) const;

  int pid_ = -1;
  std::string display_;
};
