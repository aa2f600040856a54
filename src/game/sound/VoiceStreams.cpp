// The eight voice streams: spoken lines opened without blocking, played on
// a channel each, with their own volume, pan and owner text.
#include "game/engine3d/util/EngineLog.h"
#include "game/global/StrUtil.h"
#include "game/sound/MusicStreams.h"
#include "game/sound/SoundDebugText.h"
#include "game/sound/SoundGVars.h"
#include "game/sound/StreamModule.h"
#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <cstring>

namespace {

// One channel's voice. `ducks` is 0 or 1, so it can be added to and taken from g_duckingVoices
// directly. The times are StreamNow values that the debug page shows as distances from openTime.
// Closing clears the user text but not `file`, so the page still names the last voice.
struct VoiceSlot {
  char file[kStreamPathMax] = "";
  AudioStream* stream = nullptr;
  char user[128] = "";
  int ducks = 0;
  uint32_t openTime = 0, openingTime = 0, playTime = 0;
};

VoiceSlot g_voices[MAX_VOICES];
int g_openVoices = 0;
int g_duckingVoices = 0;
// The slot a wait looks at (the wait's callback takes no context).
VoiceSlot* g_waiting = nullptr;

// The slot of a channel; null (logged) for a channel outside 0..7 or while
// the module is not started.
VoiceSlot* Slot(int channel) {
  // As unsigned, a negative channel becomes a huge number, so one comparison covers both ends of
  // the range.
  if (static_cast<unsigned>(channel) >= static_cast<unsigned>(MAX_VOICES)) {
    CEngineLog::Error("Voice: channel %d out of range (0..%d)", channel, MAX_VOICES - 1);
    return nullptr;
  }
  return fmod_ready() ? &g_voices[channel] : nullptr;
}

// Moves openingTime forward each time the stream is seen opening, so the opening time on the debug
// page is only as exact as the polling.
int VoiceOpenState(VoiceSlot& v) {
  const int s = v.stream->OpenState();
  if (s == kStreamOpening) v.openingTime = StreamNow();
  return s;
}

// Blocks the caller until the open ends or the wait limit is reached. The slot must hold a stream.
// Nothing is returned, so voice_play tests the open state again afterwards.
void WaitOpen(VoiceSlot& v, const char* what) {
  if (v.stream->OpenState() != kStreamOpening) return;
  g_waiting = &v;
  const uint32_t waited = WaitWhileOpening([] { return VoiceOpenState(*g_waiting) == kStreamOpening; });
  g_waiting = nullptr;
  CEngineLog::System("Waiting voice... %d ms (%s)", static_cast<int>(waited), what);
}

void ApplyVoiceVolume(VoiceSlot& v, float level) {
  if (!v.stream) return;
  WaitOpen(v, "volume");
  // Without a channel the level is dropped, not kept for later, and voice_play starts at 1.0; a
  // different volume has to be set after playing.
  if (!v.stream->HasChannel()) return;
  // The level is clamped before the main volume scales it: 0.5 with a main volume of 1 gives 127.
  v.stream->SetVolume(static_cast<int>(std::clamp(level, 0.0f, 1.0f) * gvVoiceMainVolume.value * 255.0f));
}

// A stream still opening is closed at once: its worker stops decoding.
void CloseVoice(VoiceSlot& v) {
  if (v.stream) {
    delete v.stream;
    v.stream = nullptr;
    --g_openVoices;
    g_duckingVoices -= v.ducks;
    // The music returns to full level only when no ducking voice is left; with two of them open,
    // closing the first keeps it lowered.
    if (g_duckingVoices == 0) music_voiceover(1.0f, gvS_VoiceoverFadeout.value);
  }
  v.user[0] = 0;
  v.ducks = 0;
}

// The file name with its extension changed to ".ogg".
void OggPath(const char* file, char* out, int size) {
  StrCopy(out, file, size);
  char* slash = std::max(std::strrchr(out, '/'), std::strrchr(out, '\\'));
  // The dot is looked for after the last slash, so a dot in a folder name is not taken for an
  // extension: "a.b/line" becomes "a.b/line.ogg".
  char* dot = std::strrchr(slash ? slash : out, '.');
  if (dot) *dot = 0;
  const int used = static_cast<int>(std::strlen(out));
  StrCopy(out + used, ".ogg", size - used);
}

const char* NamePart(const char* path) {
  const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
  return slash ? slash + 1 : path;
}

} // namespace

void CloseAllVoices() {
  for (VoiceSlot& v : g_voices) CloseVoice(v);
}

bool voice_open(const char* file, int channel, bool ducks) {
  VoiceSlot* v = Slot(channel);
  if (!v || !file) return false;
  char path[kStreamPathMax];
  OggPath(file, path, sizeof path);
  // The channel's old voice goes first, so a failed open leaves the channel empty. This also
  // clears the user text, which therefore has to be set after the open.
  CloseVoice(*v);
  int error = 0;
  bool packed = false;
  v->stream = OpenStreamFile(path, false, &error, &packed);
  if (!v->stream) {
    CEngineLog::Error("Error: %s", StreamErrorText(error));
    return false;
  }
  v->openTime = v->openingTime = v->playTime = StreamNow();
  v->ducks = ducks ? 1 : 0;
  ++g_openVoices;
  g_duckingVoices += v->ducks;
  // The music is lowered as soon as the voice is opened, not when it starts to play, and stays so
  // until the voice is closed.
  if (g_duckingVoices > 0) music_voiceover(gvS_VoiceoverVolume.value, gvS_VoiceoverFadein.value);
  if (packed) StrFormat(v->file, sizeof v->file, "PACK:%s", NamePart(path));
  else StrCopy(v->file, path, sizeof v->file);
  return true;
}

