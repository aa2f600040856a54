/*
 * Keeps the device's surfaces, textures and buffers as a copy in memory paired with an object in
 * GL. A lock hands out a pointer into the memory copy, and the unlock sends what changed to GL;
 * renderable surfaces are first read back, since GL holds their true contents. Textures own their
 * level surfaces and the one GL texture behind them, while buffers use either a GL buffer of their
 * own or a region of a ring shared by dynamic buffers. GL work needs the device's context active,
 * and the device is told to forget a GL name before that name is deleted.
 */
#include "platform/device/GLResources.h"

#include "platform/device/GLDevice.h"
#include "platform/device/GLStreamRing.h"
#include "platform/device/SurfaceFormats.h"
#include "platform/device/TextureFormats.h"

#include <algorithm>
#include <cstring>

namespace {

// GL form of a colour format: bump maps stay signed, everything else is kept
// as 8-bit BGRA.
bool IsSignedFormat(D3DFORMAT format) { return format == D3DFMT_V8U8; }

// Defines one level anew, with storage and contents; null pixels give storage alone. Formats that
// UploadSpecialLevel takes are finished there, V8U8 goes up as signed pairs, and the rest is
// converted to BGRA.
void UploadTextureLevel(GLuint texture, UINT level, D3DFORMAT format, UINT width, UINT height, const BYTE* pixels,
                        const PALETTEENTRY* palette = nullptr) {
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are sent without padding. A V8U8 row 3 texels wide has 6 bytes, and GL's default
  // alignment of 4 would step 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (UploadSpecialLevel(format, level, width, height, pixels, palette)) return;
  if (IsSignedFormat(format)) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RG8_SNORM, width, height, 0, GL_RG, GL_BYTE, pixels);
    return;
  }
  std::vector<BYTE> bgra;
  if (pixels) {
    bgra.resize(size_t(width) * height * 4);
    ConvertToBGRA8(format, pixels, SurfacePitch(format, width), width, height, bgra.data());
  }
  glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
               pixels ? bgra.data() : nullptr);
}

} // namespace

// ---- the link to the device ---------------------------------------------------

GLDeviceLink::GLDeviceLink(GLDevice* device, D3DPOOL pool, bool holdsDevice)
    : device(device), links_(holdsDevice), counted_(holdsDevice && pool == D3DPOOL_DEFAULT) {
  // Taken before the device is used, and does nothing for an object that does not hold the device,
  // such as a texture's level.
  Take();
  if (counted_) device->CountDefaultResource(1);
  device->Activate();
}

GLDeviceLink::~GLDeviceLink() {
  // Must precede Drop, which may release the last reference to the device.
  if (counted_) device->CountDefaultResource(-1);
  Drop();
}

void GLDeviceLink::Drop() {
  if (!held_) return;
  // Cleared before the release, so another Drop, such as the destructor's, gives nothing back
  // twice.
  held_ = false;
  device->Release();
}

void GLDeviceLink::Take() {
  if (held_ || !links_) return;
  held_ = true;
  device->AddRef();
}

// ---- surfaces ---------------------------------------------------------------

GLSurface::GLSurface(GLDevice* device, SurfaceKind kind, D3DFORMAT format, UINT width, UINT height, DWORD usage,
                     D3DPOOL pool, bool holdsDevice)
    : GLLinked(device, pool, holdsDevice), kind(kind), format(format), width(width), height(height), usage(usage),
      pool(pool) {
  switch (kind) {
    case SurfaceKind::Image:
    case SurfaceKind::TextureLevel:
      memory.assign(SurfaceByteSize(format, width, height), 0);
      break;
    case SurfaceKind::Color:
      glGenTextures(1, &glTexture);
      // Colour surfaces are 8-bit BGRA in GL whatever their own format; ReadBack and WriteBack
      // convert when one is locked.
      UploadTextureLevel(glTexture, 0, D3DFMT_A8R8G8B8, width, height, nullptr);
      // There is only level 0. Without this limit a mipmapping filter would find the texture
      // incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      break;
    case SurfaceKind::DepthStencil: {
      glGenRenderbuffers(1, &glRenderbuffer);
      glBindRenderbuffer(GL_RENDERBUFFER, glRenderbuffer);
      // Depth with 8 stencil bits is the default; the three formats below replace it with storage
      // that has no stencil.
      GLenum internal = GL_DEPTH24_STENCIL8;
      if (format == D3DFMT_D16) internal = GL_DEPTH_COMPONENT16;
      if (format == D3DFMT_D32) internal = GL_DEPTH_COMPONENT32F;
      if (format == D3DFMT_D24X8) internal = GL_DEPTH_COMPONENT24;
      glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
      break;
    }
  }
}

