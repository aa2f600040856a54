/*
 * Turns the back buffer into a PCX file or an AVI frame. A request just raises a flag;
 * CaptureFrame later sees it, copies the back buffer into an image surface and passes that to
 * capturar_pantalla, which converts the pixels to three bytes each and chooses the output. While
 * gMovieName holds a name the frame goes to the recording, otherwise to a screenshot file. The
 * names, the counter, the open movie and the channel masks are shared file state, so the masks
 * must match the surface format before a pixel is converted.
 */
#include "game/engine3d/screen/ScreenCapture.h"

#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/screen/AviWriter.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "platform/Paths.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

GVarInt gvAutoScreenShot("AutoScreenShot", 0, 0, "Auto ScreenShot (0/1)");
GVarInt gvMovieFramerate("MovieFramerate", 0, 30, "Movie FPS for avi recording");
GVarInt gvMovieUseMemory("MovieUseMemory", 0, 0, "Movie uses RAM instead of HD (0/1)");
GVarInt gvMovieCacheSize("MovieCacheSize", 0, 256, "File buffer size for movies (Megabytes)");
GVarInt gvMovieJpegQuality("MovieJpegQuality", 0, 95, "JPEG quality for movies (0..100)");

namespace {

constexpr int kNameSize = 256;
char gShotName[kNameSize] = "";
char gMovieName[kNameSize] = "";
// ShotFileName increments before it tests a name, so -1 makes the search begin at 0000.
int gShotCounter = -1;
AviWriter gMovie;

struct Mask {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
};
Mask gMasks[3];

bool g_requested = false;

// A name from a script or a key press: it must stay inside the game folder.
bool AcceptName(char* dest, const char* name, const char* what) {
  // The terminator must fit too, so 255 characters is the longest name taken. A refused name
  // leaves dest empty; for gShotName that means a later capture falls back to "Shot*".
  if (!name) name = "";
  if (std::strlen(name) >= kNameSize || !IsRelativeDataPath(name)) {
    LogError("ERROR: %s: not a file name inside the game folder: '%.64s'\n", what, name);
    dest[0] = 0;
    return false;
  }
  str_copy_bounded(dest, name, kNameSize);
  return true;
}

// The name is cleared even when closing fails, so later captures become screenshots again instead
// of reopening the movie.
void EndMovie() {
  if (gMovie.IsOpen() && !gMovie.Close()) LogError("ERROR: AVI: could not complete '%s'\n", gMovie.Path().c_str());
  gMovieName[0] = 0;
}

// The screenshot's file name; false when none can be made.
bool ShotFileName(char* out) {
  const char* name = gShotName[0] ? gShotName : "Shot*";
  if (const char* star = std::strchr(name, '*')) {
    const std::string prefix(name, size_t(star - name));
    // The counter moves on before the first test, so a number just used is not tried again. From
    // -1 the first candidate is Shot0000.pcx, and if that exists, Shot0001.pcx. Past 9999 the
    // fixed name below is used until the counter is reset.
    ++gShotCounter;
    while (gShotCounter < 10000) {
      bprintf(out, MAX_RUTA, "%s%04d.pcx", prefix.c_str(), gShotCounter);
      if (arch_access(out, 0) != 0) return true;
      ++gShotCounter;
    }
    str_copy_bounded(out, "ScreenShot.pcx", MAX_RUTA);
    return true;
  }
  char withExtension[MAX_RUTA];
  path_template(withExtension, name, "&U&D&N.pcx");
  // A result of just ".pcx" means the template found no base name, so the fixed name is used
  // instead.
  str_copy_bounded(out, withExtension[0] && std::strcmp(withExtension, ".pcx") != 0 ? withExtension : "ScreenShot.pcx",
                   MAX_RUTA);
  return true;
}

// Besides giving the bytes per pixel, this sets the shared masks that pixel_to_rgb reads, so it
// must succeed before the conversion loop starts.
bool MasksFor(D3DFORMAT format, int& bytes) {
  switch (format) {
  case D3DFMT_R8G8B8: bytes = 3; set_pixel_masks(0xFF0000, 0xFF00, 0xFF); return true;
  case D3DFMT_A8R8G8B8:
  case D3DFMT_X8R8G8B8: bytes = 4; set_pixel_masks(0xFF0000, 0xFF00, 0xFF); return true;
  case D3DFMT_R5G6B5: bytes = 2; set_pixel_masks(0xF800, 0x7E0, 0x1F); return true;
  case D3DFMT_X1R5G5B5:
  case D3DFMT_A1R5G5B5: bytes = 2; set_pixel_masks(0x7C00, 0x3E0, 0x1F); return true;
  default: return false;
  }
}

// One line of the PCX image: the red, then the green, then the blue plane,
// encoded as one sequence of runs.
size_t EncodePcxLine(const uint8_t* rgb, int width, std::vector<uint8_t>& planes, uint8_t* out) {
  // Component p of pixel x moves to planes[p * width + x]. The caller must supply planes with
  // exactly 3 * width bytes, since its size is the length encoded, and room for 6 * width bytes in
  // out.
  for (int p = 0; p < 3; ++p)
    for (int x = 0; x < width; ++x) planes[size_t(p) * width + x] = rgb[size_t(x) * 3 + p];
  const size_t length = planes.size();
  size_t pos = 0, written = 0;
  while (pos < length) {
    const uint8_t value = planes[pos];
    size_t run = 1;
    while (pos + run < length && run < 63 && planes[pos + run] == value) ++run;
    // A byte with its two top bits set marks a run, with the length in the low six bits, hence the
    // limit of 63. Five bytes of 0x20 become 0xC5 0x20 and a lone 0x20 stays as it is, but a lone
    // 0xD0 must be written as 0xC1 0xD0 or it would be read as a run length.
    if (run == 1 && value < 0xC0) {
      out[written++] = value;
    } else {
      out[written++] = uint8_t(0xC0 + run);
      out[written++] = value;
    }
    pos += run;
  }
  // The worst case is two output bytes for each of the 3 * width plane bytes.
  RenderCheck(written <= 6 * size_t(width), "pos2 <= tam_buf_compr");
  return written;
}

} // namespace

