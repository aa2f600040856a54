/*
 * Checks the chat history, the chat item and the traffic chart. The items are driven by whole
 * frames, since they clamp or take their values as they are drawn. The history and the counters
 * are reached through free functions and belong to no item.
 */
#include "game/menu/Widgets/ChatHistory.h"
#include "game/net/NetTransport.h"
#include "menu/MenuFixture.h"

#include <string>
#include <utility>

namespace {

class NetItemsTest : public MenuTest {};

TEST_F(NetItemsTest, ChatHistoryKeepsTheNewestSixteenLinesCut) {
  // The last index is the newest line, so after two additions the line that was newest stands at
  // kChatLines - 3, whatever the history held before.
  const ChatLine before = ChatHistoryLine(kChatLines - 1);
  AddScorerChatMsg(std::string(100, 'x').c_str(), 0x123456);
  AddScorerChatMsg("newest", 0xFF0000);
  EXPECT_EQ(std::string(ChatHistoryLine(kChatLines - 2).text), std::string(79, 'x'));
  EXPECT_EQ(ChatHistoryLine(kChatLines - 2).colour, 0x123456u);
  EXPECT_STREQ(ChatHistoryLine(kChatLines - 1).text, "newest");
  EXPECT_STREQ(ChatHistoryLine(kChatLines - 3).text, before.text);
}

TEST_F(NetItemsTest, ChatLinesShownAreClampedAtTheDraw) {
  ScorerItem* chat = Add("Chat", "Chat", 0, 0, 0, 0);
  ASSERT_NE(chat, nullptr);
  // The frame must come before the read, as the draw does the clamping: 20 becomes 16, -3 becomes
  // 0 and 5 stays.
  for (const auto& [set, shown] : {std::pair{20, 16}, std::pair{-3, 0}, std::pair{5, 5}}) {
    Set(chat, "NumMsg", set);
    Step(0.02f);
    int value = -1;
    EXPECT_EQ(chat->GetSetVar("NumMsg", false, nullptr, nullptr, &value), 3);
    EXPECT_EQ(value, shown);
  }
}

TEST_F(NetItemsTest, NetStatsTakesEachCountOnce) {
  auto* shown = static_cast<GVarInt*>(FindGVar("ShowNetStatus"));
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(Add("Stats", "NetStats", 100, 200, 0, 0), nullptr);
  // This is a reference, so the zeroes the chart leaves on taking the counts show up here.
  NetTrafficCounters& t = NetTraffic();
  // Switched off, the chart leaves the counts alone.
  t = NetTrafficCounters{16, 400, 3, 100};
  Step(0.02f);
  EXPECT_EQ(t.receivedLength, 400);
  // On, it takes them, even from a peer it does not chart.
  *shown = 1;
  Step(0.02f);
  EXPECT_EQ(t.receivedLength, 0);
  EXPECT_EQ(t.sentLength, 0);
  t = NetTrafficCounters{};
}

} // namespace
