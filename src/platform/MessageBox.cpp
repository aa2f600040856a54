/*
 * Asks the user through a modal SDL box, or writes the text to standard error and returns the
 * caller's headlessAnswer. The terminal path is taken when there is no display, and also when
 * SDL's function cannot be found or reports a failure.
 */
#include "platform/MessageBox.h"

#include "platform/Cp1252.h"
#include "platform/Headless.h"

#include <SDL.h>
#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {

// The box is SDL's, reached when it is first needed: a small program that
// shows a box only when something fails (the installed launcher) then starts
// without loading the window system's libraries.
using ShowBoxFunction = int (*)(const SDL_MessageBoxData*, int*);
ShowBoxFunction ShowBox() {
  // The initializer runs once, so a failed load is remembered as null and not tried again.
  static const ShowBoxFunction function = [] {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_GLOBAL);
    return sdl ? reinterpret_cast<ShowBoxFunction>(dlsym(sdl, "SDL_ShowMessageBox")) : nullptr;
  }();
  return function;
}

MsgAnswer WriteToTerminal(const std::string& title, const char* text, MsgAnswer answer) {
  std::fprintf(stderr, "[%s] %s\n", title.c_str(), Cp1252ToUtf8(text).c_str());
  std::fflush(stderr);
  return answer;
}

} // namespace

MsgAnswer ShowMessageBox(const char* title, const char* text, MsgButtons buttons, bool isError,
                         MsgAnswer headlessAnswer, const char* terminalText) {
  std::string t = Cp1252ToUtf8(title), m = Cp1252ToUtf8(text);
  const char* forTerminal = terminalText ? terminalText : text;
  if (IsHeadless()) return WriteToTerminal(t, forTerminal, headlessAnswer);
  // The single button carries both default flags, so Return and Escape both close the box.
  SDL_MessageBoxButtonData ok[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
  SDL_MessageBoxButtonData yesNo[] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
                                      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "No"}};
  SDL_MessageBoxData data{};
  data.flags = isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  // The box data keeps bare pointers, so `t` and `m` must live until the call returns.
  data.title = t.c_str();
  data.message = m.c_str();
  data.buttons = buttons == MsgButtons::Ok ? ok : yesNo;
  data.numbuttons = buttons == MsgButtons::Ok ? 1 : 2;
  int pressed = -1;
  const ShowBoxFunction show = ShowBox();
  if (!show || show(&data, &pressed) != 0) return WriteToTerminal(t, forTerminal, headlessAnswer);
  if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
  // Only button id 1 is a Yes; 2, or the -1 left when the box closes without a button, gives No.
  return pressed == 1 ? MsgAnswer::Yes : MsgAnswer::No;
}
