#pragma once

// Engine path helpers. Separators "\" and "/" are both read; paths made here
// use "/", the separator of this system. There are no drive letters on this
// system: a path written with one ("C:...") is taken apart and rebuilt, but
// never reaches the disk. Failing functions answer null and leave errno at
// 12 (too long), 13 (drive not available) or 52 (invalid path).

// The parent of the folder that holds the running program, with a trailing
// "/"; fixed for the whole run.
const char* get_base_folder();
const char* get_module_path();
// A relative path joined to the base folder and normalised ("." dropped, a
// component of k dots drops k - 1 folders); absolute paths are copied.
char* make_full_path(char* dest, const char* path, int size = -1);

// Parts: drive (letter and colon), folder (with its trailing separator),
// name, extension (with its dot); each may be null, each at most 255 characters.
void path_split(const char* path, char* drive, char* folder, char* name, char* extension);
char* path_make(char* dest, const char* drive, const char* folder, const char* name, const char* extension);
// Each part from the first path when it has one, else from the second.
char* path_combine(char* dest, const char* first, const char* second);
enum PathPart { PATH_DRIVE = 1, PATH_FOLDER = 2, PATH_NAME = 4, PATH_EXTENSION = 8 };
char* path_extract(char* dest, const char* path, int parts);
const char* path_find_name(const char* path);
// "&U" drive, "&D" folder, "&N" name, "&E" extension of `path`; "&&" is "&".
// A result longer than MAX_RUTA - 1 is logged and answered as "", which
// names no file.
char* path_template(char* dest, const char* path, const char* templ);
char* path_make_absolute(char* dest, const char* relative, int size, const char* base);
// Appends "/" and answers the path when it names an existing folder, else null.
char* path_check_folder(char* path);
int path_drive_number(const char* path);
int get_drive(int* drive);
int set_drive(int drive);
int getcwd_drive(int drive, char* dest, int size);

bool match_wildcard(const char* pattern, const char* name);
const char* match_char_set(const char* pattern, unsigned char c);
// The name is lower-cased; the pattern must be written in lower case.
bool match_wildcard_nocase(const char* pattern, const char* name);

// File times (seconds); in pack mode no time can be read.
bool file_exists(const char* path);
long long get_file_time(const char* path);
long long compare_file_times(const char* a, const char* b, long long fallback);
bool file_time_changed(long long stored, const char* path, int toleranceSeconds);
// Renames the file to "<path>.bak" or, with `replaceExtension`, to the path
// with the extension ".bak"; an older backup is replaced.
int make_backup(const char* path, bool replaceExtension);
