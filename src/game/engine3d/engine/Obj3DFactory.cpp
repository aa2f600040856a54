// The classes a scene block can create. Each new storable class adds its line.
#include "game/engine3d/engine/Camara.h"
#include "game/engine3d/engine/Grafico3D.h"
#include "game/engine3d/engine/Luz.h"
#include "game/engine3d/engine/MallaD3D.h"
#include "game/engine3d/engine/MallaTri.h"
#include "game/engine3d/engine/Portal.h"
#include "game/engine3d/engine/Suelo.h"

Obj3D* obj3D_from_class(unsigned clase) {
  switch (clase) {
  case CLASE_OBJ3D_MALLATRI: return new MallaTri;
  case CLASE_OBJ3D_MALLAD3D: return new MallaD3D;
  case CLASE_OBJ3D_CAMARA: return new Camara;
  case CLASE_OBJ3D_LUZ: return new Luz;
  case CLASE_OBJ3D_GRAFICO3D: return new Grafico3D;
  case CLASE_OBJ3D_PORTAL: return new Portal;
  case CLASE_OBJ3D_SUELO: return new Suelo;
  default: return nullptr;
  }
}
