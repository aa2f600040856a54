/*
 * Tests the interpreter's life around a level: running statements, reporting errors, sending
 * output to the log, loading modules from packs or files, and the memory pools beneath it. Most
 * tests use the shared fixture with an interpreter already started, while the pool and lifetime
 * tests manage their own objects. Failures in scripts surface as a return value of -1 or as log
 * text, so many checks read the log. Some tests stop and start the interpreter by hand, which
 * discards everything held in its __main__.
 */
#include "game/filesys/PackBuild.h"
#include "game/filesys/PackPath.h"
#include "game/filesys/Packs.h"
#include "game/pyinterface/PyFunction.h"
#include "game/pyinterface/PyMemPool.h"
#include "pyinterface/ScriptFixture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using ScriptHost = ScriptFixture;

// RunScriptLine gives 0 for success and -1 when Python raised.
TEST_F(ScriptHost, StatementsRunInMainAndReportTheirErrors) {
  EXPECT_EQ(RunScriptLine(""), 0);
  EXPECT_EQ(RunScriptLine("if 1:\r\n  y = 2\r\n"), 0) << "Windows line ends run like plain ones";
  EXPECT_EQ(Eval("y"), "2");

  // 2046 characters or more are ignored without a word; 2045 still run.
  std::string assign = "z = '";
  // The opening takes 5 characters and the closing quote 1, so 2040 letters make 2046 in total.
  std::string tooLong = assign + std::string(2046 - assign.size() - 1, 'a') + "'";
  ASSERT_EQ(tooLong.size(), 2046u);
  LogCapture::Lines().clear();
  // An ignored statement also returns 0, so only the missing z shows that it did not run.
  EXPECT_EQ(RunScriptLine(tooLong.c_str()), 0);
  EXPECT_EQ(Eval("'z' in globals()"), "False");
  // Keeping 2044 characters and adding the quote gives 2045, of which 2044 - 5 = 2039 are letters.
  std::string fits = tooLong.substr(0, 2044) + "'";
  EXPECT_EQ(RunScriptLine(fits.c_str()), 0);
  EXPECT_EQ(Eval("len(z)"), "2039");

  EXPECT_EQ(RunScriptLine("def broken(:"), -1);
  EXPECT_TRUE(log.Contains("SyntaxError")) << log.All();
  EXPECT_EQ(RunScriptLine("1/0"), -1);
  EXPECT_TRUE(log.Contains("ZeroDivisionError"));
  EXPECT_TRUE(log.Contains("Olvex input"));
  // A script cannot end the program by leaving the interpreter.
  EXPECT_EQ(RunScriptLine("import sys; sys.exit(3)"), -1);
  // SystemExit is treated as one more failed statement, and the same interpreter must go on
  // evaluating.
  EXPECT_TRUE(isPython());
  EXPECT_EQ(Eval("1 + 1"), "2");
}

// The log member is constructed before SetUp runs, so it has already caught what the start wrote.
TEST_F(ScriptHost, StartWritesTheVersionAndRoutesOutputToTheConsole) {
  EXPECT_TRUE(log.Contains("Python Ver 3.")) << log.All();
  EXPECT_TRUE(log.Contains("No PythonExecute"));
  LogCapture::Lines().clear();
  Run("print('to the console')");
  bool blue = false;
  for (const auto& line : LogCapture::Lines())
    if (line.text.find("to the console") != std::string::npos) blue = line.color == 0xFF0000;
  EXPECT_TRUE(blue) << "standard output is written in the script-output colour";
}

TEST_F(ScriptHost, WarnsAboutModulesReadFromFiles) {
  WriteScript("Loose.py", "value = 4\n");
  // Python caches folder listings, and this file was written after the start, so the import could
  // miss it without this call.
  Run("import importlib; importlib.invalidate_caches()");
  Run("import Loose");
  EXPECT_TRUE(log.Contains("WARNING: import Loose (read)\n the library was not preloaded")) << log.All();
  EXPECT_EQ(Eval("Loose.value"), "4");
}