void ScreenShot(const char* name) {
  if (!AcceptName(gShotName, name, "ScreenShot")) return;
  SetCaptureRequest(true);
}

void ProcessDVF(const char* name, int command) {
  char movie[kNameSize];
  if (!AcceptName(movie, name, "ProcessDVF")) return;
  // Naming a different movie completes the open one first, since the writer holds one file at a
  // time. The same name keeps the recording going.
  if (gMovie.IsOpen() && gMovie.Path() != movie) EndMovie();
  // The name is stored before the command runs, so commands 2 and 4 clear it again through
  // EndMovie, while the others leave it set for the next capture.
  str_copy_bounded(gMovieName, movie, kNameSize);
  switch (command) {
  case 1: SetCaptureRequest(true); break;
  case 2:
    EndMovie();
    CEngineLog::System("AVI closed.");
    break;
  case 4: EndMovie(); break;
  default: break;
  }
}

bool CaptureRequested() { return g_requested; }

void SetCaptureRequest(bool on) { g_requested = on; }

void CaptureFrame(Direct3DDevice8* device) {
  if (!CaptureRequested()) return;
  Direct3DSurface8* backBuffer = nullptr;
  if (device && SUCCEEDED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
    capture_backbuffer(device, backBuffer);
    backBuffer->Release();
  }
  // The request is used up whether or not the capture succeeded, so a failing one is not retried
  // each frame unless AutoScreenShot is on.
  SetCaptureRequest(gvAutoScreenShot.value != 0);
}

void ResetScreenShotCounter() { gShotCounter = -1; }

void set_pixel_masks(uint32_t red, uint32_t green, uint32_t blue) {
  const uint32_t masks[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    gMasks[i].mask = masks[i];
    // For the mask 0x7E0 this gives shift 5 and 6 bits. An empty mask gets shift 0, and
    // pixel_to_rgb returns 0 for that component.
    gMasks[i].shift = masks[i] ? std::countr_zero(masks[i]) : 0;
    gMasks[i].bits = std::popcount(masks[i]);
  }
}

void pixel_to_rgb(uint32_t pixel, uint8_t rgb[3]) {
  for (int i = 0; i < 3; ++i) {
    const Mask& m = gMasks[i];
    // The component is moved to the top of the byte and its low bits stay zero: a 5-bit 31 becomes
    // 31 << 3 = 248. Masks must have at most 8 bits, or the shift count would be negative.
    rgb[i] = m.mask ? uint8_t(((pixel & m.mask) >> m.shift) << (8 - m.bits)) : 0;
  }
}

bool capture_backbuffer(Direct3DDevice8* device, Direct3DSurface8* backBuffer) {
  D3DSURFACE_DESC desc{};
  if (!backBuffer || FAILED(backBuffer->GetDesc(&desc))) return false;
  Direct3DSurface8* image = nullptr;
  if (FAILED(device->CreateImageSurface(desc.Width, desc.Height, desc.Format, &image))) return false;
  // The copy goes to an image surface, which can be locked for reading. CopyRects with no
  // rectangles copies the whole surface, which needs the matching size and format chosen above.
  bool written = SUCCEEDED(device->CopyRects(backBuffer, nullptr, 0, image, nullptr)) && capturar_pantalla(image);
  image->Release();
  return written;
}

