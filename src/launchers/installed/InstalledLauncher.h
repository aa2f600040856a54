#pragma once

// The installed launcher: it starts "Bin\Olvex.exe" from its own folder and
// ends, opening no window. A program that will not start is reported as
// "File not found:\n%s" (captioned "Error"). The exit status of the program.
int RunInstalledLauncher();