TEST_F(ScriptHost, PreloadsCompiledModulesFromThePacks) {
  WriteScript("Made.py", "def Answer():\n  return 42\n");
  // The cfile argument puts the result beside the source; by default it would land in __pycache__
  // under another name.
  Run("import py_compile; py_compile.compile('Scripts/Made.py', cfile='Scripts/Made.pyc', doraise=True)");
  WriteWholeFile(dir.File("Scripts/Bad.pyc"), "not compiled at all, but long enough");
  // The right header, then lists of 2**22 items each nested eight deep: a
  // list is made at its length before its items are read.
  Run("import importlib.util; head = importlib.util.MAGIC_NUMBER + bytes(12)");
  // Eight list headers of 5 bytes after a 16-byte header make the 56 bytes named in the message
  // below. Each claims 4194304 items, so with 8-byte pointers the nested lists would take 32 MB
  // apiece before any item was found missing.
  Run("open('Scripts/Deep.pyc', 'wb').write(head + (b'[' + (2**22).to_bytes(4, 'little')) * 8)");
  WriteWholeFile(dir.File("filelist.2Bpack"), "Scripts/Made.pyc\nScripts/Bad.pyc\nScripts/Deep.pyc\n");
  ASSERT_TRUE(WritePackFile(".", "Data", 1, nullptr));
  ASSERT_TRUE(OpenPackFile("Data", "", 16384));
  // Only the packed compiled module is there to find.
  std::filesystem::remove_all(dir.File("Scripts"));
  // Names given to PreloadLibrary are looked up below this folder, which is why the missing one is
  // reported as 'Scripts/Gone.pyc'.
  Run("Olvex.OpenPack('Scripts')");
  Run("Olvex.PreloadLibrary('Made','Made.pyc')");
  // A module that cannot be loaded is not a script error: the statement still succeeds, and only
  // the log and sys.modules tell.
  Run("Olvex.PreloadLibrary('Bad','Bad.pyc')");
  Run("Olvex.PreloadLibrary('Gone','Gone.pyc')");
  Run("Olvex.PreloadLibrary('Deep','Deep.pyc')");
  Run("Olvex.ClosePack()");
  ClosePacks();
  // The packs are closed by now, so the module must have been fully loaded into memory.
  EXPECT_EQ(Eval("__import__('Made').Answer()"), "42");
  EXPECT_EQ(Eval("__import__('Made').__file__"), "'PACK: Made.pyc'");
  EXPECT_TRUE(log.Contains("'Bad.pyc' is not a compiled script module")) << log.All();
  EXPECT_TRUE(log.Contains("'Scripts/Gone.pyc' not found"));
  EXPECT_EQ(Eval("'Bad' in __import__('sys').modules"), "False");
  EXPECT_TRUE(log.Contains("'Deep.pyc' asks for more memory than a compiled file of 56 bytes may take")) << log.All();
  EXPECT_EQ(Eval("'Deep' in __import__('sys').modules"), "False");
  EXPECT_EQ(Eval("Olvex.Get('PathInPackFile')"), "''");
}

// With no pack open, PreloadLibrary falls back to an ordinary import by module name. The same
// import made by a script would log the preload warning, as the Loose test shows.
TEST_F(ScriptHost, WithoutPacksModulesAreImportedByName) {
  WriteScript("Plain.py", "value = 'from source'\n");
  Run("import importlib; importlib.invalidate_caches()");
  LogCapture::Lines().clear();
  Run("Olvex.PreloadLibrary('Plain','Plain.pyc')");
  EXPECT_TRUE(log.Contains("Trying to open 'PACK: Plain.pyc', using import Plain")) << log.All();
  EXPECT_FALSE(log.Contains("the library was not preloaded")) << "no warning for the preloading import itself";
  EXPECT_EQ(Eval("__import__('Plain').value"), "'from source'");
  Run("Olvex.PreloadLibrary('Missing','Missing.pyc')");
  EXPECT_TRUE(log.Contains("'import site' failed; use -v for traceback"));
}

TEST_F(ScriptHost, APackFolderLeftOpenIsClosedAtTheLevelsEnd) {
  Run("Olvex.OpenPack('Scripts')");
  EXPECT_STREQ(gvPathInPackFile.Str(), "Scripts/");
  // Stopped by hand so that the clean-up can be checked before the fixture's TearDown.
  StopScripts();
  EXPECT_STREQ(gvPathInPackFile.Str(), "");
  EXPECT_TRUE(log.Contains("WARNING : pack folder 'Scripts/' left open by a script; closed at the level's end"));
  // Left open by the level's start-up scripts: closed before the engine reads on.
  gvPythonExecute.value.Assign("import Olvex;Olvex.OpenPack('x')");
  Start();
  // The setting is global and would otherwise open the folder again at later starts.
  gvPythonExecute.value.Assign("");
  EXPECT_STREQ(gvPathInPackFile.Str(), "");
  EXPECT_TRUE(log.Contains("pack folder 'x/' left open by a script; closed once the level's scripts started"));
}

