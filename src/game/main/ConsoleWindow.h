#pragma once

// The console window. The terminal the program runs in stands for it: the
// log shows there in its colours, and when standard input is an interactive
// terminal a command line stands under the output. Its lines go to the line
// handler; it keeps a history of the last 64 lines, completes GVar names, has
// a tall mode for statements of several lines, passes the engine switches of
// the window's menu on to the main window, and asks for a text in a modal
// input box. Nothing is read when standard input is not a terminal.
//
// Keys: Enter submits (in the tall mode it starts a new line and Ctrl+J
// submits); Up and Down browse the history (in the tall mode with Ctrl or
// Alt); Tab after ":" and a prefix lists and completes GVar names; Alt+Enter
// switches the tall mode; Ctrl+F4 wireframe, Ctrl+F7 specular, Ctrl+F8 texture
// filter, Alt+F7 diffuse switch; Ctrl+S saves the output as an RTF file;
// Ctrl+D on an empty line closes the console, which ends the game.

using ConsoleLineHandler = int (*)(const char* text);
// Receives the window commands the console passes on to the main window.
using ConsoleCommandTarget = void (*)(int command);

constexpr int kConsoleHistoryLines = 64;
constexpr int kConsoleLineMax = 4095;
constexpr int kConsoleDialogMax = 511;

// Null drops the lines.
void SetConsoleLineHandler(ConsoleLineHandler handler);
void SetConsoleCommandTarget(ConsoleCommandTarget target);

// Starts reading typed lines from standard input (nothing is read when it is
// not an interactive terminal) and clears the history; false when open.
bool OpenConsoleWindow();
// Stops reading and gives the terminal its settings back; false when closed.
bool CloseConsoleWindow();
bool IsConsoleWindowOpen();
// Reads and handles what was typed, without waiting: once a frame.
void PollConsoleWindow();
// Handles bytes as if they were typed at the terminal: key by key when
// `keyByKey`, else whole lines ended by a line feed.
void ConsoleWindowInput(const char* bytes, int count, bool keyByKey);
// Switches the command line between one line and the tall editor.
void ToggleConsoleLineHeight();
bool IsConsoleLineTall();
// The command line as it stands.
const char* ConsoleWindowLine();

// The modal input box titled `title`: waits for a line and answers it (at
// most 511 characters). Headless, or without an interactive terminal, it
// answers its default, the empty text, at once.
const char* ConsoleDialog(const char* title);