bool voice_play(int channel) {
  VoiceSlot* v = Slot(channel);
  if (!v) return false;
  // An empty channel and a voice that already has its channel both count as success, so true does
  // not prove that something is heard.
  if (!v->stream || v->stream->HasChannel()) return true;
  WaitOpen(*v, "play");
  // Started paused, so that frequency, pan and volume are in place before anything is heard; they
  // need the channel that the start provides. On failure the slot is closed, which also releases
  // its hold on the music.
  if (v->stream->OpenState() != kStreamReady || !v->stream->Start(true)) {
    CEngineLog::Error("ERROR: voice file not found [%s]", v->file);
    CloseVoice(*v);
    return false;
  }
  ApplyTimerFrequency(*v->stream);
  v->stream->SetPan(128);
  ApplyVoiceVolume(*v, 1.0f);
  v->stream->SetPaused(false);
  v->playTime = StreamNow();
  return true;
}

bool voice_stop(int channel) {
  VoiceSlot* v = Slot(channel);
  if (!v) return false;
  CloseVoice(*v);
  return true;
}

bool voice_get_remaining(int channel, float* seconds) {
  if (seconds) *seconds = 0;
  VoiceSlot* v = Slot(channel);
  if (!v || !v->stream) return false;
  WaitOpen(*v, "remain");
  const uint32_t length = v->stream->LengthMs();
  // The position is capped at the length because the unsigned subtraction below would otherwise
  // wrap. At 1500 ms of 5000 the answer is 3.5 seconds.
  const uint32_t at = std::min(v->stream->TimeMs(), length);
  if (seconds) *seconds = static_cast<float>(length - at) * 0.001f;
  return true;
}

bool voice_set_volume(int channel, float volume) {
  VoiceSlot* v = Slot(channel);
  if (!v) return false;
  ApplyVoiceVolume(*v, volume);
  return true;
}

bool voice_set_pan(int channel, float pan) {
  VoiceSlot* v = Slot(channel);
  if (!v || !v->stream) return false;
  WaitOpen(*v, "panning");
  if (!v->stream->HasChannel()) return false;
  // Maps -1..1 to 0..255: -1 gives 0, 0 gives 127 and 1 gives 255, with values outside clamped.
  v->stream->SetPan(static_cast<int>(std::clamp((pan + 1.0f) * 0.5f, 0.0f, 1.0f) * 255.0f));
  return true;
}

bool voice_set_user_string(int channel, const char* text) {
  VoiceSlot* v = Slot(channel);
  if (!v || !v->stream) return false;
  // A null text clears the string. It lasts until the voice is closed or the channel opened again.
  StrCopy(v->user, text ? text : "", sizeof v->user);
  return true;
}

bool voice_get_user_string(int channel, char* out, int size) {
  if (out && size > 0) *out = 0;
  VoiceSlot* v = Slot(channel);
  if (!v || !v->stream) return false;
  if (out && size > 0) StrCopy(out, v->user, size);
  return true;
}

bool voice_is_busy(int channel) {
  CEngineLog::Error("Voice: IsVoiceBusy(%d) is not available", channel);
  return false;
}

StreamView voice_view(int channel) {
  // Reads the slot directly instead of through Slot, so a view can be taken without a log line and
  // while the module is not started.
  if (static_cast<unsigned>(channel) >= static_cast<unsigned>(MAX_VOICES)) return {};
  const VoiceSlot& s = g_voices[channel];
  StreamView v = ViewOf(s.stream);
  v.name = s.file;
  v.ducks = s.ducks != 0;
  return v;
}

void DrawVoicePage(float x, float y) {
  char text[kStreamPathMax + 32];
  DrawSoundDebugText(x, y, 0xffff00, "Voices:");
  int playing = 0;
  for (int i = 0; i < MAX_VOICES; ++i) {
    const VoiceSlot& v = g_voices[i];
    StrFormat(text, sizeof text, "%2d %08xh %u", i, v.stream ? 1u : 0u, static_cast<unsigned>(v.ducks));
    // The returned position is where the next piece of the same line begins, which keeps the
    // columns from overlapping whatever their length.
    float end = DrawSoundDebugText(x, y += 10, 0xff00, text);
    StrFormat(text, sizeof text, "  [%s]  %d %d", NamePart(v.file), static_cast<int>(v.openingTime - v.openTime),
              static_cast<int>(v.playTime - v.openTime));
    end = DrawSoundDebugText(end, y, 0xff00, text);
    DrawStreamLine(end, y, v.stream);
    if (v.user[0]) {
      StrFormat(text, sizeof text, "  [%s]", v.user);
      DrawSoundDebugText(x + 400, y, 0xff00, text);
    }
    playing += v.stream && v.stream->IsPlaying();
  }
  StrFormat(text, sizeof text, "channels: %d/%d  cpu %5.02f%%", playing, MAX_VOICES, double(StreamMixingLoad()));
  DrawSoundDebugText(x, y += 10, 0xffff00, text);
  int64_t now = 0, most = 0;
  AudioStream::MemoryUse(&now, &most);
  StrFormat(text, sizeof text, "memory: %d %d", static_cast<int>(now / 1024), static_cast<int>(most / 1024));
  DrawSoundDebugText(x, y + 10, 0xffff00, text);
}
