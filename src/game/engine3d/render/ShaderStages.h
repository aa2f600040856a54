#pragma once
#include "platform/device/D3DTypes.h"

class CMaterial;
class CMapaMat;

// Texture-stage helpers of the shader modes. Their "set" parts run for the
// begin and update flags, their "reset" parts for the end flag.

bool ShaderSets(unsigned flags);  // begin or update
bool ShaderBegins(unsigned flags);
bool ShaderEnds(unsigned flags);

void SetStageOps(DWORD stage, DWORD colorOp, DWORD colorArg1, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg1,
                 DWORD alphaArg2);
void SetStageCoordIndex(DWORD stage, DWORD index);

// The fixed-function chains: lighting L(n), environment E(n), lightmap M(n),
// texture T(0), glow G(n).
void StageLighting(DWORD n);
void StageEnvironment(DWORD n);
void StageLightmap(DWORD n);
void StageTextureOnly();
void StageGlow(DWORD n);
// Stage 0 as a lit texture: MODULATE (or MODULATE4X with quarter colours).
void StageLitTexture(DWORD alphaOp);

// The default state the end of every mode restores: stage 0 modulates texture
// and diffuse; stages 1..last are disabled, unbound, with their own coordinate
// index and no transform; no pixel shader.
void RestoreDefaultStages(DWORD lastStage);

// Binds pixel shader `index` when usable; answers whether it did.
bool BindPixelShader(int index);
void SetShaderConstant(DWORD reg, float r, float g, float b, float a);
// The material's diffuse colour as a constant (bytes over 255).
void SetDiffuseConstant(const CMaterial* m, DWORD reg);

void SetGlowConstant(const CMaterial* m, DWORD reg);
void SetBumpEnvMatrix(DWORD stage, float scale, float angle);
void SetupEnvMapCoords(DWORD stage, const CMaterial* m, unsigned flags, float bias);
void SetupEnvBump(const CMaterial* m, unsigned flags, DWORD envStage, DWORD bumpStage);
void SetTextureTransform(unsigned flags, DWORD stage, float uSpeed, float vSpeed, float scale, float rotationSpeed);
void SetMapTextureTransform(const CMaterial* m, int slot, unsigned flags, DWORD stage, float rotationFactor);
void SetRandomTextureOffset(unsigned flags, DWORD stage, float uRange, float vRange, float scale);
