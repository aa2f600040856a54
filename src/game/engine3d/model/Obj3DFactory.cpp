// The classes a scene block can create. Each new storable class adds its line.
#include "game/engine3d/collision/Portal.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Grafico3D.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"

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
