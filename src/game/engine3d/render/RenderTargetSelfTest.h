#pragma once

// What the self-tests of the scene target and of the distortion share: a
// test image drawn through the ping-pong, the read-back of the target and its
// comparison with an expected image.

class CMaterial;
class Direct3DSurface8;
class Direct3DTexture8;

// A test image as a managed A8R8G8B8 texture of one level; null (with a
// warning naming the file) when it is missing or cannot be read.
Direct3DTexture8* LoadSelfTestImage(const char* file, const char* what);
// The drawing state the test images are drawn with: all colour channels,
// stage 0 texture times diffuse, point filtering.
void BeginSelfTestState();
// The test's square of the target (at most 256 x 256 from the top-left) in
// a new image surface; null when it cannot be copied.
Direct3DSurface8* ReadBackSelfTest(Direct3DSurface8* target);

// What a comparison looks for: its name in the warnings ("RenderTarget",
// "DuDv"), how many pixels may differ and whether to save the read-back.
struct SelfTestCheck {
  const char* what;
  int maxPixels;
  bool screenshot;
};
// Eight corner pixels must match exactly, and at most maxPixels pixels may
// differ by more than 32 in a channel. Null images fail.
bool CompareSelfTest(Direct3DSurface8* readBack, Direct3DTexture8* expected, const SelfTestCheck& check);
// The default states again after a test, the material `last` set once.
void EndSelfTestState(CMaterial* last);
