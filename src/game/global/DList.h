/*
 * A ring of nodes in which Root is the first and Root->prev the last. Nodes are raw memory:
 * AddFirst constructs the value in place, and RemoveFirst destroys it and keeps the node for reuse
 * until the cache is full. Adding or removing clears Act, so a caller must set it again before
 * SetRootToAct.
 */
#pragma once
#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <new>
#include <utility>

// A circular doubly linked list of values with a cursor and a cache of free
// nodes, so that steady churn allocates nothing.
template <class T>
class CDList {
public:
  struct Node {
    Node* next;
    Node* prev;
    T value;
  };

  explicit CDList(int cacheLimit = 16) : cacheLimit_(cacheLimit) {}
  CDList(const CDList&) = delete;
  CDList& operator=(const CDList&) = delete;
  ~CDList() {
    while (Root) RemoveFirst();
    FreePool();
  }

  void AddFirst(const T& value) {
    Node* node = AllocNode();
    new (&node->value) T(value);
    if (!Root) {
      // A lone node links to itself, which is how RemoveFirst recognises the last one.
      node->next = node->prev = node;
    } else {
      node->next = Root;
      node->prev = Root->prev;
      // Must come before the next line, which overwrites the link to the last node.
      Root->prev->next = node;
      Root->prev = node;
    }
    Root = node;
    ++count_;
    Act = nullptr;
  }

  void RemoveFirst() {
    Act = nullptr;
    Node* node = Root;
    if (!node) return;
    if (node->next == node) {
      Root = nullptr;
    } else {
      Root = node->next;
      node->prev->next = node->next;
      node->next->prev = node->prev;
    }
    node->value.~T();
    ReleaseNode(node);
    --count_;
  }

  void SetRootToAct() {
    Check(Root != NULL);
    Check(Act != NULL);
    // Only the starting point moves: A, B, C with Act at B becomes B, C, A.
    Root = Act;
  }

  void FreePool() {
    while (free_) {
      Node* n = free_;
      // A free node's first bytes hold the pointer to the next free node.
      free_ = *reinterpret_cast<Node**>(n);
      MemFree(n);
    }
    cached_ = 0;
  }

  int Count() const { return count_; }
  int Cached() const { return cached_; }

  Node* Root = nullptr;
  Node* Act = nullptr;

private:
  Node* AllocNode() {
    if (free_) {
      Node* n = free_;
      free_ = *reinterpret_cast<Node**>(n);
      --cached_;
      return n;
    }
    return static_cast<Node*>(MemAlloc(sizeof(Node)));
  }

  void ReleaseNode(Node* n) {
    if (cached_ < cacheLimit_) {
      *reinterpret_cast<Node**>(n) = free_;
      free_ = n;
      ++cached_;
    } else {
      MemFree(n);
    }
  }

  int count_ = 0;
  Node* free_ = nullptr;
  int cached_ = 0;
  int cacheLimit_;
};
