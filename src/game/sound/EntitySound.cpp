#include "game/sound/EntitySound.h"

#include "game/global/Check.h"

void EntitySound::SetVolume(SoundOwner* owner, float v) {
  volume = v;
  if (v == 0) {
    sound.Stop();
    playing = false;
  } else if (!playing) {
    PlayAt(owner);
  }
}

void EntitySound::PlayAt(SoundOwner* owner) {
  Place(owner);
  Restart();
}

void EntitySound::Restart() { playing = sound.Play(); }

void EntitySound::Place(SoundOwner* owner) {
  Check(owner);
  Vector3 position, velocity;
  owner->GetSoundPos(position);
  owner->GetVel(velocity);
  sound.params.SetPositionDoppler(position, velocity);
  sound.params.volume += GainToMillibel(volume);
  sound.params.ApplyPitch(pitch);
  playing = sound.Update();
}

void EntitySound::Update(SoundOwner* owner, float step) {
  // A loop is placed even while it does not play, so that it starts when the
  // listener comes near; a silent one-shot that never started is left alone.
  if (volume != 0 && (playing || sound.params.loop)) Place(owner);
  if (volume == 0 && playing) {
    playing = false;
    sound.Stop();
  }
  time += step;
}
