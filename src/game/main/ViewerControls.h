#pragma once

struct ViewerInput;

// The viewer mode's controls: the ship control set's actions of player 1.
void ReadViewerControls(ViewerInput& in);
