#pragma once

// Gives the renderer's targets what they need of the engine above them: the
// distortion geometry of a frame and screenshots of the self-tests.
void InstallRenderTargetHooks();
