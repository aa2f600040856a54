#pragma once

// A linked GL program of the device with the locations of its uniforms.

#include "platform/device/GLHeaders.h"

#include <cstdint>

struct GLProgram {
  GLuint id = 0;
  uint64_t serial = 0;  // device state serial last uploaded
  GLint wvp, worldView, normalMat, targetSize, texMat, matDiffuse, matAmbient, matSpecular, matEmissive, matPower;
  GLint ambient, lightDiffuse, lightSpecular, lightAmbient, lightPos, lightDir, lightAtten, lightSpot;
  GLint fogColor, fogParams, alphaRef, textureFactor, psConst, bumpEnvMat;
};
