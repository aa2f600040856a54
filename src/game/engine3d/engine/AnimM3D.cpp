/*
 * Owns a scene's node animations and a private copy of the byte table that leads from object
 * numbers to them. SetNodes discards the old nodes, so pointers obtained earlier from the lookups
 * become invalid.
 */
#include "game/engine3d/engine/AnimM3D.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Memory.h"

#include <cstring>

AnimM3D::~AnimM3D() {
  SetNodes(0, 0, 0);
  MemFree(table_);
  ENG_CHECK(!Refs);
}

void AnimM3D::SetNodes(int nobjetos, int frames, int primer) {
  ENG_CHECK(nobjetos >= 0);
  numFrames = frames;
  primerFrame = primer;
  AnimMorph = 0;
  delete[] nodes_;
  nodes_ = nobjetos > 0 ? new AnimNodo[nobjetos] : nullptr;
  count_ = nobjetos;
}

void AnimM3D::SetObjectTable(const unsigned char* table, int length) {
  // The table can be set once per object; a second call trips this check.
  ENG_CHECK(!table_ && length > 0);
  table_ = static_cast<unsigned char*>(MemAlloc(static_cast<size_t>(length)));
  std::memcpy(table_, table, static_cast<size_t>(length));
  tableLength_ = length;
}

AnimNodo* AnimM3D::obtAnimNodo(int i) const {
  ENG_CHECK(nodes_);
  return i >= 0 && i < count_ ? &nodes_[i] : nullptr;
}

const AnimNodo* AnimM3D::GetNodeForObject(int objeto) const {
  if (objeto < 0 || objeto >= tableLength_) return nullptr;
  // A table byte of 3 selects node 2, and 0 becomes -1, which the range test turns into null.
  const int node = table_[objeto] - 1;
  return node >= 0 && node < count_ ? &nodes_[node] : nullptr;
}

void AnimM3D::Scale(const Vector3& s) {
  for (int i = 0; i < count_; ++i) nodes_[i].Scale(s);
}
