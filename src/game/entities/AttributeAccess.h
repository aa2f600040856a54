#pragma once
// Reads or writes an entity's field for a script attribute, by the `set` flag
// the attribute calls carry.

template <class T>
void Access(T& field, T* value, bool set) {
  if (set) field = *value;
  else *value = field;
}

// A yes/no field seen by scripts as 0 or 1.
inline void AccessFlag(bool& field, int* value, bool set) {
  if (set) field = *value != 0;
  else *value = field ? 1 : 0;
}
