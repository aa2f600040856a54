// The channel page: one line per channel with its priority, handle, start
// time, name, applied volume, pan and frequency and its status.
#include "game/global/Check.h"
#include "game/global/StrUtil.h"
#include "game/sound/SoundDX8.h"
#include "game/sound/SoundDebugText.h"
#include "game/sound/SoundGVars.h"
#include "platform/audio/AudioDevice.h"

// Runs only when S_Show is exactly 1. Each channel's line is drawn in two pieces, the second
// starting at the x where the first ended, so that they can differ in colour.
void SoundDX8::DebugPage(int x, int y) {
  if (gvS_Show.value != 1) return;
  constexpr unsigned kTitle = 0xffff00, kLive = 0xff00, kIdle = 0x8000;
  const float left = static_cast<float>(x);
  float line = static_cast<float>(y);
  DrawSoundDebugText(left, line, kTitle, "SoundDX8:");
  int playing = 0;
  char text[160];
  for (int i = 0; i < channelCount; ++i) {
    const SoundChannel& c = TabSMP[i];
    line += 10;
    // The name is appended at offset n, into the room that is left in the text.
    int n = StrFormat(text, sizeof text, "%2d %3d %08xh %u", i, c.priority, static_cast<unsigned>(c.handle), c.startTime);
    if (c.name[0]) StrFormat(text + n, static_cast<int>(sizeof text) - n, "  [%s]", c.name);
    const float end = DrawSoundDebugText(left, line, kLive, text);
    int32_t volume, pan, frequency;
    uint32_t status;
    // The handle is the channel's own, so this can fail only when the channel holds no buffer,
    // which the check below confirms.
    if (GetChannelState(c.handle, &volume, &pan, &frequency, &status)) {
      const bool live = (status & kAudioStatusPlaying) != 0;
      playing += live;
      StrFormat(text, sizeof text, "  vpf: %6d %6d %6d  %s%s(%02xh)", volume, pan, frequency, live ? "[playing] " : "",
                (status & kAudioStatusLooping) ? "[loop] " : "", status);
      DrawSoundDebugText(end, line, live ? kLive : kIdle, text);
    } else {
      Check(c.pBuffer8 == nullptr);
      DrawSoundDebugText(end, line, kIdle, "  ---");
    }
  }
  line += 10;
  StrFormat(text, sizeof text, "channels: %d/%d", playing, channelCount);
  DrawSoundDebugText(left, line, kTitle, text);
  // PlayChannel raises the serial only after it has found a channel, so refused plays are not
  // counted.
  StrFormat(text, sizeof text, "played: %d", static_cast<int>(playSerial));
  DrawSoundDebugText(left, line + 10, kTitle, text);
}
