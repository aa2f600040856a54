/*
 * Declares one function for each way of drawing a material, all with the same signature, so a
 * table can hold them and a caller can pick one by index. A mode sets up the device on begin,
 * refreshes what changes on update and puts the device back on end. The flags are bits and are
 * tested by mask, so one call may carry several of them. Because end may arrive with a null
 * material, a mode must read the material just in the parts that begin or update runs.
 */
#pragma once

// A forward declaration is enough here, since the functions take the material by pointer.
class CMaterial;

// The mode functions of the two shader-mode tables (flags: 1 begin, 4 update,
// 2 end; end may come without a material).
void ShaderDiffuse(CMaterial* m, unsigned flags);
void ShaderDiffuseLightmap(CMaterial* m, unsigned flags);
void ShaderEnvmap(CMaterial* m, unsigned flags);
void ShaderEnvmapLightmap(CMaterial* m, unsigned flags);
void ShaderMaskEnvmap(CMaterial* m, unsigned flags);
void ShaderMaskEnvmapLightmap(CMaterial* m, unsigned flags);
void ShaderMaskEnvBump(CMaterial* m, unsigned flags);
void ShaderMaskEnvBumpLightmap(CMaterial* m, unsigned flags);
void ShaderGlowmap(CMaterial* m, unsigned flags);
void ShaderGlowmapLightmap(CMaterial* m, unsigned flags);
void ShaderGlowmapMaskEnvmap(CMaterial* m, unsigned flags);
void ShaderGlowmapMaskEnvmapLightmap(CMaterial* m, unsigned flags);
void ShaderGlowmapMaskEnvBump(CMaterial* m, unsigned flags);
void ShaderClouds(CMaterial* m, unsigned flags);
void ShaderHologram(CMaterial* m, unsigned flags);
void ShaderGlowFlickLightmap(CMaterial* m, unsigned flags);
void ShaderElectric(CMaterial* m, unsigned flags);
void ShaderFire(CMaterial* m, unsigned flags);
void ShaderGlass(CMaterial* m, unsigned flags);
void ShaderWaves(CMaterial* m, unsigned flags);
void ShaderScroll(CMaterial* m, unsigned flags);
void ShaderScrollLightmap(CMaterial* m, unsigned flags);
void ShaderNoise(CMaterial* m, unsigned flags);
void ShaderBloomFilter(CMaterial* m, unsigned flags);
void ShaderBloomBlur(CMaterial* m, unsigned flags);
void ShaderBloomTarget(CMaterial* m, unsigned flags);
void ShaderMotionBlurAdd(CMaterial* m, unsigned flags);
void ShaderMotionBlurTarget(CMaterial* m, unsigned flags);
void ShaderBlurTarget(CMaterial* m, unsigned flags);
void ShaderDUDVFilter(CMaterial* m, unsigned flags);
void ShaderDUDVTarget(CMaterial* m, unsigned flags);
void ShaderRadialBlurTarget(CMaterial* m, unsigned flags);
