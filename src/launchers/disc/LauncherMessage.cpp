/*
 * Builds message texts from the string table and shows them in a box. The text number is 101 plus
 * the kind, so kind 3 reads text 104.
 */
#include "launchers/disc/LauncherMessage.h"

#include "launchers/disc/ResStrings.h"

MsgAnswer ShowLauncherMessage(int kind, const std::string& detail, bool yesNo) {
  if (kind < 1 || kind > 3) return MsgAnswer::Ok;
  const std::string text = LoadResString(101 + kind) + detail;
  const std::string caption = LoadResString(105);
  return ShowMessageBox(caption.c_str(), text.c_str(), yesNo ? MsgButtons::YesNo : MsgButtons::Ok, false,
                        yesNo ? MsgAnswer::No : MsgAnswer::Ok);
}

std::string FailureDetail(const std::string& name) { return "\n\n" + LoadResString(106) + ": \"" + name + "\""; }
