#pragma once

// The AI's part of the HUD's debug pass, while `ShowAI` is set: every active
// agent draws itself, the ship group prints its stopped-ship panel and the
// searcher shows its last search.
void DrawAIDebug();
