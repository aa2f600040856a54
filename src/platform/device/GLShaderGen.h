#pragma once

// GLSL programs that stand in for the fixed-function pipeline: one program per
// combination of vertex format, lighting, fog, alpha test and texture-stage
// set-up (or pixel shader), generated on first use.

#include "platform/device/D3DTypes.h"

#include <cstddef>
#include <string>

struct StageKey {
  BYTE colorOp, colorArg0, colorArg1, colorArg2;
  BYTE alphaOp, alphaArg0, alphaArg1, alphaArg2;
  BYTE resultTemp;      // D3DTSS_RESULTARG is D3DTA_TEMP
  BYTE texCoordIndex;   // coordinate set of the vertex
  BYTE texGen;          // 0 pass-through, 1 normal, 2 position, 3 reflection (camera space)
  BYTE transformCount;  // 0 none, else D3DTTFF_COUNTn
  BYTE projected;
};

// What decides a program. Lights, the fog mode and the alpha function are
// uniforms, so that one program serves every light set-up, fog mode and
// alpha function; whether fog and the alpha test are on at all is part of
// the key, so that a draw without them runs none of their code. A stage
// without a texture samples the device's white one.
struct PipelineKey {
  DWORD fvf;
  BYTE lighting, specular, localViewer, colorVertex, normalize;
  BYTE diffuseSource, ambientSource, specularSource, emissiveSource;
  BYTE flatShading;
  BYTE alphaTest, fog;    // D3DRS_ALPHATESTENABLE, D3DRS_FOGENABLE
  BYTE stageCount;        // stages before the first disabled one
  StageKey stages[kMaxTextureStages];
  DWORD pixelShader;      // 0: the stage cascade above; else the device's id of the shader text
};

// Fog modes of the uniform uFogMode.
enum : int { kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3, kFogFromSpecular = 4 };

std::string BuildVertexShader(const PipelineKey& key);
// pixelShaderBody is the GLSL of a pixel shader, or null for the stage cascade.
std::string BuildFragmentShader(const PipelineKey& key, const char* pixelShaderBody);

// Vertex attribute locations.
enum : int {
  kAttribPosition = 0,
  kAttribNormal = 1,
  kAttribDiffuse = 2,
  kAttribSpecular = 3,
  kAttribTexCoord0 = 4,  // 4..11
};

// Hash and equality of keys as bytes (keys are zero-filled before they are set).
struct PipelineKeyHash {
  size_t operator()(const PipelineKey& key) const;
};
struct PipelineKeyEqual {
  bool operator()(const PipelineKey& a, const PipelineKey& b) const;
};
