#pragma once
#include "platform/MessageBox.h"

#include <string>

// The launcher's messages: kind 0 shows nothing; kinds 1, 2 and 3 show the
// texts 102 (insert the disc), 103 (file not found) and 104 (install the
// reader?) followed by the detail, captioned with text 105. Kind 3 asks Yes
// or No; headless runs answer OK, or No.
MsgAnswer ShowLauncherMessage(int kind, const std::string& detail, bool yesNo = false);
// The detail of a failed start or open: "\n\n%s: \"%s\"" of text 106 and the name.
std::string FailureDetail(const std::string& name);
