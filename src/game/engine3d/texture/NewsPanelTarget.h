#pragma once

class Direct3DTexture8;

// The render-target texture shown on news panels; null while there is none.
// The render-target code sets it when it makes and releases the target.
Direct3DTexture8* GetNewsPanelTarget();
void SetNewsPanelTarget(Direct3DTexture8* texture);
