#pragma once

// Keys of the engine settings file (default "m3d.ini"), with their defaults.
struct MotorSettings {
  bool texPersp = true, tramas = true, filtrado = true, usarTexturas = true, usarEnvMap = true;
  bool usarHWEnvMap = true, usarBumpMap = true, usarGlowMap = true, diffuseMod4x = true;
  bool sharpen = false, errDif = false;
  int textBPP = 16, textOpBPP = 32;
  bool gamma2x = false, sobredib = false, tricolis = false, bufferw = false;
  float limitaFPS = 0.0f, despMipmap = 0.0f;
  bool linearMipmap = false;
  int maxAnisoFlt = 2;
  bool consolaWnd = false, consolaTxt = false, ilumSpec = false;
  int stencil = 0, depth = 16;
  float sombras = 0.35f;
  int objetoIni = 0, objetoFin = 2147483647;
  bool modifVnorm = true, procObjetos = true;
  char nombreLuz[64] = "";
  bool ratonExcl = true, usarDi = true, ratonInvX = false, ratonInvY = false, ratonInvZ = false;
  int sueloCarasCuadr = 80;
};

// The settings of the running engine object, or the defaults without one.
const MotorSettings& EngineFileSettings();
// The engine object gives its settings while it lives (null when it goes).
void SetEngineFileSettings(const MotorSettings* settings);