GLSurface::~GLSurface() {
  if (held.mask) Device()->ForgetHeldClear(this);
  // Only a Color surface owns its texture name. A level of a render target borrows the name from
  // its GLTexture, which deletes it.
  if (kind == SurfaceKind::Color && glTexture) {
    Device()->Activate();
    // GL may give a deleted name to a new texture, so no record of the old one may remain in the
    // device.
    Device()->ForgetTexture(glTexture);
    glDeleteTextures(1, &glTexture);
  }
  if (glRenderbuffer) {
    Device()->Activate();
    Device()->ForgetRenderbuffer(glRenderbuffer);
    glDeleteRenderbuffers(1, &glRenderbuffer);
  }
}

HRESULT GLSurface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {format, D3DRTYPE_SURFACE, usage, pool, SurfaceByteSize(format, width, height), D3DMULTISAMPLE_NONE,
           width, height};
  return D3D_OK;
}

void GLSurface::ReadBack() {
  std::vector<BYTE> bgra(size_t(width) * height * 4);
  Device()->ReadColorPixels(this, bgra.data());
  // Renderable surfaces start with no memory copy; the first lock allocates it here.
  memory.resize(SurfaceByteSize(format, width, height));
  ConvertFromBGRA8(format, bgra.data(), width, height, memory.data(), SurfacePitch(format, width));
}

void GLSurface::WriteBack() {
  std::vector<BYTE> bgra(size_t(width) * height * 4);
  ConvertToBGRA8(format, memory.data(), SurfacePitch(format, width), width, height, bgra.data());
  Device()->PrepareColorWrite(this);
  glBindTexture(GL_TEXTURE_2D, glTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
}

// Converts one rectangle without touching the memory copy. The caller lends the scratch space: a
// rectangle of 20 by 10 needs 20 * 10 * 4 = 800 bytes in bgra.
void GLSurface::ReadRect(const RECT& r, BYTE* out, int pitch, BYTE* bgra) {
  const UINT w = UINT(r.right - r.left), h = UINT(r.bottom - r.top);
  Device()->ReadColorRect(this, r, bgra);
  ConvertFromBGRA8(format, bgra, w, h, out, pitch);
}

void GLSurface::WriteRect(const RECT& r, const BYTE* in, int pitch, BYTE* bgra) {
  const UINT w = UINT(r.right - r.left), h = UINT(r.bottom - r.top);
  ConvertToBGRA8(format, in, pitch, w, h, bgra);
  Device()->PrepareColorWrite(this);
  Device()->Activate();
  glBindTexture(GL_TEXTURE_2D, glTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, bgra);
}

HRESULT GLSurface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
  if (!lockedRect || locked || kind == SurfaceKind::DepthStencil) return D3DERR_INVALIDCALL;
  // Right and bottom are exclusive. Empty or reversed rectangles and any that leave the surface
  // are refused, so the offset below stays inside the memory.
  if (rect && (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
               UINT(rect->right) > width || UINT(rect->bottom) > height))
    return D3DERR_INVALIDCALL;
  // The whole surface is read even for a small rectangle or a lock meant for writing, because
  // WriteBack sends all of it; stale memory would overwrite what was drawn.
  if (IsRenderable()) ReadBack();
  locked = true;
  lockedForWrite = !(flags & D3DLOCK_READONLY);
  int pitch = int(SurfacePitch(format, width));
  BYTE* bits = memory.data();
  if (rect) {
    // Compressed formats are stored in blocks of 4 by 4 texels, and the pitch covers a row of
    // blocks. For DXT1 with a pitch of 128, left 8 and top 4 give 1 * 128 + 2 * 8 = 144.
    if (IsCompressedFormat(format))
      bits += (rect->top / 4) * pitch + (rect->left / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
    else
      bits += rect->top * pitch + rect->left * FormatBytesPerPixel(format);
  }
  lockedRect->Pitch = pitch;
  lockedRect->pBits = bits;
  return D3D_OK;
}

HRESULT GLSurface::UnlockRect() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  if (!lockedForWrite) return D3D_OK;
  // A renderable surface goes back to its GL texture, and a texture's level is uploaded by its
  // owner. A plain image has neither and lives only in memory.
  if (IsRenderable())
    WriteBack();
  else if (owner)
    owner->UploadLevel(level);
  return D3D_OK;
}

