/*
 * Declares, without defining, the variables that configure the renderer, so that all code
 * including it works on one shared object for each. Whole numbers, fractions and text have
 * separate GVar types, and the definition of a variable must use the same type as its declaration
 * here.
 */
#pragma once
#include "game/global/GVar.h"

// The renderer's configuration variables.
extern GVarInt gvR_EnvBlend, gvR_EnvMap, gvR_EnvBump, gvR_GlowMap, gvR_PShaders, gvR_PSMask, gvR_PShaderCount;
extern GVarInt gvR_VBIBTriLimit, gvR_EnvMapViewDep, gvR_EnvBumpBias, gvR_Anisotropy, gvR_TexFilter, gvR_MipFilter;
extern GVarInt gvR_UseDefTexture, gvR_UseDefMaterial, gvR_ShowSphereVis, gvR_MaterialLog, gvR_CullMode;
extern GVarInt gvR_DecalZBias, gvR_AlphaFog;
extern GVarFloat gvR_EnvMapScale, gvR_EnvMapOffset, gvR_EnvBumpScale, gvR_MipmapBias;
extern GVarFloat gvR_CloudVel1x, gvR_CloudVel1y, gvR_CloudVel2x, gvR_CloudVel2y, gvR_CloudScale1, gvR_CloudScale2;
extern GVarFloat gvR_CloudR, gvR_CloudG, gvR_CloudB, gvR_CloudA, gvR_CloudEmi;
extern GVarFloat gvR_GlowFlickMod, gvR_GlowFlickTile, gvR_GlowFlickRot, gvR_GlowFlickBump, gvR_GlowFlickBRot;
extern GVarString gvR_LastDevice;
// Fog.
extern GVarInt gvR_FogEnable, gvR_FogColor, gvR_FogAbsDist;
extern GVarFloat gvR_FogDensity;
// Statistics page drawn each frame (0 none).
extern GVarInt gvR_ShowInfo;
