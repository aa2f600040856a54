#pragma once

// The stencil shadow pass, run by the frame once the models are drawn and
// flushed: the collected volumes are counted into the stencil buffer, the
// scene is drawn again with the shadow-casting lights off where the count
// is not 0, and the nodes that receive no shadows are drawn again over it.
// Scenes with a map redraw through the map's callback; scenes without one
// redraw the model list alone and then draw the particle systems, 3D
// sprites and flares, which the ordinary drawing skips while shadows are on.
void StencilRender();
// Switches the light of every collected group on or off.
void StencilSetGroupLights(bool on);
