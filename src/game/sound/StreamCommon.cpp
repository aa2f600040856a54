// Starting and closing the stream module, and what its music and voices
// share: the clock, file opening, error texts, waits and debug lines.
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/filesys/Packs.h"
#include "game/global/StrUtil.h"
#include "game/sound/MusicStreams.h"
#include "game/sound/SoundDebugText.h"
#include "game/sound/StreamModule.h"
#include "platform/Clock.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStream.h"

GVarFloat gvS_VoiceoverVolume("S_VoiceoverVolume", 0, 0.6f, "Voiceover relative volume");
GVarFloat gvS_VoiceoverFadein("S_VoiceoverFadein", 0, 4.0f, "Voiceover fadein speed");
GVarFloat gvS_VoiceoverFadeout("S_VoiceoverFadeout", 0, 2.0f, "Voiceover fadeout speed");
GVarInt gvS_StreamBufferSize("S_StreamBufferSize", 0, 200, "Buffer size for streaming (ms)");

namespace {

int g_state = 0; // 0 not started, 1 started, -1 the start failed
AudioDevice* g_device = nullptr;
StreamClock g_clock = nullptr;

// Indexed by error code, so the order must not change: fmod_start asks for 3, the output device
// text, and OpenStreamFile reports 11, the loading error.
constexpr const char* kErrorTexts[] = {
    "No errors",
    "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
    "This command failed because FSOUND_Init was not called",
    "Error initializing output device.",
    "The output device is already in use and cannot be reused.",
    "Playing the sound failed.",
    "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
    "Error setting cooperative level for hardware.",
    "Error creating hardware sound buffer.",
    "File not found",
    "Unknown file format",
    "Error loading file",
    "Not enough memory ",
    "The version number of this file format is not supported",
    "An invalid parameter was passed to this function",
    "Tried to use an EAX command on a non EAX enabled channel or output.",
    "Failed to allocate a new channel",
    "Recording not supported on this device",
    "Required Mediaplayer codec is not installed",
};

} // namespace

void SetStreamDevice(AudioDevice* device) { g_device = device; }
float StreamMixingLoad() { return g_device ? g_device->MixingLoadPercent() : 0.0f; }
void SetStreamClock(StreamClock clock) { g_clock = clock; }
// Until a clock is set, times come from the system tick count.
uint32_t StreamNow() { return g_clock ? g_clock() : TickCountMs(); }

const char* StreamErrorText(int code) {
  constexpr int n = static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0]);
  return code >= 0 && code < n ? kErrorTexts[code] : "Unknown error";
}

// The device must have been given to SetStreamDevice and started before this runs. The outcome is
// remembered in g_state, so repeated calls return at once without logging or registering the music
// update again.
bool fmod_start() {
  if (g_state == 1) return true;
  if (g_state == -1) return false;
  CEngineLog::System("FMOD Init");
  if (!g_device || !g_device->IsStarted()) {
    CEngineLog::Error("SOUND ERROR: %s", StreamErrorText(3));
    g_state = -1;
    return false;
  }
  CEngineLog::System(" Driver list");
  int index = 0;
  g_device->EnumerateOutputs(
      [](const char* name, void* i) {
        // The callback captures nothing, so the running number travels through the void pointer;
        // it is raised before printing, so the list starts at 1.
        CEngineLog::System("  %d - %s  [caps: %04xh]", ++*static_cast<int*>(i), name, 0x0F0Fu);
      },
      &index);
  CEngineLog::System("Mixer: %d", 0);
  SetEngineMusicUpdate(music_update);
  g_state = 1;
  return true;
}

bool fmod_ready() { return g_state == 1; }

// A start that failed stays failed until the sound system closes it.
bool fmod_close() {
  // Voices are closed before the music because closing the last ducking voice still calls
  // music_voiceover. The resets below also run when the start had failed or never happened.
  if (g_state == 1) {
    CloseAllVoices();
    CloseMusicForShutdown();
  }
  ResetMusicState();
  SetEngineMusicUpdate(nullptr);
  g_state = 0;
  return true;
}

AudioStream* OpenStreamFile(const char* path, bool loop, int* error, bool* packed) {
  char pack[64];
  int offset = 0, size = 0;
  // A packed sound is opened as a byte range inside its pack, a loose one as the whole file with
  // offset and size 0. `packed` is left untouched for a loose file, so the caller sets it to false
  // beforehand, as voice_open does.
  if (GetPackedFileInfo(path, pack, &offset, &size)) {
    if (packed) *packed = true;
    // A packed file of no bytes is no sound; size 0 would read the whole pack.
    if (size <= 0) {
      *error = 11;
      return nullptr;
    }
    return AudioStream::Open(g_device, pack, offset, size, loop, gvS_StreamBufferSize.value, error);
  }
  AppendPackList(path);
  return AudioStream::Open(g_device, path, 0, 0, loop, gvS_StreamBufferSize.value, error);
}

uint32_t WaitWhileOpening(bool (*opening)()) {
  uint32_t waited = 0;
  // Counts the sleeps asked for, not the time that passed, so the real wait can be longer. The
  // limit is reached after 500 sleeps, and the stream may then still be opening; callers that need
  // it ready must test its state again.
  while (waited < kStreamWaitLimitMs && opening()) {
    SleepMilliseconds(10);
    waited += 10;
  }
  return waited;
}

void ApplyTimerFrequency(AudioStream& stream) {
  // Divides the stream's present frequency, so it belongs once after each start: with a factor of
  // 2, 44100 becomes 22050, and a second call would halve that again.
  if (gvTimerFreqMult.value >= 2) stream.SetFrequency(stream.GetFrequency() / gvTimerFreqMult.value);
}

// A null stream gives the default view. The name and ducking flag are not known here; voice_view
// adds them for voices.
StreamView ViewOf(const AudioStream* s) {
  StreamView v;
  if (!s) return v;
  v.open = true;
  v.opening = s->OpenState() == kStreamOpening;
  v.channel = s->HasChannel();
  v.playing = s->IsPlaying();
  v.volume = s->GetVolume();
  v.pan = s->GetPan();
  v.frequency = s->GetFrequency();
  return v;
}

void DrawStreamLine(float x, float y, const AudioStream* s) {
  if (!s) {
    DrawSoundDebugText(x, y, 0x8000, "  ---");
    return;
  }
  // The states are told apart in this order so that levels and times are read only from a stream
  // that is open and has a channel.
  if (s->OpenState() == kStreamOpening) {
    DrawSoundDebugText(x, y, 0xff, "  opening...");
    return;
  }
  if (!s->HasChannel()) {
    DrawSoundDebugText(x, y, 0xff, "  waiting...");
    return;
  }
  char text[96];
  // An unknown length of 0 shows 0% instead of dividing by it; 1500 ms of 6000 shows 25.0%.
  const uint32_t length = s->LengthMs();
  StrFormat(text, sizeof text, "  vpf: %6d %6d %6d  %.1f%%", s->GetVolume(), s->GetPan(), s->GetFrequency(),
            length ? double(s->TimeMs()) * 100.0 / double(length) : 0.0);
  DrawSoundDebugText(x, y, s->IsPlaying() ? 0xff00 : 0x8000, text);
}
