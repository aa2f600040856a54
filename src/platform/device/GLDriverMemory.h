#pragma once

// The software GL driver allocates large blocks for each frame's commands and
// frees them once the frame is drawn. The C library would hand that memory
// back to the system every time (trimming the heap, unmapping large blocks),
// and the next frame would fault every page in again. This keeps freed
// memory in the process, for the whole process; devices call it when made.
void KeepDriverMemory();