bool capturar_pantalla(Direct3DSurface8* surface) {
  const bool movie = gMovieName[0] != 0;
  char fileName[MAX_RUTA] = "";
  if (!movie && !ShotFileName(fileName)) return false;
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  D3DLOCKED_RECT locked{};
  if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
  int bytes = 0;
  if (!MasksFor(desc.Format, bytes)) {
    CEngineLog::Error("capturar_pantalla(): formato no v\xE1lido: %d", int(desc.Format));
    surface->UnlockRect();
    return false;
  }
  const int width = int(desc.Width), height = int(desc.Height);
  std::vector<uint8_t> pixels(size_t(width) * height * 3);
  const bool doubled = gRenderSettings.gamma2x;
  for (int line = 0; line < height; ++line) {
    const int y = movie ? height - 1 - line : line;
    // Rows are found through Pitch because it may be larger than width * bytes.
    const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch;
    uint8_t* out = &pixels[size_t(line) * width * 3];
    for (int x = 0; x < width; ++x) {
      // Just 2, 3 or 4 bytes are copied in, so the rest must already be zero. The bytes land in
      // the low end of the value, where the masks expect them.
      uint32_t pixel = 0;
      std::memcpy(&pixel, row + size_t(x) * bytes, size_t(bytes));
      uint8_t rgb[3];
      pixel_to_rgb(pixel, rgb);
      if (doubled)
        for (uint8_t& c : rgb) c = uint8_t(std::min(255, c * 2));
      if (movie) std::swap(rgb[0], rgb[2]);
      std::memcpy(out + x * 3, rgb, 3);
    }
  }
  surface->UnlockRect();
  if (movie) {
    if (avi_write_frame(gMovieName, width, height, pixels.data(), int(pixels.size()))) return true;
    // A refused frame ends the recording and forgets its name, so the next capture makes a
    // screenshot.
    EndMovie();
    return false;
  }
  AtomicFileWriter file(fileName, "w+b");
  // Commit is reached after all lines have been written; a failed write skips it.
  if (!file.File() || pcx_write(file.File(), pixels.data(), width, height) != 0 || !file.Commit()) {
    LogError("ERROR: ScreenShot: could not write '%s'\n", fileName);
    return false;
  }
  CEngineLog::System("ScreenShot: %s", fileName);
  return true;
}

int pcx_write(FILE* dest, const uint8_t* pixels, int width, int height) {
  RenderCheck(dest && pixels, "dest && mem");
  RenderCheck(width > 0 && height > 0, "lx>0 && ly>0");
  uint8_t header[128] = {};
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  // Stores 16-bit values low byte first. The image limits are inclusive, so a width of 640 is
  // stored as 639, the bytes 0x7F 0x02.
  auto put16 = [&](int at, int value) {
    header[at] = uint8_t(value);
    header[at + 1] = uint8_t(value >> 8);
  };
  put16(8, width - 1);
  put16(10, height - 1);
  header[65] = 3;
  put16(66, width);
  put16(68, 1);
  put16(70, width);
  put16(72, height);
  if (std::fwrite(header, sizeof header, 1, dest) != 1) return -1;
  // Both buffers are reused for each line, and the encoded one has room for a line in which no
  // bytes repeat.
  std::vector<uint8_t> planes(size_t(width) * 3), encoded(size_t(width) * 6);
  for (int y = 0; y < height; ++y) {
    const size_t n = EncodePcxLine(pixels + size_t(y) * width * 3, width, planes, encoded.data());
    if (std::fwrite(encoded.data(), 1, n, dest) != n) return -1;
  }
  return 0;
}

bool avi_write_frame(const char* name, int width, int height, const uint8_t* pixels, int size) {
  if (!name || !*name) {
    if (gMovie.IsOpen() && !gMovie.Close()) LogError("ERROR: AVI: could not complete '%s'\n", gMovie.Path().c_str());
    return true;
  }
  if (!gMovie.IsOpen()) {
    CEngineLog::System("Creating AVI: %s", name);
    // With a width divisible by 4, a row of 3-byte pixels is also a multiple of 4 bytes and needs
    // no padding. 640 gives 1920 bytes, while 638 would give 1914.
    if (width % 4 != 0 || height % 4 != 0) {
      LogError("ERROR: AVI: frames of %dx%d cannot be recorded: width and height must be multiples of 4\n", width,
               height);
      return false;
    }
    if (!gMovie.Open(name, width, height, gvMovieFramerate.value)) {
      LogError("ERROR: AVI: could not create '%s'\n", name);
      return false;
    }
  }
  // The size was fixed when the movie was opened, so a change of resolution during recording is
  // caught here. The writer stays open on this return; capturar_pantalla then closes it with
  // EndMovie.
  if (size != width * height * 3 || size_t(size) != gMovie.FrameBytes() || !gMovie.WriteFrame(pixels, size_t(size))) {
    LogError("ERROR: AVI: frame %d of '%s' (%dx%d) does not fit the recording; the recording ends\n", gMovie.Frames(),
             name, width, height);
    return false;
  }
  return true;
}
