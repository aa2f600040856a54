#pragma once

// The engine's debug render modes, read and switched by number:
//   16 the statistics level (the GVar R_ShowInfo; switching steps it 0, 1, 2)
//   32 a screenshot request for the next frame
//  256 wireframe fill
//  257 vertex specular (switching flips it)
//  258 the texture filter (the GVar R_TexFilter; switching steps it)
//  259 stencil shadows
// Other numbers log a warning and answer 0.
enum RenderModeNumber {
  kRenderModeStats = 16,
  kRenderModeScreenShot = 32,
  kRenderModeWireframe = 256,
  kRenderModeSpecular = 257,
  kRenderModeTexFilter = 258,
  kRenderModeStencil = 259,
};

// With `set`, sets the mode (the value counts for 256 and 259) and answers its
// new state; without, answers the state.
int SetRenderMode(int mode, int value, bool set);
int GetRenderMode(int mode);
// Sets the mode to the negation of its state; answers the new state.
int ToggleRenderMode(int mode);
