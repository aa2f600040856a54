#pragma once

// The engine's developer output. On this system the "dialog" is a scrolling
// list of lines kept in memory (its last line is the one still being written)
// whose command line is eng_debug_dialog_command, and the text console is the
// terminal itself. Both are off unless the engine settings switch them on.

// Filled by the engine object from its settings before eng_debug_init.
void eng_debug_set_options(bool dialog, bool console);
void eng_debug_init(void* window);
bool eng_debug_enabled();
int eng_debug_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void eng_debug_dialog_open(void* window);
bool eng_debug_dialog_exists();
void eng_debug_dialog_close();
void eng_debug_dialog_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int eng_debug_dialog_line_count();
const char* eng_debug_dialog_line(int index);

// A command typed on the dialog's command line goes to the handler.
using EngDebugCommandHandler = void (*)(const char* command);
void eng_debug_set_command_handler(EngDebugCommandHandler handler);
void eng_debug_dialog_command(const char* text);

void eng_alloc_console();
int eng_console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Back to the state at program start (options off, no dialog, no console).
void eng_debug_reset();
