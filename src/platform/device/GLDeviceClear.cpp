// Clears. A clear of a whole surface is held back until the surface is next
// drawn into, read, sampled, partly cleared or shown, and made then: a target
// cleared and left unused costs nothing (no framebuffer switch, no pass of
// the rasteriser over it), and one cleared twice is cleared once. Whatever
// uses the surface sees exactly what the clear would have left.

#include "platform/device/GLDevice.h"
#include "platform/device/GLResources.h"
#include "platform/device/SurfaceFormats.h"

#include <algorithm>

namespace {

// Depth and stencil live in one surface, so this mask picks out the part of a clear that concerns
// depthStencil_; the colour bit concerns renderTarget_.
constexpr GLbitfield kDepthBits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

bool AtLeastAsLarge(const GLSurface* a, const GLSurface* b) { return a->width >= b->width && a->height >= b->height; }

} // namespace

// Clears are cut to the viewport, so the viewport must span the surface before the rectangles are
// looked at. After that one rectangle has to span it alone: two halves of 320 x 480 that together
// fill a 640 x 480 surface return false, and Clear then makes them at once.
bool GLDevice::ClearCoversWhole(const GLSurface* surface, DWORD count, const RECT* rects) const {
  const auto covers = [&](int left, int top, int right, int bottom) {
    return left <= 0 && top <= 0 && right >= int(surface->width) && bottom >= int(surface->height);
  };
  if (!covers(int(viewport_.X), int(viewport_.Y), int(viewport_.X + viewport_.Width),
              int(viewport_.Y + viewport_.Height)))
    return false;
  if (count == 0 || !rects) return true;
  for (DWORD i = 0; i < count; ++i)
    if (covers(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom)) return true;
  return false;
}

// glClear obeys the write masks, so a draw that had switched off depth or colour writes would
// otherwise make the clear skip those planes.
void GLDevice::SetClearValues(D3DCOLOR color, float z, GLint stencil) {
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  float c[4];
  ColorToFloats(color, c);
  glClearColor(c[0], c[1], c[2], c[3]);
  glClearDepth(z);
  glClearStencil(stencil);
  dirty_ |= kDirtyRaster | kDirtyViewport;  // write masks and scissor are sent again at the next draw
}

