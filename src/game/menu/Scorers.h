#pragma once

void InitScorers();
void DoneScorers();
// The per-frame 2D drawing of all scorers (engine callback 1).
bool RenderScorers();