// ---- textures ---------------------------------------------------------------

namespace {

// Level surfaces live as long as their texture: references go to the texture.
class TextureLevelSurface : public GLSurface {
 public:
  // The last argument keeps the level from holding or counting the device; its texture does both.
  TextureLevelSurface(GLDevice* device, D3DFORMAT format, UINT width, UINT height, DWORD usage, D3DPOOL pool)
      : GLSurface(device, SurfaceKind::TextureLevel, format, width, height, usage, pool, false) {}
  unsigned long AddRef() override { return owner->AddRef(); }
  unsigned long Release() override { return owner->Release(); }
  void AddBindingRef() override { owner->AddBindingRef(); }
  void ReleaseBindingRef() override { owner->ReleaseBindingRef(); }
};

} // namespace

GLTexture::GLTexture(GLDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                     D3DPOOL pool)
    : GLLinked(device, pool, true), format(format), usage(usage) {
  UINT full = 1;
  // Counts the levels down to 1x1. For 256x64 the larger side halves eight times, so full becomes
  // 9; the shorter side stays at 1 once it gets there.
  for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
  if (levels == 0 || levels > full) levels = full;
  glGenTextures(1, &glTexture);
  bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  for (UINT i = 0; i < levels; ++i) {
    UINT w = std::max(1u, width >> i), h = std::max(1u, height >> i);
    auto* surface = new TextureLevelSurface(device, format, w, h, usage, pool);
    surface->owner = this;
    surface->level = i;
    if (renderTarget) {
      surface->glTexture = glTexture;
      // GL holds the contents of a render target, so the zeroed copy is dropped until a lock needs
      // it.
      surface->memory.clear();
    }
    levels_.push_back(surface);
    // Storage only: the zeroed memory copy reaches GL when a level is unlocked.
    UploadTextureLevel(glTexture, i, renderTarget ? D3DFMT_A8R8G8B8 : format, w, h, nullptr, device->CurrentPalette());
  }
  // Tells GL where a shortened chain ends; otherwise it would count the missing levels and treat
  // the texture as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
}

GLTexture::~GLTexture() {
  for (GLSurface* s : levels_) {
    // The name is shared by all levels and is deleted once, below.
    s->glTexture = 0;
    delete s;
  }
  Device()->Activate();
  Device()->ForgetTexture(glTexture);
  glDeleteTextures(1, &glTexture);
}

HRESULT GLTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->GetDesc(desc);
}

HRESULT GLTexture::GetSurfaceLevel(UINT level, Direct3DSurface8** surface) {
  if (!surface || level >= levels_.size()) return D3DERR_INVALIDCALL;
  // This reference goes to the texture, so a level handed out keeps the whole texture alive.
  levels_[level]->AddRef();
  *surface = levels_[level];
  return D3D_OK;
}

HRESULT GLTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT GLTexture::UnlockRect(UINT level) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->UnlockRect();
}

// Sends the whole level, even after a lock of a small rectangle. The palette passed is the one
// current now, not the one set when the texture was made.
void GLTexture::UploadLevel(UINT level) {
  GLSurface* s = levels_[level];
  Device()->Activate();
  UploadTextureLevel(glTexture, level, format, s->width, s->height, s->memory.data(), Device()->CurrentPalette());
}

DWORD GLTexture::SetLOD(DWORD lod) {
  const DWORD previous = lod_;
  // Clamped to the last level: with 4 levels, a request for 9 becomes 3. A texture has at least
  // one level, so the subtraction cannot wrap.
  lod_ = std::min<DWORD>(lod, GetLevelCount() - 1);
  Device()->Activate();
  glBindTexture(GL_TEXTURE_2D, glTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, GLint(lod_));
  return previous;
}

// ---- buffers ----------------------------------------------------------------

GLBufferStorage::GLBufferStorage(GLDevice* device, GLStreamRing* ring, UINT length, UINT align)
    : device(device), ring(ring), align(align), memory(length, 0) {
  // A buffer on the ring has no GL buffer of its own; it draws from regions that NewRegion takes.
  if (ring) return;
  glGenBuffers(1, &glBuffer);
  // The copy target is used because binding an index buffer to its usual target would alter the
  // bound vertex array.
  glBindBuffer(GL_COPY_WRITE_BUFFER, glBuffer);
  glBufferData(GL_COPY_WRITE_BUFFER, length, memory.data(), GL_STATIC_DRAW);
}

