#pragma once
#include "game/global/Maths3D.h"

class Car;
class cAbstractFile;
class Entity;

// What the weapons' native callbacks share: reading their parameter stream
// and finding the ship they were run for.
namespace weapon_callbacks {

constexpr int kNameSize = 128;

// The next text of the stream; longer than the buffer is a fault.
void ReadName(cAbstractFile* params, char (&name)[kNameSize]);
float ReadFloat(cAbstractFile* params);
// Readers for messages that may come from the network or any script: false,
// with nothing read past what fitted, when the stream ends early, the text
// does not fit the buffer or a value is not finite.
bool TryReadName(cAbstractFile* params, char (&name)[kNameSize]);
bool TryReadFloats(cAbstractFile* params, float* out, int count);
bool TryReadInt(cAbstractFile* params, int& out);
// Whether the whole stream has been read.
bool AtEnd(cAbstractFile* params);
int ReadInt(cAbstractFile* params);
// A point (or three angles) of the stream: three floats.
Vector3 ReadPoint(cAbstractFile* params);
// The ship of that name; a missing entity or another kind is a fault.
Car* ShipNamed(const char* name);
// The ship named next in the stream (ShipNamed).
Car* ReadShip(cAbstractFile* params);
// The ship of that name, or null for a missing entity or another kind.
Car* ShipOrNull(const char* name);
// Whether this machine only shows what the server decides.
bool IsNetClient();

} // namespace weapon_callbacks
