/*
 * Owns a heap array of fixed length: Create allocates and constructs the elements, indexing is
 * checked against the count, and Destroy, which the destructor also runs, leaves the table empty
 * and ready for another Create.
 */
#pragma once
#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <new>

// An array allocated once, with its element count.
template <class T>
class CTable {
public:
  CTable() = default;
  CTable(const CTable&) = delete;
  CTable& operator=(const CTable&) = delete;
  ~CTable() { Destroy(); }

  void Create(int num) {
    Check(!p && num>0);
    p = static_cast<T*>(MemAlloc(sizeof(T) * static_cast<size_t>(num)));
    Check(p);
    // Constructs each element in place, matching the explicit destructor calls in Destroy.
    for (int i = 0; i < num; ++i) new (&p[i]) T();
    count_ = num;
  }
  void Destroy() {
    for (int i = 0; i < count_; ++i) p[i].~T();
    MemFree(p);
    p = nullptr;
    count_ = 0;
  }
  T& operator[](int i) {
    Check(i >= 0 && i < count_);
    return p[i];
  }
  const T& operator[](int i) const {
    Check(i >= 0 && i < count_);
    return p[i];
  }
  int Count() const { return count_; }

private:
  int count_ = 0;
  T* p = nullptr;
};
