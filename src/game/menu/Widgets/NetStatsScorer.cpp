// A debugging overlay of network play: the client's ping and a bar chart of
// the datagrams sent to and received from each peer.
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/AppState.h"
#include "game/global/GVar.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"
#include "game/net/MsgChannel.h"
#include "game/net/Net.h"
#include "game/net/NetTransport.h"

#include <algorithm>

// Shows the client's ping and, under a separate switch, sixteen columns of per-slot traffic. Draw
// paints the columns from stored values first and then lets Chart take the new traffic counters,
// so a datagram appears on the following draw. Chart consumes the counters by zeroing their
// lengths, and DrawColumn shrinks the bars as time passes.
GVarInt gvShowClientPing("ShowClientPing", GVF_SAVE, 0, "true if show the ping label");
GVarFloat gvClientPingX("ClientPingX", GVF_SAVE, 20, "X Pos of the ping label");
GVarFloat gvClientPingY("ClientPingY", GVF_SAVE, 120, "Y Pos of the ping label.\n");
GVarInt gvShowNetStatus("ShowNetStatus", GVF_SAVE | GVF_CMDLINE, 0, "true if show the networking status.\n");

namespace {

constexpr int kColumns = 16;
constexpr float kBarPerByte = 0.25f;
constexpr float kShrinkPerSecond = 5.0f;

struct PeerColumn {
  float receivedBar = 0, sentBar = 0;
  float previousArrival = 0, lastArrival = 0;
  int receivedBytes = 0, sentBytes = 0;
};

class NetStatsScorer : public ScorerItem {
public:
  NetStatsScorer() : quad_(new CSprite2D("2D/white.tga", 0x24)), font_(GetFontByName("Terminal8")) {}
  ~NetStatsScorer() override { delete quad_; }

  void Draw(int player) override {
    const MsgChannel* channel = GetClientChannel();
    if ((AppNetFlags() & kNetClient) && gvShowClientPing.value && channel && font_)
      font_->PrintShadow(gvClientPingX.value, gvClientPingY.value, "Ping : %04d", channel->GetPing());
    if (!gvShowNetStatus.value) return;
    const Scorer* scorer = GetScorer(player);
    // Without a scorer dt is 0 and the bars keep their height.
    const float dt = scorer ? scorer->dt : 0;
    for (int i = 0; i < kColumns; ++i) DrawColumn(i, dt);
    Chart(MainApp ? static_cast<float>(MainApp->GetGameTime()) : 0);
  }

private:
  void Quad(float left, float top, float width, float height, unsigned colour) {
    quad_->ScaleX = width;
    quad_->ScaleY = height;
    quad_->Color = colour;
    quad_->Draw(left, top);
  }

  void DrawColumn(int i, float dt) {
    PeerColumn& c = columns_[i];
    const float cx = x + 8.0f * i;
    if (c.sentBar > 0) Quad(cx, y, 8, c.sentBar, 0xFF0000FF);
    if (c.receivedBar > 0) Quad(cx, y - c.receivedBar, 8, c.receivedBar, 0xFF00FF00);
    // Time between the last two arrivals, drawn equally above and below the base line: 0.2 gives
    // 20 each way. From above 0.5 it is capped and turns bright red. After a slot's first datagram
    // the previous arrival is still 0, so the gap is the game time itself.
    float gap = (c.lastArrival - c.previousArrival) * 100;
    unsigned colour = 0xFF800000;
    if (gap > 50) {
      gap = 50;
      colour = 0xFFFF0000;
    }
    if (gap > 0) Quad(cx + 2, y - gap, 4, 2 * gap, colour);
    // A 100-byte datagram makes a bar of 25, which takes 5 units of time to vanish; the clamp
    // stops it at 0.
    c.receivedBar = std::max(0.0f, c.receivedBar - kShrinkPerSecond * dt);
    c.sentBar = std::max(0.0f, c.sentBar - kShrinkPerSecond * dt);
    if (c.receivedBar > 0 && c.sentBar > 0 && font_) {
      // Columns are only 8 apart, so each label pair stands 10 further out than the one before to
      // keep the numbers from overlapping.
      font_->PrintShadow(cx + 4, y + 10.0f * (i + 1), "-%04d", c.sentBytes);
      font_->PrintShadow(cx + 4, y - 10.0f * (i + 1), "-%04d", c.receivedBytes);
    }
  }

  void Chart(float gameTime) {
    NetTrafficCounters& t = NetTraffic();
    // The slot comes from the net code and is checked before it indexes the 16 columns.
    if (t.receivedLength >= 1 && t.receivedSlot >= 0 && t.receivedSlot < kColumns) {
      PeerColumn& c = columns_[t.receivedSlot];
      c.receivedBytes = t.receivedLength;
      c.receivedBar = t.receivedLength * kBarPerByte;
      c.previousArrival = c.lastArrival;
      c.lastArrival = gameTime;
    }
    // Cleared even when the slot had no column, so that the same datagram is not taken again on
    // the next draw.
    t.receivedLength = 0;
    if (t.sentLength >= 1 && t.sentSlot >= 0 && t.sentSlot < kColumns) {
      PeerColumn& c = columns_[t.sentSlot];
      c.sentBar = t.sentLength * kBarPerByte;
      c.sentBytes = t.sentLength;
    }
    t.sentLength = 0;
  }

  CSprite2D* quad_;
  CFont* font_;
  PeerColumn columns_[kColumns];
};

} // namespace

namespace {
const ScorerKind g_netStatsKind("NetStats", MakeScorerItem<NetStatsScorer>);
} // namespace
