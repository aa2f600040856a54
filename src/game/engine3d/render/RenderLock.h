#pragma once

// The frame lock keeps the program from running frames ahead of the
// graphics device: once a frame the processor reads or writes a tiny
// resource that the device uses in this frame or used one to three frames
// earlier, and the device call waits.
// `R_VideoLockMode`: 0 off; 1 read back the back buffer's corner; 2 (the
// default) upload into a ring of `R_VideoLockBuf` textures, at the frame's
// start, that the frame then draws with just before the device scene ends;
// 3 clear a ring texture on the device and read back the oldest one. Any
// other mode, or a ring size outside 1 to 3, does nothing.

class GVarInt;
class Direct3DTexture8;

extern GVarInt gvR_VideoLockMode, gvR_VideoLockBuf, gvR_VideoLockShow;

// The ring of 4 x 4 R5G6B5 render-target textures, the 4 x 4 R5G6B5 texture
// in system memory, and the 4 x 4 system-memory texture in the back
// buffer's format; the ring position, which survives device resets.
extern Direct3DTexture8* pTextLock[3];
extern Direct3DTexture8* pTextMem;
extern Direct3DTexture8* pTextBack;
extern int RenderLockIndex;

// With the renderer's set-up and end. A texture that cannot be made turns
// off the modes that need it.
void RenderLockCreate();
void RenderLockRelease();
// The lock of one frame: its start, before the frame's first clear, and its
// end, after the renderer's scene and before the device's ends.
void RenderLockFrameStart();
void RenderLockFrame();
