#pragma once

class CEngModel;
class EmbeddedFX;

// The embedded effect of a head model the HUD shows, started and bound to the
// model, or null when the model has none. Its owner stops and deletes it.
EmbeddedFX* CreateHeadEmbeddedFX(CEngModel* model);
