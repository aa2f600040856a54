#pragma once

// Checks stay on in every build. A failed one reports the condition and where
// it stands, shows the fatal box, closes the log and ends the program with
// status 255 (unless a debugger takes over).
void CheckFailed(const char* expression, const char* sourcePath, const char* sourceTimestamp, int line);
void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FatalErrorBox(const char* text);
void OutOfMemory(long size);

#define Check(cond)                                                                                                    \
  do {                                                                                                                 \
    if (!(cond)) CheckFailed(#cond, __FILE__, __TIMESTAMP__, __LINE__);                                               \
  } while (0)

// The same, reported with a fixed expression text: for checks whose report
// others compare against, where the condition is spelled differently here.
#define CheckText(cond, text)                                                                                          \
  do {                                                                                                                 \
    if (!(cond)) CheckFailed(text, __FILE__, __TIMESTAMP__, __LINE__);                                                \
  } while (0)
