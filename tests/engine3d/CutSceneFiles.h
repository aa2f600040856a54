#pragma once

// A small cut-scene model written as M3D text: three camera nodes, an
// optional composite node switching between them at frames 0, 100 and 250,
// and a 300-frame animation that slides Camera_01, widens its view and rolls
// it a little.

#include "M3DFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace cutscene {

using m3d::F;

constexpr int kFrames = 300;
constexpr float kFps = 30.0f;
constexpr float kTinyRoll = 0.0001f, kRealRoll = 0.01f;

// A float table of one value per frame, or one run when all are equal.
inline std::string Table(const char* name, const std::vector<float>& v) {
  std::string s = std::string("Animacion: ") + name + "\nTabla: 1\n";
  bool same = true;
  for (float x : v) same &= x == v[0];
  if (same) return s + "-" + std::to_string(v.size()) + " " + F(v[0]) + "\n";
  // Text tables break their lines every 20 values.
  s += std::to_string(v.size());
  for (size_t j = 0; j < v.size(); ++j) {
    s += j % 20 == 19 ? '\n' : ' ';
    s += F(v[j]);
  }
  return s + "\n";
}

inline std::vector<float> PerFrame(float (*f)(int)) {
  std::vector<float> v(kFrames);
  for (int i = 0; i < kFrames; ++i) v[i] = f(i);
  return v;
}

// Camera_01's keys: it slides along x (file axes) at one unit a frame, 300
// units up, widens its view, and looks level with a tiny roll for the first
// half and a real one after. The rotation is -90 degrees about the file's x
// (a camera looks along its own -z, so it then looks along the file's -y)
// followed by the roll about the file's y, as an axis and an angle.
inline float SlideX(int f) { return static_cast<float>(f); }
inline float Fov(int f) { return 0.5f + 0.001f * f; }
inline float Roll(int f) { return f < kFrames / 2 ? kTinyRoll : kRealRoll; }
struct AxisAngle4 {
  float x, y, z, a;
};
inline AxisAngle4 LevelWithRoll(float roll) {
  const double h = -kPi / 4, r = roll / 2.0;
  // (cos h, sin h, 0, 0) * (cos r, 0, sin r, 0)
  const double w = std::cos(h) * std::cos(r), x = std::sin(h) * std::cos(r), y = std::cos(h) * std::sin(r),
               z = std::sin(h) * std::sin(r);
  const double s = std::sqrt(x * x + y * y + z * z);
  return {float(x / s), float(y / s), float(z / s), float(2 * std::acos(w))};
}

// The keys of one node: position (file axes) and rotation per frame, no
// stretch, always visible; a camera's keys slide and roll, and carry a
// field-of-view table when the node is keyed as a camera.
inline std::string NodeKeys(const char* name, const char* parent, bool camera, bool keyedAsCamera) {
  const std::vector<float> zero(kFrames, 0), one(kFrames, 1);
  std::vector<float> px = zero, pz = zero, qx = zero, qy = zero, qz = one, qa = zero;
  if (camera) {
    px = PerFrame(SlideX);
    pz.assign(kFrames, 300);
    for (int i = 0; i < kFrames; ++i) {
      const AxisAngle4 q = LevelWithRoll(Roll(i));
      qx[i] = q.x, qy[i] = q.y, qz[i] = q.z, qa[i] = q.a;
    }
  }
  std::string s = std::string("Objeto: \"") + name + "\"\nPadre: \"" + parent +
                  "\"\nExportado: si\nGrupo: no\nSeleccionado: no\nOculto: no\nHeredarVisible: si\nCastShadows: si\n"
                  "RcvShadows: si\nRenderable: si\nBoxMode: no\nUserPropBufferLines: 0\nTipo: " +
                  (keyedAsCamera ? "Camara" : "Dummy") + "\n";
  for (int set = 0; set < 2; ++set) {
    s += Table("PosX", px) + Table("PosY", zero) + Table("PosZ", pz) + Table("Sgn", one);
    s += Table("QRotX", qx) + Table("QRotY", qy) + Table("QRotZ", qz) + Table("QRotA", qa);
    s += Table("URotX", zero) + Table("URotY", zero) + Table("URotZ", one) + Table("URotA", zero);
    s += Table("EscX", one) + Table("EscY", one) + Table("EscZ", one);
  }
  s += Table("NodoVis", one);
  if (keyedAsCamera) s += Table("FOV", PerFrame(Fov));
  return s + "DefMalla: no\n";
}

// Without `fovTrack` Camera_01 is keyed as a plain node: no field of view.
inline std::string AnimFile(bool fovTrack = true) {
  std::string s = "[M3D,TXT,ETIQ:si]\nFormato: M3D\nVersion: 14\nGenerado: test\nFecha: today\nHora: now\n"
                  "Escena: test.max\nEstatica: no\nAnimacion: si\nPrimer_frame: 0\nUltimo_frame: " +
                  std::to_string(kFrames - 1) + "\nFrames_por_segundo: 30\nNum_objetos: 2\n";
  for (int twice = 0; twice < 2; ++twice) {
    for (const char* t : {"LuzR", "LuzG", "LuzB"}) s += Table(t, std::vector<float>(kFrames, 0));
    if (!twice) s += "MapaEntorno: no\n";
  }
  return s + "Materiales: 0\n" + NodeKeys("DC_Root", "_raiz_escena", false, false) +
         NodeKeys("Camera_01", "DC_Root", true, fovTrack) +
         "Fin\n";
}

inline std::string CameraNode(const char* name, const char* pos) {
  return m3d::Node({.name = name, .type = "Camara", .pos = pos, .rot = "1 0 0 -1.5707964",
               .object = "TieneObjetivo: no\nFOV: 0.8\nInfoRecorte: no\nRangoCerca: 1\nRangoLejos: 2\nDistObjetivo: 3\n"});
}

// A cut-scene model: a root, three cameras and a composite node with segments from
// frames 0, 100 and 250, plus its 300-frame animation moving Camera_01.
inline std::string CutSceneFile(bool composite) {
  m3d::FileSpec f;
  f.materials.push_back(m3d::Material({}, 0));
  f.nodes = {m3d::Node({.name = "DC_Root", .userProps = {"[MakeRootNode]", "Enable = 1"}}),
             CameraNode("Camera_01", "0 0 300"), CameraNode("Camera_02", "500 0 300"), CameraNode("Camera_03", "900 0 300")};
  if (composite)
    f.nodes.push_back(m3d::Node({.name = "D_Cam-Composite",
                            .userProps = {"[Cam-Composite]", "01_StartFrame = 0", "01_Camera = Camera_01",
                                          "02_StartFrame = 100", "02_Camera = Camera_02", "03_StartFrame = 250",
                                          "03_Camera = Camera_0?"}}));
  return m3d::File(f);
}

}  // namespace cutscene