HRESULT GLDevice::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  if (lost_ != Lost::No) return D3DERR_DEVICELOST;
  const UINT stencilBits = depthStencil_ ? StencilBitsOf(depthStencil_->format) : 0;
  if ((flags & D3DCLEAR_STENCIL) && !stencilBits) return D3DERR_INVALIDCALL;
  if ((flags & D3DCLEAR_ZBUFFER) && !depthStencil_) return D3DERR_INVALIDCALL;
  // The value is cut to the bits the format has: with 8 stencil bits the mask is 255, so 0x1FF
  // becomes 0xFF. Without stencil bits the mask and the value are 0.
  const GLint stencilValue = GLint(stencil & ((1u << stencilBits) - 1));
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if (flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
  if (flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
  // A framebuffer's attachments are cleared where they overlap: the colour
  // clear reaches all of the target only if the depth buffer is as large.
  if ((mask & GL_COLOR_BUFFER_BIT) && ClearCoversWhole(renderTarget_, count, rects) &&
      (!depthStencil_ || AtLeastAsLarge(depthStencil_, renderTarget_))) {
    HoldClear(renderTarget_, GL_COLOR_BUFFER_BIT, color, z, stencilValue);
    mask &= ~GL_COLOR_BUFFER_BIT;
  }
  // Depth bits in the mask imply a depthStencil_, since the checks above have returned otherwise.
  if ((mask & kDepthBits) && ClearCoversWhole(depthStencil_, count, rects)) {
    HoldClear(depthStencil_, mask & kDepthBits, color, z, stencilValue);
    mask &= ~kDepthBits;
  }
  if (!mask) return D3D_OK;
  Activate();
  BindTargets((mask & kDepthBits) != 0);
  // Older held clears go in first, or they would later wipe out the partial clear made here. This
  // must come before SetClearValues and the scissor enable, because MakeHeldClear sets its own
  // clear values and switches the scissor off.
  MakeTargetHeldClears(mask & GL_COLOR_BUFFER_BIT, mask & kDepthBits);
  SetClearValues(color, z, stencilValue);
  glEnable(GL_SCISSOR_TEST);
  // Cuts a rectangle to the viewport and skips it if nothing remains. With a viewport of 0..640, a
  // rectangle from 600 to 700 clears 600 to 640.
  auto clearRect = [&](int left, int top, int right, int bottom) {
    left = std::max<int>(left, viewport_.X);
    top = std::max<int>(top, viewport_.Y);
    right = std::min<int>(right, viewport_.X + viewport_.Width);
    bottom = std::min<int>(bottom, viewport_.Y + viewport_.Height);
    if (right <= left || bottom <= top) return;
    glScissor(left, TargetRow(top, bottom - top), right - left, bottom - top);
    glClear(mask);
  };
  MarkTargetsWritten(mask & GL_COLOR_BUFFER_BIT, mask & kDepthBits);
  if (count == 0 || !rects) {
    clearRect(viewport_.X, viewport_.Y, viewport_.X + viewport_.Width, viewport_.Y + viewport_.Height);
  } else {
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
  }
  return D3D_OK;
}

// Records the clear on the surface without touching GL. A surface is in heldClears_ exactly once
// while its held mask is non-zero, which is why it is added only when the mask was empty.
void GLDevice::HoldClear(GLSurface* surface, GLbitfield mask, D3DCOLOR color, float z, GLint stencil) {
  HeldClear& held = surface->held;
  if (!held.mask) heldClears_.push_back(surface);
  // A later clear replaces what it covers of an earlier one.
  held.mask |= mask;
  if (mask & GL_COLOR_BUFFER_BIT) held.color = color;
  if (mask & GL_DEPTH_BUFFER_BIT) held.depth = z;
  if (mask & GL_STENCIL_BUFFER_BIT) held.stencil = stencil;
  // Whatever the device's own buffers hold now is not worth moving.
  if (surface == backBuffer_) colorLive_ = false;
  // Depth contents are given up only when every plane of the surface is about to be overwritten. A
  // held depth clear on a format with stencil leaves the stencil values still needed.
  if (surface == autoDepth_ && (held.mask & GL_DEPTH_BUFFER_BIT) &&
      ((held.mask & GL_STENCIL_BUFFER_BIT) || StencilBitsOf(surface->format) == 0))
    depthLive_ = false;
}

void GLDevice::ForgetHeldClear(GLSurface* surface) {
  surface->held.mask = 0;
  heldClears_.erase(std::remove(heldClears_.begin(), heldClears_.end(), surface), heldClears_.end());
}

// Tells whether a glClear on the framebuffer bound now would reach the whole surface. GL clears
// only where attachments overlap, so with a 640 x 480 target and a 1024 x 768 depth buffer the
// colour clear is complete but the depth clear is not.
bool GLDevice::BoundFramebufferCovers(const GLSurface* surface) const {
  if (windowBound_) return surface == backBuffer_ ? colorInWindow_ : surface == autoDepth_ && depthInWindow_;
  if (surface == renderTarget_) return !depthStencil_ || AtLeastAsLarge(depthStencil_, surface);
  return surface == depthStencil_ && AtLeastAsLarge(renderTarget_, surface);
}

// Carries out a held clear over the full surface. Pass targetsBound as true only when the current
// targets are bound; then the framebuffer switch is saved if the bound one covers the surface.
void GLDevice::MakeHeldClear(GLSurface* surface, bool targetsBound) {
  // This must be a copy, because ForgetHeldClear zeroes the mask in the surface.
  const HeldClear held = surface->held;
  ForgetHeldClear(surface);
  const bool inBound = targetsBound && BoundFramebufferCovers(surface);
  if (!inBound) BindSurfaceAlone(surface, held.mask & GL_COLOR_BUFFER_BIT);
  SetClearValues(held.color, held.depth, held.stencil);
  glDisable(GL_SCISSOR_TEST);
  glClear(held.mask);
  if (!inBound) RestoreFramebuffer();
  if (surface == backBuffer_) colorLive_ = true;
  if (surface == autoDepth_) depthLive_ = true;
}

void GLDevice::BindSurfaceAlone(GLSurface* surface, bool color) {
  if (color ? surface == backBuffer_ && colorInWindow_ : surface == autoDepth_ && depthInWindow_) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  if (color) {
    ReadFramebufferFor(surface->glTexture);
    return;
  }
  // The draw and read buffers are set to none once, as that setting belongs to the framebuffer
  // object, which has no colour attachment.
  if (!depthFbo_) {
    glGenFramebuffers(1, &depthFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFbo_);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, depthFbo_);
  const bool stencil = StencilBitsOf(surface->format) > 0;
  // Both attachment points are emptied first. A depth-only surface fills just the depth point, and
  // the stencil of the surface attached before it would otherwise stay.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                            GL_RENDERBUFFER, surface->glRenderbuffer);
}

void GLDevice::MakeTargetHeldClears(bool color, bool depth) {
  if (color && renderTarget_->held.mask) MakeHeldClear(renderTarget_, true);
  if (depth && depthStencil_ && depthStencil_->held.mask) MakeHeldClear(depthStencil_, true);
}

// Matches by GL texture name, so a held clear on a surface is made when a stage has the texture
// sharing its name set. The index stays put after a clear, since the next entry moves into the
// freed place.
void GLDevice::MakeSampledHeldClears() {
  for (size_t i = 0; i < heldClears_.size();) {
    GLSurface* surface = heldClears_[i];
    const bool sampled = surface->glTexture && std::any_of(std::begin(textures_), std::end(textures_), [&](auto* t) {
                           return t && static_cast<GLTexture*>(t)->glTexture == surface->glTexture;
                         });
    if (sampled)
      MakeHeldClear(surface, false);  // leaves the list
    else
      ++i;
  }
}

void GLDevice::MakeHeldClearBeforeUse(GLSurface* surface) {
  if (surface->held.mask) MakeHeldClear(surface, false);
}