GLBufferStorage::~GLBufferStorage() {
  if (!glBuffer) return;
  device->Activate();
  device->ForgetBuffer(glBuffer);
  glDeleteBuffers(1, &glBuffer);
}

HRESULT GLBufferStorage::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
  if (!data || locked || offset > memory.size()) return D3DERR_INVALIDCALL;
  // Size 0 means the rest of the buffer. With 100 bytes and offset 60 that is 40, and an explicit
  // 50 is refused by the next test.
  if (size == 0) size = UINT(memory.size()) - offset;
  if (size > memory.size() - offset) return D3DERR_INVALIDCALL;
  locked = true;
  lockFlags = flags;
  lockOffset = offset;
  // Zero tells Unlock that there is nothing to send.
  lockSize = (flags & D3DLOCK_READONLY) ? 0 : size;
  *data = memory.data() + offset;
  return D3D_OK;
}

// Reserves room for the whole buffer without writing it, so a Fill must follow. The generation is
// read after the reservation, since that is the one the new region belongs to.
void GLBufferStorage::NewRegion() {
  regionOffset = ring->Write(nullptr, memory.size(), align);
  regionGeneration = ring->Generation();
}

HRESULT GLBufferStorage::Unlock() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  if (!lockSize) return D3D_OK;
  device->Activate();
  if (!ring) {
    // Static storage: the driver keeps earlier draws' contents.
    glBindBuffer(GL_COPY_WRITE_BUFFER, glBuffer);
    glBufferSubData(GL_COPY_WRITE_BUFFER, lockOffset, lockSize, memory.data() + lockOffset);
    return D3D_OK;
  }
  // A region from an earlier generation of the ring is no longer this buffer's. Both shortcuts
  // below are then off, and the full contents are sent from memory.
  const bool stale = regionGeneration != ring->Generation();
  if ((lockFlags & D3DLOCK_DISCARD) && !stale) {
    // Earlier draws keep the old region; what was not written is undefined.
    NewRegion();
    ring->Fill(regionOffset + lockOffset, memory.data() + lockOffset, lockSize);
  } else if ((lockFlags & D3DLOCK_NOOVERWRITE) && !stale) {
    // Writes into the region that earlier draws may still read; the flag is the caller's promise
    // to leave their data alone.
    ring->Fill(regionOffset + lockOffset, memory.data() + lockOffset, lockSize);
  } else {
    // A plain lock must not change what earlier draws read: the whole
    // contents go to a fresh region.
    NewRegion();
    ring->Fill(regionOffset, memory.data(), memory.size());
  }
  return D3D_OK;
}

// Gives the buffer to draw from and where the contents begin in it. Ask again for each draw, since
// a lock or a new generation can move the region.
GLuint GLBufferStorage::Current(size_t* offset) {
  if (!ring) {
    *offset = 0;
    return glBuffer;
  }
  if (regionGeneration != ring->Generation()) {
    // The region was lost with its generation, so the contents are restored from the memory copy
    // even though nobody locked the buffer.
    NewRegion();
    ring->Fill(regionOffset, memory.data(), memory.size());
  }
  *offset = regionOffset;
  return ring->Buffer();
}

// Only dynamic buffers use the ring. Their regions are aligned to the vertex size, so a region
// starts at a whole number of vertices; a format without a size falls back to 4.
GLVertexBuffer::GLVertexBuffer(GLDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : GLBuffer(device, pool, (usage & D3DUSAGE_DYNAMIC) ? device->VertexRing() : nullptr, length,
               FvfVertexSize(fvf) ? FvfVertexSize(fvf) : 4),
      usage_(usage), fvf_(fvf), pool_(pool) {}

// An alignment of 4 bytes suits both 16-bit and 32-bit indices.
GLIndexBuffer::GLIndexBuffer(GLDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : GLBuffer(device, pool, (usage & D3DUSAGE_DYNAMIC) ? device->IndexRing() : nullptr, length, 4), format(format),
      usage_(usage), pool_(pool) {}

HRESULT GLVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage_, pool_, UINT(store.memory.size()), fvf_};
  return D3D_OK;
}

HRESULT GLIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {format, D3DRTYPE_INDEXBUFFER, usage_, pool_, UINT(store.memory.size())};
  return D3D_OK;
}
