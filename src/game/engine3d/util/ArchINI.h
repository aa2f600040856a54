#pragma once

struct ARCH_DATOS_T;
struct Vector2;
struct Vector3;
class CArchIO;

// Longest line an INI block holds, terminator excluded.
constexpr int INI_LOADSAVE_MAXLINE = 256;

// The engine's INI object: one data-file text of [section] key = value lines
// with typed getters that fall back to a default, typed setters, raw line
// access, text-file load and save, and the compact block "INI" stored inside
// block files. Colours read "r g b a" and come out as 0xAARRGGBB.
class CArchINI {
public:
  CArchINI();
  ~CArchINI();
  CArchINI(const CArchINI&) = delete;
  CArchINI& operator=(const CArchINI&) = delete;

  // A new object loaded quietly from the file (empty when it is missing).
  static CArchINI* CArchINIFromFile(const char* name, const char* folder);

  void Clear();
  // Appends the file's lines: 0, or -1 when the file is missing.
  int Load(const char* name, const char* folder, bool report);
  int Save(const char* name, const char* folder);

  // 0 read, else not 0 with the value untouched.
  int GetBool(const char* section, const char* key, bool* value);
  int GetInt(const char* section, const char* key, int* value);
  int GetFloat(const char* section, const char* key, float* value);
  int GetString(const char* section, const char* key, char* dest, int size);

  bool ReadBool(const char* section, const char* key, bool def);
  int ReadInt(const char* section, const char* key, int def);
  float ReadFloat(const char* section, const char* key, float def);
  // The destination, or null when the value is missing and there is no default.
  char* ReadString(const char* section, const char* key, char* dest, int size, const char* def);
  unsigned ReadColor(const char* section, const char* key, unsigned def);
  void ReadVector(Vector3* out, const char* section, const char* key, const Vector3* def);
  void ReadVector2(Vector2* out, const char* section, const char* key, const Vector2* def);

  // 1 written, 0 already so.
  int SetBool(const char* section, const char* key, bool value);
  int SetInt(const char* section, const char* key, int value);
  int SetFloat(const char* section, const char* key, float value, int decimals);

  // Inserts after line `position` (negative: at the end).
  void AddLine(const char* text, int position);
  const char* GetLine(int line);
  int FindSection(const char* name, int firstLine);
  bool GetSectionName(int line, char* dest, int size);
  int GetNumLines();

  void SaveBlock(CArchIO* file);
  // Into an empty object; false (and a logged error) when the block is not
  // one this reader knows.
  bool LoadBlock(CArchIO* file);

private:
  // The path of a file name in a folder (the folder's parts win).
  static void MakePath(char* path, const char* name, const char* folder);
  ARCH_DATOS_T* dat_;
};

// The presence flag and, when the object exists, its block.
void save_ini_block(CArchIO* file, CArchINI* ini);
// Creates and loads the object when the file holds one; *ini must be null.
void load_ini_block(CArchIO* file, CArchINI** ini);
