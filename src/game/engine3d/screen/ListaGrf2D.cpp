/*
 * Keeps the quads in a singly linked list whose nodes come from MemAlloc, while the graphics
 * themselves are destroyed with delete. Render walks the list once and gathers neighbours the open
 * batch accepts, closing that batch before anything else is drawn so that list order holds on
 * screen.
 */
#include "game/engine3d/screen/ListaGrf2D.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/global/Memory.h"

ListaGrf2D::~ListaGrf2D() {
  // The batch may still wait to be drawn.
  Flush2DPending();
  DeleteAll();
}

void ListaGrf2D::Append(Grafico2D* graphic) {
  RenderCheck(graphic != nullptr, "grf2d");
  Node* node = static_cast<Node*>(MemAlloc(sizeof(Node)));
  node->next = nullptr;
  node->graphic = graphic;
  if (last_)
    last_->next = node;
  else
    first_ = node;
  last_ = node;
}

void ListaGrf2D::Remove(Grafico2D* graphic) {
  RenderCheck(graphic != nullptr, "grf2d");
  Node* previous = nullptr;
  Node* node = first_;
  while (node && node->graphic != graphic) {
    previous = node;
    node = node->next;
  }
  RenderCheck(node != nullptr, "nodo");
  // Both ends are patched before the node is freed; removing the sole node leaves first_ and last_
  // null, which Append relies on to start afresh.
  if (node == first_) first_ = node->next;
  if (node == last_) last_ = previous;
  if (previous) previous->next = node->next;
  node->next = nullptr;
  node->graphic = nullptr;
  MemFree(node);
}

void ListaGrf2D::Delete(Grafico2D* graphic) {
  Remove(graphic);
  delete graphic;
}

void ListaGrf2D::DeleteAll() {
  while (first_) Delete(first_->graphic);
}

void ListaGrf2D::Render() {
  for (Node* node = first_; node; node = node->next) {
    Grafico2D& graphic = *node->graphic;
    if (batch_.Accepts(graphic)) {
      batch_.Add(graphic);
      continue;
    }
    batch_.End();
    // An animated or material-less graphic draws (or is refused) on its own.
    if (graphic.FrameCounter || !graphic.Mat || !batch_.Begin(&graphic)) {
      graphic.Render();
      continue;
    }
    batch_.Add();
  }
  batch_.End();
}
