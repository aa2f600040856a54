#pragma once
#include <cstdio>

// The engine's file layer. Every path is relative to the game's root folder:
// a drive letter, a leading separator or a ".." component is refused with a
// logged error ("El path debe ser relativo") and answered as a file that is
// not there. A folder asked for as a file to read is not there either.
// Names may use "\" and any letter case; they are resolved on the disk by
// the platform's path resolver.
//
// The pack-aware family (arch_fopen ...) reads through cFilePack: from the
// archives in pack mode, from disk while a file list is recorded. It needs the
// archive layer started (OpenPackFile) and allows one open stream at a time.
// The disk family (arch_fopen_disk ...) uses the C library directly. Every
// disk access is traced on the engine log's FileTrace channel.

struct ARCH_FILE;

// True for a path the file layer takes: no drive, no leading separator and no
// ".." component (the empty path names the root).
bool IsRelativeDataPath(const char* path);
// IsRelativeDataPath for a name from a script or data file: any other name is
// refused with a logged error naming `what` asked for it.
bool DataPathOrLogged(const char* what, const char* path);

ARCH_FILE* arch_fopen(const char* path, const char* mode); // "rb" or "wb"; null when missing
// False in pack mode: the game's data come from the archives, and nothing is
// written beside them.
bool arch_writes_allowed();
// Opens `path` for writing as arch_fopen does, but records `listedName` in
// the file list (the name a file written under a temporary name will have),
// and answers null with errno set, instead of ending the program, when
// writing is not allowed or the file cannot be created.
ARCH_FILE* arch_fopen_write_as(const char* path, const char* listedName);
int arch_fclose(ARCH_FILE* stream);
int arch_ftell(ARCH_FILE* stream);
int arch_fseek(ARCH_FILE* stream, int position, int origin);
int arch_fsize(ARCH_FILE* stream);
int arch_fread(void* buffer, int itemSize, int count, ARCH_FILE* stream);
int arch_fwrite(const void* buffer, int itemSize, int count, ARCH_FILE* stream);
int arch_fgetc(ARCH_FILE* stream);
char* arch_fgets(char* buffer, int n, ARCH_FILE* stream);
// The whole file in tracked memory (owned by the caller); a missing file is fatal.
void* arch_load_file(const char* path, void** buffer, int* size);
void arch_free_file(void** buffer);

// Modes "rb", "rt", "wb", "wt", and "a+t", "r+b", "w+b" for the game's own files.
FILE* arch_fopen_disk(const char* path, const char* mode);
// 0 when accessible, else -1 (errno set).
int arch_access(const char* path, int mode);
// As arch_access, but in pack mode the archive index answers.
int arch_access_pack(const char* path, int mode);

struct ArchStat {
  long long size;
  long long modified; // seconds since the epoch
  bool isFolder;
};
int arch_stat(const char* path, ArchStat* status);
// As arch_stat, but fails in pack mode (no times exist there).
int arch_stat_pack(const char* path, ArchStat* status);
int arch_mkdir(const char* path);
// Checks that the path is relative and copies it (bounded to 260
// characters); null (logged) for a path the layer refuses.
char* arch_make_path(char* dest, const char* path);
