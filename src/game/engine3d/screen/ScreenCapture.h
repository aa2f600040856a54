#pragma once

// Copies of the finished frame: numbered 24-bit PCX screenshots, or the
// frames of an uncompressed AVI recording while a movie is named. Scripts,
// the F12 key and the debug render mode ask for captures; with the GVar
// AutoScreenShot every frame is captured.

#include "platform/device/D3DTypes.h"

#include <cstdint>
#include <cstdio>

class Direct3DDevice8;
class Direct3DSurface8;
class GVarInt;
extern GVarInt gvAutoScreenShot, gvMovieFramerate;

// Asks for a capture of the next drawn frame into the file (empty or null:
// "Shot*"). A "*" is replaced by the first free number of four digits;
// without one the extension ".pcx" is put on.
void ScreenShot(const char* name);
// Names the movie (empty or null: none), then: 1 asks for a capture (a
// frame of the movie), 2 and 4 close the recording and forget the name,
// 3 starts a recording (its file is made at the first frame).
void ProcessDVF(const char* name, int command);
// Whether the next drawn frame is to be captured.
bool CaptureRequested();
// Asks for (or drops) a screenshot of the next drawn frame; a new engine
// object starts without one.
void SetCaptureRequest(bool on);
// Called after the frame's end: writes the capture of the back buffer and
// keeps the request only while AutoScreenShot is on.
void CaptureFrame(Direct3DDevice8* device);
// Copies the back buffer into an image surface of its size and format on the
// device and writes it; whether a capture was written.
bool capture_backbuffer(Direct3DDevice8* device, Direct3DSurface8* backBuffer);
bool capturar_pantalla(Direct3DSurface8* surface);
// Writes a PCX file of width x height pixels (3 bytes R, G, B each, rows top
// first); 0, or -1 when a write fails.
int pcx_write(FILE* dest, const uint8_t* pixels, int width, int height);
// Adds a frame (bottom-up B, G, R) to the movie, creating it at the first
// frame; a null name closes the recording. False when the frame was refused.
bool avi_write_frame(const char* name, int width, int height, const uint8_t* pixels, int size);
// Prepares the conversion of 16- and 32-bit pixels to 8-bit components.
void set_pixel_masks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
void pixel_to_rgb(uint32_t pixel, uint8_t rgb[3]);
// The number the next numbered screenshot searches from, less one.
void ResetScreenShotCounter();
