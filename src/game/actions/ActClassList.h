#pragma once

// The registry of action classes of one level.
void InitActClassList();
void DoneActClassList();
