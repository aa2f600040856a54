#pragma once

enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// A modal message box. With a display it is a real window; headless (or when
// no window can be shown) the text goes to standard error and
// `headlessAnswer` is taken at once, so that no run ever waits for a person.
// `terminalText`, when given, stands in for the text there (a box's words
// about its buttons mean nothing in a terminal). Texts are Windows-1252.
MsgAnswer ShowMessageBox(const char* title, const char* text, MsgButtons buttons, bool isError,
                         MsgAnswer headlessAnswer, const char* terminalText = nullptr);
