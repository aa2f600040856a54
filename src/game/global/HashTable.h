#pragma once
#include "game/global/Check.h"
#include "game/global/HeapString.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"

#include <cstring>
#include <strings.h>

// The ELF (PJW) hash of a key; A-Z fold to lower case when `ignoreCase`.
inline unsigned HashKey(const char* key, bool ignoreCase) {
  unsigned h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) {
    unsigned c = *p;
    if (ignoreCase && c >= 'A' && c <= 'Z') c += 32;
    h = h * 16 + c;
    if (h >= 0x10000000u) h = (h & 0x0FFFFFFFu) ^ ((h >> 24) & 0xF0u);
  }
  return h;
}

// Keys compare byte by byte, or ignoring the case of A-Z only.
inline bool HashKeysEqual(const char* a, const char* b, bool caseSensitive) {
  if (caseSensitive) return std::strcmp(a, b) == 0;
  for (;; ++a, ++b) {
    unsigned ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

// Fixed bucket count, chained entries (newest first in a bucket), optional
// case folding and a lock that forbids changes while an owner walks it.
// `KeyPolicy` decides how an entry holds its key and its data.
template <class Entry>
class HashTableBase {
public:
  HashTableBase(int buckets, bool caseSensitive) : nElem(buckets), caseSensitive_(caseSensitive) {
    table_ = static_cast<Entry**>(MemAllocZero(sizeof(Entry*) * buckets));
  }
  HashTableBase(const HashTableBase&) = delete;
  HashTableBase& operator=(const HashTableBase&) = delete;
  ~HashTableBase() { ClearAll(); }

  int Index(const char* ident) const {
    Check(ident);
    Check(nElem);
    return static_cast<int>(HashKey(ident, !caseSensitive_) % static_cast<unsigned>(nElem));
  }

  Entry* FindBucket(const char* ident, int index) const {
    for (Entry* e = table_[index]; e; e = e->next)
      if (HashKeysEqual(e->Key(), ident, caseSensitive_)) return e;
    return nullptr;
  }

  Entry* Unlink(const char* ident, int index) {
    Check(!bLocked);
    for (Entry** link = &table_[index]; *link; link = &(*link)->next) {
      if (HashKeysEqual((*link)->Key(), ident, caseSensitive_)) {
        Entry* e = *link;
        *link = e->next;
        e->next = nullptr;
        return e;
      }
    }
    return nullptr;
  }

  bool Delete(const char* ident) {
    Check(!bLocked);
    Entry* e = Unlink(ident, Index(ident));
    if (!e) return false;
    delete e;
    return true;
  }

  Entry* GetFirst() const {
    for (int i = 0; i < nElem; ++i)
      if (table_[i]) return table_[i];
    return nullptr;
  }

  // Calls fn(entry) for every entry, bucket by bucket.
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (int i = 0; i < nElem; ++i)
      for (Entry* e = table_[i]; e; e = e->next) fn(*e);
  }

  void Clear() {
    Check(!bLocked);
    ClearAll();
  }
  // Deletes every entry but keeps the buckets: the table stays usable.
  void Empty() {
    Check(!bLocked);
    DeleteEntries();
  }

  int nElem;
  bool bLocked = false;

  void CheckUnlocked() const { Check(!bLocked); }

protected:
  Entry* Link(Entry* e, int index) {
    Check(!bLocked);
    e->next = table_[index];
    table_[index] = e;
    return e;
  }

  // Keeps `Add`'s contract: a duplicate answers false, with a warning if asked.
  bool RefuseDuplicate(const char* ident, int index, bool warn) const {
    if (!FindBucket(ident, index)) return false;
    if (warn) LogWarning("CHashTable3: Symbol already defined: '%s'\n", ident);
    return true;
  }

private:
  void DeleteEntries() {
    if (!table_) return;
    for (int i = 0; i < nElem; ++i) {
      for (Entry* e = table_[i]; e;) {
        Entry* next = e->next;
        delete e;
        e = next;
      }
      table_[i] = nullptr;
    }
  }
  void ClearAll() {
    DeleteEntries();
    if (table_) MemFree(table_);
    table_ = nullptr;
    nElem = 0;
  }

  Entry** table_ = nullptr;
  bool caseSensitive_;
};

template <class T>
struct HashEntry3 {
  T* data;
  const char* ident;
  HashEntry3* next;
  const char* Key() const { return ident; }
};

// Entries point at data and at a key that both live elsewhere (usually the
// name stored inside the data).
template <class T>
class CHashTable3 : public HashTableBase<HashEntry3<T>> {
  using Base = HashTableBase<HashEntry3<T>>;

public:
  using Entry = HashEntry3<T>;
  CHashTable3(int buckets, bool caseSensitive) : Base(buckets, caseSensitive) {}

  T* Find(const char* ident) const {
    Entry* e = this->FindBucket(ident, this->Index(ident));
    return e ? e->data : nullptr;
  }
  bool Get(const char* ident, T** data) const {
    Entry* e = this->FindBucket(ident, this->Index(ident));
    if (e && data) *data = e->data;
    return e != nullptr;
  }
  Entry* InsertAt(const char* ident, int index, T* data) { return this->Link(new Entry{data, ident, nullptr}, index); }
  bool Add(const char* ident, T* data, bool warn) {
    this->CheckUnlocked();
    int index = this->Index(ident);
    if (this->RefuseDuplicate(ident, index, warn)) return false;
    InsertAt(ident, index, data);
    return true;
  }
};

template <class D>
struct HashEntryStr {
  D data;
  HeapString ident;
  HashEntryStr* next;
  const char* Key() const { return ident.Get(); }
};

// Entries own a copy of the key and hold the data by value.
template <class D>
class CHashTableStr : public HashTableBase<HashEntryStr<D>> {
  using Base = HashTableBase<HashEntryStr<D>>;

public:
  using Entry = HashEntryStr<D>;
  CHashTableStr(int buckets, bool caseSensitive) : Base(buckets, caseSensitive) {}

  D* Find(const char* ident) const {
    Entry* e = this->FindBucket(ident, this->Index(ident));
    return e ? &e->data : nullptr;
  }
  Entry* InsertAt(const char* ident, int index, const D& data) {
    return this->Link(new Entry{data, HeapString(ident), nullptr}, index);
  }
  bool Add(const char* ident, const D& data, bool warn) {
    this->CheckUnlocked();
    int index = this->Index(ident);
    if (this->RefuseDuplicate(ident, index, warn)) return false;
    InsertAt(ident, index, data);
    return true;
  }
};
