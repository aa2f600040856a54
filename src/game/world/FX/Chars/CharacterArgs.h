#pragma once

class cAbstractFile;
class WalkChar;

// Reading the parameter stream of a character's native callback and finding
// the character it names. Natives may be run by scripts, by action events
// and from the network, so each reader refuses what does not fit: a short
// stream, a name longer than 127 bytes, a name of no walking character or
// of one without actions is logged and the call is ignored.
namespace char_args {

constexpr int kNameSize = 128;

// The next name of the stream, or false (logged for `native`).
bool ReadName(cAbstractFile* params, char (&name)[kNameSize], const char* native);
// The next float of the stream, or false (logged for `native`).
bool ReadFloat(cAbstractFile* params, float& value, const char* native);
// The walking character with actions of that name, or null (logged).
WalkChar* ActorNamed(const char* name, const char* native);
// The acting character named first in the stream (ReadName, ActorNamed).
WalkChar* ReadActor(cAbstractFile* params, const char* native);
// The walking character of that name with actions, or null, silently.
WalkChar* WalkerNamed(const char* name);

} // namespace char_args
