#pragma once

// The scorers of the four players exist from a level's start to its end.
void InitScorers();
void DoneScorers();
// The per-frame 2D drawing of all scorers (engine callback 1).
bool RenderScorers();
// Opens or closes the full-screen console; answers the argument.
bool ShowFullScreenConsole(bool open);
// Draws the full-screen console over a view; true when it took the frame
// (the view's scorer is then not drawn).
bool DrawFullScreenConsole();
// Makes the scorers ignore menu input for the next `frames` frames.
void SetScorerInputDelay(int frames);