TEST_F(ScriptHost, InterpreterRestartsForEveryLevel) {
  // The marker is put on sys because a module attribute survives for as long as its interpreter
  // does.
  Run("import sys; sys.marker = 1");
  Restart();
  EXPECT_EQ(Eval("hasattr(__import__('sys'), 'marker')"), "False");
  EXPECT_EQ(Eval("len([m for m in ('Olvex','OInput','ONet','OWeap','OScorer','OVec','OSound','OAI','OAct','OFX',"
                 "'OLogic') if m in __import__('sys').modules])"),
            "11");
}

// Classes are 4 bytes apart, so a size falls in class (size - 1) / 4: 5 gives 1 and 128 gives 31,
// the largest. Sizes of 0 and above 128 come from the heap.
TEST(MemPool, SizesGoToTheirClassesAndFullClassesToTheHeap) {
  uint32_t counts[PyMemPool::kClasses] = {};
  for (uint32_t& c : counts) c = 2;
  counts[31] = 1;
  // Declared before the pool, so it catches the constructor's line and outlives the pool.
  LogCapture log;
  PyMemPool pool("Test", counts);
  EXPECT_TRUE(log.Contains("Test Pools = "));
  struct Case {
    size_t size;
    int sizeClass; // -1: from the heap
  } cases[] = {{1, 0}, {4, 0}, {5, 1}, {128, 31}, {129, -1}, {0, -1}};
  for (const Case& c : cases) {
    void* p = pool.Alloc(c.size);
    EXPECT_EQ(pool.Owns(p) ? pool.ClassOf(p) : -1, c.sizeClass) << c.size;
    pool.Free(p);
  }
  void* a = pool.Alloc(128);
  void* b = pool.Alloc(128);
  EXPECT_TRUE(pool.Owns(a));
  // A full class does not fail the request; the block comes from the heap, and Free accepts either
  // kind.
  EXPECT_FALSE(pool.Owns(b)) << "class 31 holds one block";
  pool.Free(b);
  pool.Free(a);
  EXPECT_EQ(pool.UsedBlocks(31), 0);

  // Reallocation moves between classes and keeps the bytes.
  auto* small = static_cast<char*>(pool.Alloc(8));
  std::memcpy(small, "1234567", 8);
  // 60 bytes fall in class (60 - 1) / 4 = 14. The old block goes back to class 1, so small must
  // not be used after this.
  auto* bigger = static_cast<char*>(pool.Realloc(small, 60));
  EXPECT_STREQ(bigger, "1234567");
  EXPECT_EQ(pool.ClassOf(bigger), 14);
  EXPECT_EQ(pool.UsedBlocks(1), 0);
  auto* heap = static_cast<char*>(pool.Realloc(bigger, 500));
  EXPECT_FALSE(pool.Owns(heap));
  EXPECT_STREQ(heap, "1234567");
  pool.Free(heap);
}

// A leading '!' makes SetFunc bind a native function instead of a script one, so the dump runs
// without Python code.
TEST_F(ScriptHost, InterpreterObjectsComeFromThePoolAndItsTableCanBePrinted) {
  PyMemPool* pool = GetInterpreterPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_STREQ(pool->Name(), "Python");
  EXPECT_GE(pool->TotalSize(), 564596) << "the tuned block counts, each block 16-byte aligned";
  EXPECT_GT(pool->UsedBlocks(7), 0);
  cPy_Function dump;
  ASSERT_TRUE(dump.SetFunc("!PrintMemBlockData"));
  dump.Execute();
  EXPECT_TRUE(log.Contains("// values for the memory block manager (Python)\nstatic uint32 MemManagerValues[] = {\n"))
      << log.All();
  EXPECT_TRUE(log.Contains("}; // size =     128   usage = "));
  char full[64];
  // The width of 8 has to match the dump's own format, as the whole line is compared.
  std::snprintf(full, sizeof full, "// Full Size: %8d \n", pool->TotalSize());
  EXPECT_TRUE(log.Contains(full));
}

} // namespace

namespace {

// The exit status carries the answer: 0 when the last StartScripts was refused, 1 when an
// interpreter came up although its pools were gone.
TEST(ScriptHostLifetime, RestartsManyTimesAndNeverAfterItsPoolsAreFreed) {
  // In a child process: freeing the pools is for the program's very end.
  EXPECT_EXIT(
      {
        for (int i = 0; i < 3; ++i) {
          StartScripts();
          // The imports and 5000 strings make each round allocate heavily before the interpreter
          // is stopped.
          RunScriptLine("import json, collections; x = [str(i) for i in range(5000)]");
          StopScripts();
        }
        FreeScriptPools();
        StartScripts();
        std::exit(isPython() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
