#pragma once

// Builds the device programs of every shader mode of both tables for the
// common vertex formats and lighting, so that the frames after the loading
// screen build none.
void RenderPrepareShaderPrograms();
