#pragma once

// A linked GL program of the device with the locations of its uniforms and
// what of the device state it was last sent.

#include "platform/device/GLHeaders.h"

#include <cstdint>

// Groups of uniforms that change together; the device stamps each group
// with a serial when its state changes.
enum UniformGroup {
  kUniformTransform,
  kUniformTarget,
  kUniformTextureMatrices,
  kUniformMaterial,
  kUniformAmbient,
  kUniformLights,
  kUniformFog,
  kUniformAlphaTest,
  kUniformTextureFactor,
  kUniformPixelShaderConstants,
  kUniformBumpMatrices,
  kUniformGroupCount
};

struct GLProgram {
  GLuint id = 0;           // 0: the program failed to build
  uint64_t sentAll = 0;    // device serial when every group was last checked
  uint64_t sent[kUniformGroupCount] = {};
  unsigned sampledStages = 0;  // bit per stage whose texture the program samples
  GLint wvp, worldView, normalMat, targetSize, texMat, matDiffuse, matAmbient, matSpecular, matEmissive, matPower;
  GLint ambient, lightCount, lightDiffuse, lightSpecular, lightAmbient, lightPos, lightDir, lightAtten, lightSpot;
  GLint fogColor, fogParams, fogMode, alphaRef, alphaFunc, textureFactor, psConst, bumpEnvMat;
};
