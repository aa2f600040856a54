// The sound system's samples: loading sample files by sound name, their
// default parameters, and unloading.
#include "game/engine3d/util/ArchFile.h"
#include "game/filesys/FilePack.h"
#include "game/filesys/FileType.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/sound/SoundDX8.h"
#include "game/sound/WaveReader.h"
#include "platform/audio/AudioDevice.h"

#include <cstring>
#include <strings.h>

// The caller gets a copy and may change its parameters without touching the table. The buffer
// pointer in it is shared, with no reference added, so the caller must not release it.
bool SoundDX8::FindSample(const char* name, SoundSample* out, bool warn) const {
  Check(name);
  const SoundSample* s = SoundTable.Find(name);
  if (!s) {
    if (warn) LogWarning("Sound not found: %s\n", name);
    return false;
  }
  *out = *s;
  return true;
}

void SoundDX8::LoadSample(const char* file) { LoadSampleFile(file, false); }

void SoundDX8::LoadPackedSample(const char* file) { LoadSampleFile(file, true); }

// A failed load leaves no entry, so the same name can be tried again later. Without a device the
// entry is made with a null buffer: its parameters can be read, and PlayChannel answers 0 for it.
void SoundDX8::LoadSampleFile(const char* file, bool throughPacks) {
  char name[SOUND_NAME_MAX_LEN];
  if (!SoundNameFromFile(file, name, sizeof name)) return;
  // The first file loaded under a name wins.
  if (SoundTable.Find(name)) return;
  LogDetail("Loading sound: %s\n", file);
  SoundSample sample;
  sample.pBuffer8 = nullptr;
  sample.params.Init();
  if (LoadWaveBuffer(&sample.pBuffer8, file, throughPacks) == WaveLoad::Failed) return;
  Check(SoundTable.Add(name, sample, false));
}

SoundDX8::WaveLoad SoundDX8::LoadWaveBuffer(AudioBuffer** out, const char* file, bool throughPacks) {
  Check(out);
  Check(file);
  *out = nullptr;
  // This comes before any look at the file, so without a device a missing or broken file goes
  // unreported.
  if (!lpDSound8) return WaveLoad::NoDevice;
  cFilePack packFile;
  cFileType diskFile;
  cAbstractFile& f = throughPacks ? static_cast<cAbstractFile&>(packFile) : diskFile;
  // A folder of that name is no sample file.
  ArchStat status;
  if (!f.Exist(file) || (arch_stat(file, &status) == 0 && status.isFolder)) {
    LogError("File not found: '%s'\n", file);
    return WaveLoad::Failed;
  }
  if (!f.Open(file, FILE_MODE_READ)) return WaveLoad::Failed;
  // Stays Failed unless the last branch is reached, so every error path below still runs through
  // the Close at the end.
  WaveLoad result = WaveLoad::Failed;
  WaveInfo info;
  // The tests run from header to channel count to data size. A header that claims 5000 bytes of
  // data with only 4000 left in the file is refused before a buffer is created.
  if (ReadWaveHeader(&f, &info) != 0) {
    LogError("Invalid format: '%s'\n", file);
  } else if (info.channels != 1 && info.channels != 2) {
    LogError("WAV file must be mono or stereo: '%s'\n", file);
  } else if (WaveDataBytes(info) > f.Size() - f.GetPos()) {
    LogError("File access error: '%s'\n", file);
  } else {
    AudioFormat format;
    format.channels = info.channels;
    format.bits = info.sixteenBit ? 16 : 8;
    format.rate = info.rate;
    AudioBuffer* buffer = nullptr;
    uint32_t hr = lpDSound8->CreateBuffer(format, static_cast<int>(WaveDataBytes(info)), &buffer);
    if (hr != kAudioOk) {
      LogError("DirectSound error = %Xh\n", hr);
    } else {
      int size = 0;
      // Lock sets the size, and that many bytes are read straight into the buffer's memory.
      uint8_t* data = buffer->Lock(&size);
      f.Read(data, size);
      buffer->Unlock();
      *out = buffer;
      result = WaveLoad::Loaded;
    }
  }
  f.Close();
  return result;
}

bool SoundDX8::GetSampleParams(const char* name, SoundParams* out) {
  SoundSample s;
  if (!FindSample(name, &s, true)) return false;
  *out = s.params;
  return true;
}

bool SoundDX8::SetSampleParams(const char*, const SoundParams&) {
  // Sample defaults never change after loading.
  Check(0);
  return false;
}

// The table gives up its buffer first, then the channels playing duplicates are stopped. They are
// found by name without regard to case. A channel keeps its name after its sound is released, but
// StopChannel ignores such a channel.
void SoundDX8::UnloadSample(const char* name) {
  Check(!SoundTable.bLocked);
  if (SoundSample* s = SoundTable.Find(name)) {
    if (s->pBuffer8) s->pBuffer8->Release();
    Check(SoundTable.Delete(name));
  }
  for (int i = 0; i < channelCount; ++i)
    if (strcasecmp(TabSMP[i].name, name) == 0) StopChannel(TabSMP[i].handle);
}

// The channels go first, so the duplicates are released before the buffers they were made from.
void SoundDX8::UnloadAll() {
  StopAll();
  UnloadMusic();
  ReleaseAllSamples();
}

void SoundDX8::ReleaseAllSamples() {
  // Each round asks for the first entry afresh, because deleting an entry changes the table being
  // walked.
  while (CHashTableStr<SoundSample>::Entry* e = SoundTable.GetFirst()) {
    if (e->data.pBuffer8) Check(e->data.pBuffer8->Release() == 0);
    Check(SoundTable.Delete(e->ident.Str()));
  }
}
