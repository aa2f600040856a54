/*
 * Hashes a name to a bucket and keeps colliding entries in a linked chain, newest first. Insertion
 * and lookup share the hash and the chain walk, and numbers take the same path once turned into
 * text. The table owns its entries and their duplicated names, but it does not free the data
 * pointers. A snapshot raises a lock count that insertion and destruction check.
 */
#include "game/engine3d/util/TablaHash.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/util/ErrorReporter.h"
#include "game/global/Memory.h"

#include <cstdio>
#include <cstring>

namespace {

// Upper case and zero-padded: 255 becomes 000000FF, so looking up that text finds the same entry.
// The 9 bytes are eight digits and the terminator.
void FormatSymbolDword(char* text, uint32_t number) {
  std::snprintf(text, 9, "%08X", number);
}

} // namespace

CTablaHash::CTablaHash(int num_elem) : num_elem(num_elem), tabla(nullptr), bloquear(0) {
  ENG_CHECK(num_elem > 0);
  tabla = static_cast<Elem**>(MemAllocZero(sizeof(Elem*) * static_cast<size_t>(num_elem)));
}

CTablaHash::~CTablaHash() {
  ENG_CHECK(!bloquear);
  for (int i = 0; i < num_elem; ++i) {
    Elem* e = tabla[i];
    while (e) {
      Elem* next = e->sig;
      MemFree(e->nombre);
      MemFree(e);
      e = next;
    }
  }
  MemFree(tabla);
}

int CTablaHash::indice(const char* texto) const {
  ENG_CHECK(texto);
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(texto); *p; ++p) {
    // Four bits per character: for "ab", 0x61 becomes 0x610 + 0x62 = 0x672, which is 1650 and
    // falls in bucket 50 of 100.
    h = (h << 4) + *p;
    const uint32_t top = h & 0xF0000000u;
    // Folds the top four bits into bits 4 to 7 and clears them, so the next shift loses nothing:
    // 0x12345678 becomes 0x02345668.
    if (top) h = (h & 0x0FFFFFFFu) ^ ((h >> 24) & 0xF0u);
  }
  return static_cast<int>(h % static_cast<uint32_t>(num_elem));
}

CTablaHash::Elem* CTablaHash::encontrar(const char* nombre, int indice) const {
  for (Elem* e = tabla[indice]; e; e = e->sig)
    if (std::strcmp(e->nombre, nombre) == 0) return e;
  return nullptr;
}

// Does not look for duplicates; insertar does that before calling.
void CTablaHash::anadir(const char* nombre, int indice, void* datos) {
  ENG_CHECK(!bloquear);
  Elem* e = static_cast<Elem*>(MemAlloc(sizeof(Elem)));
  e->nombre = str_duplicate(nombre);
  e->datos = datos;
  e->sig = tabla[indice];
  tabla[indice] = e;
}

int CTablaHash::insertar(const char* nombre, void* datos, int avisar) {
  ENG_CHECK(!bloquear);
  const int i = indice(nombre);
  if (encontrar(nombre, i)) {
    if (avisar) report_error_text(0, "CTablaHash: S\xEDmbolo ya definido:\n'%s'", nombre);
    return -1;
  }
  anadir(nombre, i, datos);
  return 0;
}

int CTablaHash::insertar_dword(uint32_t numero, void* datos, int avisar) {
  char text[9];
  FormatSymbolDword(text, numero);
  return insertar(text, datos, avisar);
}

int CTablaHash::buscar_cadena(const char* nombre, void** datos) const {
  const Elem* e = encontrar(nombre, indice(nombre));
  if (!e) return -1;
  if (datos) *datos = e->datos;
  return 0;
}

int CTablaHash::buscar(uint32_t numero, void** datos) const {
  char text[9];
  FormatSymbolDword(text, numero);
  return buscar_cadena(text, datos);
}

int CTablaHash::obt_elems(Elem** lista, int capacidad) const {
  int n = 0;
  for (int i = 0; i < num_elem; ++i)
    for (Elem* e = tabla[i]; e; e = e->sig) {
      if (lista) {
        // On this failure the array already holds the first `capacidad` entries.
        if (n >= capacidad) return -1;
        lista[n] = e;
      }
      ++n;
    }
  return lista ? 0 : n;
}

int CTablaHash::obt_lista(Elem*** elems, int* num) {
  ENG_CHECK(elems && num);
  // Locked before counting, so the count still fits when the entries are copied. The lock is a
  // counter: two snapshots need two releases. The array points at the live entries, not at copies.
  ++bloquear;
  const int n = obt_elems(nullptr, 0);
  // An empty table still hands out a one-slot array.
  Elem** lista = static_cast<Elem**>(MemAlloc(sizeof(Elem*) * static_cast<size_t>(n > 0 ? n : 1)));
  ENG_CHECK(!obt_elems(lista, n));
  *elems = lista;
  *num = n;
  return 0;
}

int CTablaHash::liberar_lista(Elem*** elems) {
  ENG_CHECK(elems);
  --bloquear;
  MemFree(*elems);
  *elems = nullptr;
  return 0;
}
