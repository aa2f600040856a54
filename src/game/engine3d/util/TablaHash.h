#pragma once
#include <cstdint>

// The engine's symbol table: names (or 32-bit numbers written as eight
// hexadecimal digits) to opaque data pointers, in a fixed number of chained
// buckets. While a snapshot of its entries is out the table is locked
// against changes.
class CTablaHash {
public:
  struct Elem {
    Elem* sig;
    char* nombre;
    void* datos;
  };

  explicit CTablaHash(int num_elem);
  ~CTablaHash();
  CTablaHash(const CTablaHash&) = delete;
  CTablaHash& operator=(const CTablaHash&) = delete;

  // 0 when added; -1 when the name is present already (warned when `avisar`).
  int insertar(const char* nombre, void* datos, int avisar);
  int insertar_dword(uint32_t numero, void* datos, int avisar);
  // 0 (and the data when `datos` is given) when found, else -1.
  int buscar_cadena(const char* nombre, void** datos) const;
  int buscar(uint32_t numero, void** datos) const;
  // A new array of every entry and its size; locks the table until
  // liberar_lista gives it back.
  int obt_lista(Elem*** elems, int* num);
  int liberar_lista(Elem*** elems);
  // With an array: fills it, -1 when the entries exceed `capacidad`, else 0.
  // Without: the number of entries.
  int obt_elems(Elem** lista, int capacidad) const;

  int indice(const char* texto) const;
  Elem* encontrar(const char* nombre, int indice) const;
  void anadir(const char* nombre, int indice, void* datos);

  int num_elem;
  Elem** tabla;
  int bloquear;
};
