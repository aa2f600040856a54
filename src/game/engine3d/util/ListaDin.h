#pragma once
#include <cstdint>

// A growable array of fixed-size elements that grows by whole blocks. Users
// read `datos`, `usados` and `tam_elem` directly and may walk and sort the
// elements in place; growth may move them.
constexpr uint32_t NUM_ID_LISTA_DIN_T = 0x6E69444Cu; // "LDin" in memory order

struct LISTA_DIN_T {
  uint32_t num_id;
  void* datos;
  uint32_t total;
  uint32_t usados;
  uint32_t tam_elem;
  uint16_t tam_blq;
};

LISTA_DIN_T* listadin_create(uint32_t tam_elem);
LISTA_DIN_T* listadin_create_block(uint32_t tam_elem, uint16_t tam_blq);
void listadin_destroy(LISTA_DIN_T* din);
void listadin_check(const LISTA_DIN_T* din);
void listadin_clear(LISTA_DIN_T* din);
// The first of `num` new, uninitialised elements at the end.
void* listadin_add(LISTA_DIN_T* din, uint32_t num);
void* listadin_add_one(LISTA_DIN_T* din);
