#pragma once
#include "game/filesys/CallParams.h"
#include "game/global/Maths3D.h"

class Car;
class cAbstractFile;
class Entity;

// What the weapons' native callbacks share: reading their parameter stream
// and finding the ship they were run for.
namespace weapon_callbacks {

constexpr int kNameSize = 128;

// Readers for messages that may come from the network or any script: false,
// with nothing read past what fitted, when the stream ends early, the text
// does not fit the buffer or a value is not finite.
bool TryReadName(cAbstractFile* params, char (&name)[kNameSize]);
bool TryReadFloats(cAbstractFile* params, float* out, int count);
bool TryReadInt(cAbstractFile* params, int& out);
// Whether the whole stream has been read.
bool AtEnd(cAbstractFile* params);

// The parameters of a weapon's native call: CallParams, with the points
// and the ship names the weapons send.
class CallbackReader : public CallParams {
public:
  using CallParams::CallParams;
  // A point (or three angles): three floats.
  Vector3 Point();
  // Reads a name and answers the ship of that name; null, logged, for a
  // short stream, a missing entity or another kind.
  Car* Ship();
  // A shot's report: the shooting ship's name, the hit point and the
  // target's name; the ship, or null as Ship() answers it.
  Car* ShotReport(char (&shooter)[kNameSize], Vector3& point, char (&target)[kNameSize]);
};

// The ship of that name, or null (logged for `native`) for a missing entity
// or another kind.
Car* ShipNamed(const char* name, const char* native);
// The ship of that name, or null for a missing entity or another kind.
Car* ShipOrNull(const char* name);
// Whether this machine only shows what the server decides.
bool IsNetClient();

} // namespace weapon_callbacks
