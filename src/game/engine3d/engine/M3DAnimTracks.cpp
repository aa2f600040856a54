// The animation tracks of an M3D node record: turned into node keys by the
// animation code. Until it reads them, a file with tracks is refused whole
// rather than read into a scene that would drop its motion.
#include "game/engine3d/engine/M3DContext.h"

void m3d_read_node_animation(M3DContext& c, M3DNodeRecord&) {
  c.Invalid("Pistas de animaci\xF3n no soportadas: %s", c.path);
}
