// The newest chat lines, ageing out from the top when nothing new arrives.
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/GVar.h"
#include "game/menu/Widgets/ChatHistory.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"
#include "game/world/World.h"

#include <algorithm>
#include <strings.h>

// Draws the tail of the shared chat history and clears it gradually while nothing new arrives. An
// item whose Draw finds the last change older than the persistence time pushes one empty line,
// which drops the oldest and moves the rest up for every Chat item. Without a world the time reads
// as 0.
GVarFloat gvChatMsgPersistence("ChatMsgPersistence", GVF_SAVE, 1.0f, "Time that will be printed the chat message");

namespace {

constexpr float kChatLineHeight = 14.0f;

class ChatScorer : public ScorerItem {
public:
  ChatScorer() : sprite_(new CSprite2D("2D/white.tga", 0x24)), font_(GetFontByName("HoratioSmall")) {
    x = 200;
    y = 0;
    // The reference time is shared, so making an item also restarts the ageing of lines already in
    // the history.
    ChatReferenceTime() = WorldTime();
  }
  ~ChatScorer() override { delete sprite_; }

  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override {
    if (!strcasecmp(varName, "NumMsg")) return scorer_var::Int(shown_, set, integer);
    return ScorerItem::GetSetVar(varName, set, text, number, integer);
  }

  void Draw(int) override {
    const float now = WorldTime();
    const float elapsed = now - ChatReferenceTime();
    if (elapsed > gvChatMsgPersistence.value) {
      AddScorerChatMsg("", 0);
      ChatReferenceTime() += elapsed;
    }
    // Keeps the history index in range whatever NumMsg was set to. With 4 lines shown, rows 0 to 3
    // read entries 12 to 15, the newest at the bottom.
    shown_ = std::clamp(shown_, 0, kChatLines);
    if (!font_) return;
    for (int r = 0; r < shown_; ++r) {
      const ChatLine& line = ChatHistoryLine(kChatLines - shown_ + r);
      font_->PrintColorShadow(x, y + r * kChatLineHeight, line.colour, "%s", line.text);
    }
  }

private:
  static float WorldTime() { return g_World ? g_World->GetTime() : 0; }

  CSprite2D* sprite_;
  CFont* font_;
  int shown_ = kChatLines;
};

} // namespace

namespace {
const ScorerKind g_chatKind("Chat", MakeScorerItem<ChatScorer>);
} // namespace
