/*
 * Picks a Python statement by the first character of a console line, fills in the rest of the line
 * and returns what RunScriptLine gives for it. A null line returns 0 without running anything.
 */
#include "game/pyinterface/ConsoleLines.h"

#include "game/global/StrUtil.h"
#include "game/pyinterface/ScriptHost.h"

#include <cctype>
#include <cstring>

int TranslateConsoleLine(const char* text) {
  char statement[1024];
  if (!text) return 0;
  if (text[0] == '/') {
    char rest[1024];
    StrCopy(rest, text + 1, sizeof rest);
    // The first space parts the function from its arguments, which are pasted in as Python source:
    // "/foo 1,2" runs QuickConsole.foo(1,2).
    if (char* space = std::strchr(rest, ' ')) {
      *space = 0;
      char* args = space + 1;
      StrTrim(rest);
      StrTrim(args);
      StrFormat(statement, sizeof statement, "import QuickConsole;QuickConsole.%s(%s)", rest, args);
    } else {
      StrFormat(statement, sizeof statement, "import QuickConsole;QuickConsole.%s()", rest);
    }
  } else if (text[0] == ':' && std::strchr(text, ' ')) {
    char rest[1024];
    StrCopy(rest, text + 1, sizeof rest);
    char* space = std::strchr(rest, ' ');
    *space = 0;
    char* value = space + 1;
    StrTrim(rest);
    StrTrim(value);
    char first = value[0];
    // The first character decides whether the value goes in bare or quoted: ":speed 5" passes the
    // number 5, while ":speed fast" passes the string 'fast'.
    bool expression = first == '"' || first == '\'' || first == '+' || first == '-' || first == '.' ||
                      std::isdigit(static_cast<unsigned char>(first));
    StrFormat(statement, sizeof statement,
              expression ? "if Olvex.Set('%s',%s):\n print('%s = %s')" : "if Olvex.Set('%s','%s'):\n print('%s = %s')",
              rest, value, rest, value);
  } else if (text[0] == ':') {
    // Reached only when the line has no space, so the whole remainder is the variable's name, used
    // in all four places of the statement.
    char name[1024];
    StrCopy(name, text + 1, sizeof name);
    StrTrim(name);
    StrFormat(statement, sizeof statement,
              "Olvex.Print('%s = '+repr(Olvex.Get('%s'))+' (default = '+repr(Olvex.Def('%s'))+') ### '+"
              "Olvex.Des('%s')+'\\n')",
              name, name, name, name);
  } else if (text[0] == '?') {
    StrFormat(statement, sizeof statement, "Olvex.ShowGVars(\"%s\")", text + 1);
  } else {
    return RunScriptLine(text);
  }
  return RunScriptLine(statement);
}
