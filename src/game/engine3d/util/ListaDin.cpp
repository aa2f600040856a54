/*
 * Keeps fixed-size elements in one contiguous allocation, made on the first add and not at
 * creation. An add checks the list's mark, enlarges the storage when the free slots run out and
 * advances the used count; the caller then fills the slots. Pointers from earlier adds may dangle
 * after a later one.
 */
#include "game/engine3d/util/ListaDin.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Memory.h"

LISTA_DIN_T* listadin_create(uint32_t tam_elem) {
  return listadin_create_block(tam_elem, 256);
}

LISTA_DIN_T* listadin_create_block(uint32_t tam_elem, uint16_t tam_blq) {
  ENG_CHECK(tam_blq > 0);
  ENG_CHECK(tam_elem > 0 && tam_elem <= 65535);
  LISTA_DIN_T* din = static_cast<LISTA_DIN_T*>(MemAllocZero(sizeof(LISTA_DIN_T)));
  din->num_id = NUM_ID_LISTA_DIN_T;
  din->tam_elem = tam_elem;
  din->tam_blq = tam_blq;
  return din;
}

void listadin_check(const LISTA_DIN_T* din) {
  ENG_CHECK(din);
  ENG_CHECK(din->num_id == NUM_ID_LISTA_DIN_T);
}

// The element and block sizes stay, so the list can be filled again.
void listadin_clear(LISTA_DIN_T* din) {
  listadin_check(din);
  MemFree(din->datos);
  din->datos = nullptr;
  din->total = 0;
  din->usados = 0;
}

void listadin_destroy(LISTA_DIN_T* din) {
  listadin_clear(din);
  din->num_id = 0;
  MemFree(din);
}

void* listadin_add(LISTA_DIN_T* din, uint32_t num) {
  listadin_check(din);
  ENG_CHECK(num > 0);
  // Summed in 64 bits so that a wrapped sum cannot pass for a small one.
  const uint64_t needed = static_cast<uint64_t>(din->usados) + num;
  if (needed > din->total) {
    // Rounds up to whole blocks: with blocks of 256 and 257 elements needed, (257 + 255) / 256
    // gives 2 blocks, so 512 slots.
    const uint64_t blocks = (needed + din->tam_blq - 1) / din->tam_blq;
    const uint64_t total = blocks * din->tam_blq;
    ENG_CHECK(total <= UINT32_MAX);
    din->total = static_cast<uint32_t>(total);
    din->datos = MemRealloc(din->datos, static_cast<size_t>(total) * din->tam_elem);
  }
  void* first = static_cast<char*>(din->datos) + static_cast<size_t>(din->usados) * din->tam_elem;
  din->usados += num;
  return first;
}

void* listadin_add_one(LISTA_DIN_T* din) {
  return listadin_add(din, 1);
}
