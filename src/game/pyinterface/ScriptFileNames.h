#pragma once

// File names that scripts hand to the game. The file layer takes only names
// inside the game's folder, and reads only files: a script's name that
// leaves the folder, names a folder, or is longer than a path may be is
// refused here, before anything is loaded or set up, with a logged error
// naming the script function. The empty name passes (it often means none).
bool ScriptFileName(const char* function, const char* name);
