/*
 * Keeps the flag, set on construction and cleared on destruction, that admits one handler.
 */
#include "game/engine3d/util/Entrada.h"

#include "game/engine3d/util/EngineAssert.h"

namespace {

bool inic = false;

} // namespace

CEntrada::CEntrada() {
  ENG_CHECK(!inic);
  inic = true;
}

CEntrada::~CEntrada() {
  inic = false;
}

bool CEntrada::Exists() {
  return inic;
}
