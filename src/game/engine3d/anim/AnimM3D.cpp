/*
 * Holds a scene's node animations together with its object table, and moves both to and from the
 * "ANI" block. SetNodes makes the array of empty nodes and CreateObjectTable the table;
 * GetNodeForObject then goes from an object number through the table to a node. SwapNodes and
 * TrimEmpty rearrange the array without touching the table, so their caller has to keep the
 * table's entries in line. Write compacts the nodes in place before storing them, and Read
 * rebuilds the set through SetNodes and CreateObjectTable.
 */
#include "game/engine3d/anim/AnimM3D.h"

#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int kAniVersion = 1;
} // namespace

AnimM3D::~AnimM3D() {
  SetNodes(0, 0, 0);
  delete[] table_;
  ENG_CHECK(!Refs);
}

// The old nodes are deleted, so pointers got from obtAnimNodo or GetNodeForObject do not outlive
// this call. The object table and fps stay as they are.
void AnimM3D::SetNodes(int nobjetos, int frames, int primer) {
  ENG_CHECK(nobjetos >= 0);
  numFrames = frames;
  primerFrame = primer;
  AnimMorph = 0;
  for (int i = 0; i < count_; ++i) delete nodes_[i];
  delete[] nodes_;
  nodes_ = nullptr;
  count_ = nobjetos;
  if (nobjetos <= 0) return;
  nodes_ = new AnimNodo*[static_cast<size_t>(nobjetos)];
  for (int i = 0; i < nobjetos; ++i) nodes_[i] = new AnimNodo;
}

unsigned char* AnimM3D::CreateObjectTable(int length) {
  if (table_ || length <= 0) eng_assert_fail("!p && num>0", __FILE__, __LINE__);
  table_ = new unsigned char[static_cast<size_t>(length)]();
  tableLength_ = length;
  return table_;
}

AnimNodo* AnimM3D::obtAnimNodo(int i) const {
  if (!nodes_) eng_assert_fail("AnimNodo", __FILE__, __LINE__);
  return i >= 0 && i < count_ ? nodes_[i] : nullptr;
}

AnimNodo* AnimM3D::GetNodeForObject(int objeto) const {
  if (objeto < 0 || objeto >= tableLength_) return nullptr;
  // Entries are one-based: a byte of 3 gives node 2, and 0 gives -1, which the range test below
  // turns into null.
  const int node = table_[objeto] - 1;
  return node >= 0 && node < count_ ? nodes_[node] : nullptr;
}

void AnimM3D::SwapNodes(int i, int j) {
  Check(i >= 0 && i < count_ && j >= 0 && j < count_);
  CheckText(!nodes_[i]->obtFlags(), "!nodo_i->obtFlags()");
  AnimNodo* empty = nodes_[i];
  nodes_[i] = nodes_[j];
  nodes_[j] = empty;
}

void AnimM3D::TrimEmpty() {
  int n = count_;
  while (n > 0 && !nodes_[n - 1]->obtFlags()) --n;
  if (n == count_) return;
  // A set whose nodes are all empty fails here: at least one must hold a track.
  CheckText(n, "num_objetos");
  AnimNodo** kept = new AnimNodo*[static_cast<size_t>(n)];
  for (int i = 0; i < count_; ++i) {
    if (i < n)
      kept[i] = nodes_[i];
    else
      delete nodes_[i];
  }
  delete[] nodes_;
  nodes_ = kept;
  count_ = n;
}

void AnimM3D::Scale(const Vector3& s) {
  for (int i = 0; i < count_; ++i) nodes_[i]->Scale(s);
}

void AnimM3D::Write(CArchIO* f) {
  CheckText(table_ && tableLength_ > 0, "!p && num>0");
  f->escr_ini_bloque("ANI");
  f->escr_int(kAniVersion);
  f->escr(&fps, sizeof fps);
  f->escr_int(primerFrame);
  f->escr_int(numFrames);
  f->escr_int(count_);
  f->escr_int(AnimMorph ? 1 : 0);
  f->escr_int(tableLength_);
  f->escr(table_, tableLength_);
  for (int i = 0; i < count_; ++i) {
    nodes_[i]->OptimizeAnim(Nombre.Str());
    nodes_[i]->Write(f);
  }
  f->escr_fin_bloque("ANI");
}

bool AnimM3D::Read(CArchIO* f) {
  int end = 0, version = 0, first = 0, frames = 0, count = 0, morph = 0, length = 0;
  if (!blk_begin(f, "ANI", &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kAniVersion, "f->lee_int() == 1");
  if (!blk_floats(f, &fps, 1) || !blk_int(f, &first) || !blk_int(f, &frames) || !blk_int(f, &count) ||
      !blk_int(f, &morph))
    return false;
  BLOCK_CHECK(f, std::isfinite(fps) && fps > 0.0f, "AnimM3D: frames per second");
  BLOCK_CHECK(f, frames > 0 && frames <= 0xFFFF && first >= 0 && first <= 0xFFFF, "AnimM3D: frame range");
  // Every node takes at least an empty block header.
  BLOCK_CHECK(f, count >= 0 && count <= f->restante() / 8, "nobjetos >= 0");
  SetNodes(count, frames, first);
  AnimMorph = morph ? 1 : 0;
  if (!blk_int(f, &length)) return false;
  // A set that already has a table is refused, so one object can be read successfully once at
  // most. By this point its nodes have already been replaced.
  BLOCK_CHECK(f, !table_ && length > 0 && length <= f->restante(), "!p && num>0");
  if (!blk_bytes(f, CreateObjectTable(length), length)) return false;
  for (int i = 0; i < count; ++i)
    if (!nodes_[i]->Read(f)) return false;
  return blk_end(f, "ANI", end);
}
