#pragma once

enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// A modal message box. With a display it is a real window; headless the text
// goes to standard error and `headlessAnswer` is taken at once, so that no run
// ever waits for a person. Texts are Windows-1252.
MsgAnswer ShowMessageBox(const char* title, const char* text, MsgButtons buttons, bool isError,
                         MsgAnswer headlessAnswer);
