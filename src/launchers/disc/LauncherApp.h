#pragma once

// The disc launcher: it ends at once, showing nothing, while another
// launcher or the game runs; otherwise it shows its window until a start or
// the close button ends it. The exit status of the program.
int RunLauncher();
