#pragma once

class cAbstractFile;
class WalkChar;

// What the two killer kinds (Betty, the dtritus) share: a special action that
// spends a whole energy bar, takes control from the user while it runs, kills
// outright and slows the world's clock.
namespace killer_kinds {

// The press of the action button: the named walking character when it
// stands, plays nothing of higher priority on its body and has at least 0.9
// of its energy (the kind then spends the bar and takes the user's
// control); else null. An unknown name is ignored silently; a bad stream is
// logged for `native`.
WalkChar* KillerPress(cAbstractFile* params, const char* native);
// Gives the control back to the user (reset, no longer ignored).
void ReturnControl(WalkChar* killer);

// The walking character a killer's query found (named next in the stream),
// unless it is the killer; null without a killer.
WalkChar* FoundVictim(cAbstractFile* params, WalkChar* killer, const char* native);
// The victim dies at once: its hit queue names the killer, its life becomes
// 0 unless invulnerable, it no longer collides, and the alarm rises to the
// full; the kind's statistic `stat` and "Stats.Killer" grow by one.
void KillAndCount(WalkChar* victim, WalkChar* killer, const char* stat);

// The world's clock runs at `speed` at once; with `fade` above 0 it returns
// to normal speed over that many seconds. While the clock is slow the
// killer is watched: should it be deleted first, the clock runs at normal
// speed again.
void SlowMotion(WalkChar* killer, float speed, float fade);
// The world's clock back at normal speed at once.
void EndSlowMotion();

// The event name read as a number: false (logged for `native`) when it is
// none.
bool EventNumber(const char* text, float& value, const char* native);

} // namespace killer_kinds
