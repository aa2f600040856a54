#pragma once
#include <cstdint>

// Pictures read from BMP files, kept as 32-bit pixels (0xAARRGGBB).
struct Picture;
Picture* LoadPicture(const char* path); // null when it cannot be read
void FreePicture(Picture* picture);
int PictureWidth(const Picture* picture);
int PictureHeight(const Picture* picture);
uint32_t PicturePixel(const Picture* picture, int x, int y);

// A borderless window that shows pictures, as the disc launcher's window
// does: it is drawn by copying parts of pictures into it, and it can be
// dragged from wherever the program's drag test answers true. Its events
// come through PeekPlatformEvent.
struct PictureWindow;
PictureWindow* CreatePictureWindow(const char* title, int width, int height);
void DestroyPictureWindow(PictureWindow* window);
void SetPictureWindowIcon(PictureWindow* window, const Picture* icon);
using PictureDragTest = bool (*)(int x, int y, void* context);
void SetPictureWindowDragTest(PictureWindow* window, PictureDragTest test, void* context);
// Copies the rectangle of the picture into the same place of the window.
void CopyPictureRect(PictureWindow* window, const Picture* picture, int x, int y, int width, int height);
// Shows what was copied since the last call.
void PresentPictureWindow(PictureWindow* window);
// A pixel of the window's picture as drawn (0xFFRRGGBB).
uint32_t PictureWindowPixel(PictureWindow* window, int x, int y);
