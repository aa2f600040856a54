#pragma once

class GVar;

// Settings that layers above the logic register (the characters' kinds and
// effects), read by name; until their owner is linked in they read as the
// fallback. Look each one up once and keep the pointer.
float ForeignGVarFloat(const GVar* var, float fallback);
const char* ForeignGVarText(const GVar* var, const char* fallback);
