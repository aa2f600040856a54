#pragma once

class cLogic;
class Entity;

// The logic creator of the generic characters' groups: the logic of the kind
// that the character's active class names. A missing entity, one that is not
// a walking character, or a class no kind knows gets no logic (and a logged
// error).
cLogic* CreateGenCharLogic(Entity* entity);
