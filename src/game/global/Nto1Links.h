#pragma once
#include "game/global/Check.h"

#include <cstddef>

// Intrusive rings: an object is in at most one list at a time and the list's
// owner is found from any member in one step. A head has a null `node`.
struct Nto1Link {
  Nto1Link* next = this;
  Nto1Link* prev = this;
  void* Root = nullptr; // owner of the list this link is in
  void* node = nullptr; // the object this link stands for; null for a head
  int* numElems = nullptr;

  Nto1Link() = default;
  Nto1Link(void* owner, void* object) : Root(object ? nullptr : owner), node(object) {}
  Nto1Link(const Nto1Link&) = delete;
  Nto1Link& operator=(const Nto1Link&) = delete;

  // Makes this a list head owned by `owner`, optionally with a shared counter.
  void InitHead(void* owner, int* counter = nullptr) {
    Check(!numElems);
    Root = owner;
    node = nullptr;
    numElems = counter;
    if (numElems) *numElems = 0;
  }

  static void Link(Nto1Link& head, Nto1Link& NewNode) {
    Check(NewNode.Root==NULL);
    NewNode.Root = head.Root;
    NewNode.prev = &head;
    NewNode.next = head.next;
    head.next->prev = &NewNode;
    head.next = &NewNode;
    if (head.numElems) {
      Check(NewNode.numElems==NULL);
      NewNode.numElems = head.numElems;
      ++*NewNode.numElems;
    }
  }

  static void Unlink(Nto1Link& n) {
    CheckText(n.node, "Node");
    n.prev->next = n.next;
    n.next->prev = n.prev;
    n.next = n.prev = &n;
    n.Root = nullptr;
    if (n.numElems) {
      --*n.numElems;
      n.numElems = nullptr;
    }
  }

  void Clear() {
    CheckText(node == nullptr, "Node==NULL");
    while (next != this) Unlink(*next);
  }

  void* First() const { return next != this ? next->node : nullptr; }
  bool IsLinked() const { return Root != nullptr; }
};
