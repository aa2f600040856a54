#pragma once

// The device's resources on OpenGL: textures (with their level surfaces),
// colour and depth surfaces, vertex and index buffers.

#include "platform/device/Device.h"
#include "platform/device/GLHeaders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GLDevice;
class GLTexture;
class GLStreamRing;

// What ties a resource to its device: a reference on the device (while the
// resource has counted references of its own) and its place in the device's
// count of default-pool resources. Held by a base of the resource, it goes
// last, after the resource has freed its GL names.
class GLDeviceLink {
 public:
  // Device-owned surfaces (back buffer, automatic depth buffer) hold nothing.
  GLDeviceLink(GLDevice* device, D3DPOOL pool, bool holdsDevice);
  ~GLDeviceLink();
  GLDeviceLink(const GLDeviceLink&) = delete;
  GLDeviceLink& operator=(const GLDeviceLink&) = delete;
  void Drop();
  void Take();

  GLDevice* const device;

 private:
  const bool links_;
  const bool counted_;
  bool held_ = false;
};

// A resource interface with the link to its device: the device is held while
// the resource has counted references of its own.
template <typename Interface>
class GLLinked : public Interface {
 public:
  GLDevice* Device() const { return link_.device; }

 protected:
  GLLinked(GLDevice* device, D3DPOOL pool, bool holdsDevice) : link_(device, pool, holdsDevice) {}
  void CountedRefsGone() override { link_.Drop(); }
  void CountedRefsBack() override { link_.Take(); }

 private:
  GLDeviceLink link_;
};

// A clear of a whole surface the device has not made yet (mask: GL buffer
// bits, 0 when none is held), with the values it clears to.
struct HeldClear {
  GLbitfield mask = 0;
  D3DCOLOR color = 0;
  float depth = 1.0f;
  GLint stencil = 0;
};

// Where a surface's pixels live.
enum class SurfaceKind {
  Image,         // system memory only (image surfaces)
  TextureLevel,  // a level of a texture (memory copy, unless a render target)
  Color,         // a GL colour texture of the device (back buffer, render target surface)
  DepthStencil,  // a GL renderbuffer
};

class GLSurface : public GLLinked<Direct3DSurface8> {
 public:
  // holdsDevice: false for the device's own surfaces and for texture levels
  // (their texture holds it).
  GLSurface(GLDevice* device, SurfaceKind kind, D3DFORMAT format, UINT width, UINT height, DWORD usage,
            D3DPOOL pool, bool holdsDevice = true);
  ~GLSurface() override;

  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  SurfaceKind kind;
  D3DFORMAT format;
  UINT width, height;
  DWORD usage;
  D3DPOOL pool;
  // GL colour texture (Color kind, or the texture of a render-target level).
  GLuint glTexture = 0;
  GLuint glRenderbuffer = 0;  // DepthStencil kind
  // Owner texture and level (TextureLevel kind); the texture keeps the surface.
  GLTexture* owner = nullptr;
  UINT level = 0;
  // Memory copy of the pixels in the surface's format (Image and TextureLevel
  // kinds; a read-back buffer for GL surfaces while locked).
  std::vector<BYTE> memory;
  bool locked = false;
  bool lockedForWrite = false;
  HeldClear held;

  bool IsRenderable() const { return glTexture != 0; }
  // Reads the GL pixels into `memory` (Color kinds).
  void ReadBack();
  // Sends `memory` to the GL texture (Color kinds).
  void WriteBack();
  // One rectangle of a GL surface read into, or written from, rows of the
  // surface's format; `bgra` is a reused buffer of at least w * h * 4 bytes.
  void ReadRect(const RECT& r, BYTE* out, int pitch, BYTE* bgra);
  void WriteRect(const RECT& r, const BYTE* in, int pitch, BYTE* bgra);
};

class GLTexture : public GLLinked<Direct3DTexture8> {
 public:
  GLTexture(GLDevice* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~GLTexture() override;

  DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
  DWORD SetLOD(DWORD lod) override;
  DWORD GetLOD() override { return lod_; }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, Direct3DSurface8** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;

  // Uploads one level's memory copy to the GL texture.
  void UploadLevel(UINT level);

  GLuint glTexture = 0;
  D3DFORMAT format;
  DWORD usage;

 private:
  std::vector<GLSurface*> levels_;
  DWORD lod_ = 0;
};

// Memory copy and GL storage behind vertex and index buffers, with the lock
// rules both share. A static buffer has a GL buffer of its own; a dynamic one
// lives in a region of the device's stream ring: a discarding lock takes a
// fresh region, a no-overwrite lock writes into the current one, and a region
// lost when the ring renewed itself is filled again from the memory copy.
struct GLBufferStorage {
  GLBufferStorage(GLDevice* device, GLStreamRing* ring, UINT length, UINT align);
  ~GLBufferStorage();
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
  HRESULT Unlock();
  // The GL buffer a draw reads and the byte offset of the contents in it.
  GLuint Current(size_t* offset);

  GLDevice* device;
  GLStreamRing* ring;  // dynamic buffers
  GLuint glBuffer = 0; // static buffers
  UINT align;
  size_t regionOffset = 0;
  uint64_t regionGeneration = 0;
  std::vector<BYTE> memory;
  UINT lockOffset = 0, lockSize = 0;
  DWORD lockFlags = 0;
  bool locked = false;

 private:
  void NewRegion();
};

// What vertex and index buffers share: the link to the device and the
// storage their locks go to.
template <typename Interface>
class GLBuffer : public GLLinked<Interface> {
 public:
  GLBuffer(GLDevice* device, D3DPOOL pool, GLStreamRing* ring, UINT length, UINT align)
      : GLLinked<Interface>(device, pool, true), store(device, ring, length, align) {}
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override { return store.Lock(offset, size, data, flags); }
  HRESULT Unlock() override { return store.Unlock(); }

  GLBufferStorage store;
};

class GLVertexBuffer : public GLBuffer<Direct3DVertexBuffer8> {
 public:
  GLVertexBuffer(GLDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

 private:
  DWORD usage_, fvf_;
  D3DPOOL pool_;
};

class GLIndexBuffer : public GLBuffer<Direct3DIndexBuffer8> {
 public:
  GLIndexBuffer(GLDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

  D3DFORMAT format;

 private:
  DWORD usage_;
  D3DPOOL pool_;
};
