#pragma once

// The name prefix "PathInPackFile" and MakePackPath: game/filesys/PackPath.h.

// Opens "<name>.packed" and adds its directory to the index (a later archive
// replaces entries of the same name). When it is missing and no archive is
// open, list recording starts instead: every name opened through cFilePack is
// appended to "<listFolder>filelist.2Bpack" (or "<name>\filelist.2Bpack"
// without a list folder) and read from disk. A damaged archive is fatal.
bool OpenPackFile(const char* name, const char* listFolder, int bufferSize);
void ClosePacks();
// Opens every ".packed" file below a folder (mods).
void OpenModPacks(const char* folder);
void OpenModPack(const char* path);

// Builds "<outputName>.packed" from the list in `folder` (and, above level 1,
// from a walk of the folder), then asks whether to exit. False when nothing
// was written.
bool BuildPackFile(const char* folder, const char* outputName, int level);
// Writes every file of "<folder>Data.packed" below `folder`, then ends the
// program with a summary (status 0 when every file was written).
void ExtractPack(const char* folder);
// Compiles every ".py" file below the working folder: for each, `runLine`
// gets the console line "import PyCompile; PyCompile.compile('<path>',<mtime>)"
// with the path escaped as a script string. Answers the number of files.
using ConsoleLineRunner = int (*)(const char* line);
int PythonCompileAll(ConsoleLineRunner runLine);
// Creates every folder named by a prefix of `path` that ends before a "/" or
// "\"; the last part (the file) is not created.
void MakePathDirs(const char* path);

// Lower case (A-Z) and "/" for "\", in place.
void NormalizePackName(char* name);
bool FindPackedFile(const char* name, int* offset, int* size, int* pack);
bool IsInPack(const char* name);
// True while no list is being recorded.
bool isPackFile();
bool AppendPackList(const char* name);
// The archive's file name (with ".packed", at most 63 characters), offset and
// size of a packed entry; false while recording a list or for a loose file.
bool GetPackedFileInfo(const char* name, char* packName, int* offset, int* size);
int GetOpenPackCount();

// Walks a folder tree depth first (names in byte order); hidden entries (a
// leading dot) are skipped. With an extension, only files ending in "."
// plus it (ignoring case) pass. `visit` gets the folder plus the file name.
using FileVisitor = void (*)(const char* path, void* context);
void ForEachFile(const char* folder, const char* extension, FileVisitor visit, void* context);
