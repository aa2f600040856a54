#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/Packs.h"
#include "game/global/Check.h"
#include "game/global/StrUtil.h"

#include <string>

namespace {

struct CompileWalk {
  ConsoleLineRunner run;
  int count;
};

// File names become the text of a script string: quotes, backslashes and
// line breaks in them must not end the string or the statement.
std::string ScriptStringText(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
    case '\\': out += "\\\\"; break;
    case '\'': out += "\\'"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    default: out += *p; break;
    }
  }
  return out;
}

void CompileOneScript(const char* path, void* context) {
  CompileWalk& walk = *static_cast<CompileWalk*>(context);
  const char* filename = path[0] == '.' && path[1] == '/' ? path + 2 : path;
  ArchStat st;
  CheckText(arch_stat(filename, &st) == 0, "!_stat( filename, &st )");
  std::string line = "import PyCompile; PyCompile.compile('" + ScriptStringText(filename) + "'," +
                     std::to_string(st.modified) + ")";
  walk.run(line.c_str());
  ++walk.count;
}

} // namespace

int PythonCompileAll(ConsoleLineRunner runLine) {
  CompileWalk walk{runLine, 0};
  ForEachFile("./", "py", CompileOneScript, &walk);
  return walk.count;
}
