#pragma once

void InitScorers();
void DoneScorers();
// The per-frame 2D drawing of all scorers (engine callback 1).
bool RenderScorers();
// Opens or closes the full-screen console; answers the argument.
bool ShowFullScreenConsole(bool open);
// Makes the scorers ignore menu input for the next `frames` frames.
void SetScorerInputDelay(int frames);
