#pragma once

// The device's resources on OpenGL: textures (with their level surfaces),
// colour and depth surfaces, vertex and index buffers.

#include "platform/device/Device.h"
#include "platform/device/GLHeaders.h"

#include <vector>

class GLDevice;
class GLTexture;

// Where a surface's pixels live.
enum class SurfaceKind {
  Image,         // system memory only (image surfaces)
  TextureLevel,  // a level of a texture (memory copy, unless a render target)
  Color,         // a GL colour texture of the device (back buffer, render target surface)
  DepthStencil,  // a GL renderbuffer
};

class GLSurface : public Direct3DSurface8 {
 public:
  GLSurface(GLDevice* device, SurfaceKind kind, D3DFORMAT format, UINT width, UINT height, DWORD usage,
            D3DPOOL pool);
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

  bool IsRenderable() const { return glTexture != 0; }
  // Reads the GL pixels into `memory` (Color kinds).
  void ReadBack();
  // Sends `memory` to the GL texture (Color kinds).
  void WriteBack();

 private:
  GLDevice* device_;
};

class GLTexture : public Direct3DTexture8 {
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
  GLDevice* device_;
  std::vector<GLSurface*> levels_;
  DWORD lod_ = 0;
};

// Memory copy and GL buffer behind vertex and index buffers, with the lock
// rules both share.
struct GLBufferStorage {
  GLBufferStorage(GLenum target, UINT length);
  ~GLBufferStorage();
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
  HRESULT Unlock();

  GLenum target;
  GLuint glBuffer = 0;
  std::vector<BYTE> memory;
  UINT lockOffset = 0, lockSize = 0;
  bool locked = false, discard = false;
};

class GLVertexBuffer : public Direct3DVertexBuffer8 {
 public:
  GLVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
      : store(GL_ARRAY_BUFFER, length), usage_(usage), fvf_(fvf), pool_(pool) {}
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override { return store.Lock(offset, size, data, flags); }
  HRESULT Unlock() override { return store.Unlock(); }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

  GLBufferStorage store;

 private:
  DWORD usage_, fvf_;
  D3DPOOL pool_;
};

class GLIndexBuffer : public Direct3DIndexBuffer8 {
 public:
  GLIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
      : format(format), store(GL_ELEMENT_ARRAY_BUFFER, length), usage_(usage), pool_(pool) {}
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override { return store.Lock(offset, size, data, flags); }
  HRESULT Unlock() override { return store.Unlock(); }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

  D3DFORMAT format;
  GLBufferStorage store;

 private:
  DWORD usage_;
  D3DPOOL pool_;
};
