/*
 * Keeps the latest chat lines in a fixed array, oldest first, together with the world time of the
 * last addition. A new message shifts the array down by one, drops the oldest line and takes the
 * last place; readers fetch lines by index and share the time by reference.
 */
#include "game/menu/Widgets/ChatHistory.h"

#include "game/global/GVar.h"
#include "game/global/StrUtil.h"
#include "game/world/World.h"

#include <cstring>

GVarString gvQuickMessageString1("QuickMessageString1", GVF_SAVE, "Die bastard!", "Quick chat messsage");
GVarString gvQuickMessageString2("QuickMessageString2", GVF_SAVE, "This map sucks", "Quick chat messsage");
GVarString gvQuickMessageString3("QuickMessageString3", GVF_SAVE, "Good game", "Quick chat messsage");
GVarString gvQuickMessageString4("QuickMessageString4", GVF_SAVE, "That\xB4s no fair", "Quick chat messsage");
GVarString gvQuickMessageString5("QuickMessageString5", GVF_SAVE, "There is no rules", "Quick chat messsage");
GVarString gvQuickMessageString6("QuickMessageString6", GVF_SAVE, "I\xB4m the one and only", "Quick chat messsage\n");

namespace {

struct ChatHistoryState {
  ChatHistoryState() {
    for (ChatLine& l : lines) {
      l.text[0] = 0;
      l.colour = 0xFFFFFF;
    }
  }
  ChatLine lines[kChatLines];
  float referenceTime = 0;
};

ChatHistoryState& History() {
  // Built on first use, so the history is ready even for calls made during static initialisation.
  static ChatHistoryState state;
  return state;
}

} // namespace

void AddScorerChatMsg(const char* text, unsigned colour) {
  ChatHistoryState& h = History();
  h.referenceTime = g_World ? g_World->GetTime() : 0;
  // The ranges overlap, which memmove allows and memcpy does not.
  std::memmove(&h.lines[0], &h.lines[1], sizeof(ChatLine) * (kChatLines - 1));
  StrCopy(h.lines[kChatLines - 1].text, text ? text : "", kChatLineChars + 1);
  h.lines[kChatLines - 1].colour = colour;
}

// The index is not checked and must lie between 0 and kChatLines - 1.
const ChatLine& ChatHistoryLine(int index) { return History().lines[index]; }

float& ChatReferenceTime() { return History().referenceTime; }
