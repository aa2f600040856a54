#pragma once

// GLSL programs that stand in for the fixed-function pipeline: one program per
// combination of vertex format, lighting, fog, alpha test and texture-stage
// set-up (or pixel shader), generated on first use.

#include "platform/device/D3DTypes.h"

#include <string>

struct StageKey {
  BYTE colorOp, colorArg0, colorArg1, colorArg2;
  BYTE alphaOp, alphaArg0, alphaArg1, alphaArg2;
  BYTE resultTemp;      // D3DTSS_RESULTARG is D3DTA_TEMP
  BYTE texCoordIndex;   // coordinate set of the vertex
  BYTE texGen;          // 0 pass-through, 1 normal, 2 position, 3 reflection (camera space)
  BYTE transformCount;  // 0 none, else D3DTTFF_COUNTn
  BYTE projected;
  BYTE hasTexture;
  BYTE signedTexture;   // bump-map texture (-1..1)
};

struct PipelineKey {
  DWORD fvf;
  BYTE lighting, specular, localViewer, colorVertex, normalize;
  BYTE diffuseSource, ambientSource, specularSource, emissiveSource;
  BYTE lightCount;
  BYTE lightTypes[kMaxLights];
  BYTE fogMode;           // D3DFOGMODE, 0 none
  BYTE fogFromSpecular;   // pre-transformed vertices with vertex fog carry the factor in specular alpha
  BYTE alphaFunc;         // D3DCMPFUNC, 0 when the alpha test is off
  BYTE flatShading;
  BYTE stageCount;        // stages before the first disabled one
  StageKey stages[kMaxTextureStages];
  DWORD pixelShader;      // 0: the stage cascade above
};

// Key as bytes for hashing (the key is zero-filled before it is set).
inline std::string KeyBytes(const PipelineKey& key) {
  return std::string(reinterpret_cast<const char*>(&key), sizeof key);
}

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
