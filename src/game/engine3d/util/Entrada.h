#pragma once
#include <cstdint>

struct PlatformWindow;

// The base of the engine's window-message input handler; one exists at a
// time (a second is an engine check). The engine creates its handler when the
// scene is set up, initialises and activates it with the device, releases it
// before resets and deletes it at the end.
class CEntrada {
public:
  CEntrada();
  virtual ~CEntrada();
  CEntrada(const CEntrada&) = delete;
  CEntrada& operator=(const CEntrada&) = delete;

  // Negative on failure.
  virtual int Inicializa(PlatformWindow* window, void* instance, int exclusive) = 0;
  virtual int Libera() = 0;
  virtual int Configura(int option) = 0;
  virtual int Actualiza() = 0;
  // 1 takes the input, 0 lets it go.
  virtual int Activa(int active) = 0;
  virtual int Selecciona(int option) = 0;
  virtual int ProcesaMensaje(PlatformWindow* window, unsigned message, uintptr_t wParam, intptr_t lParam) = 0;

  static bool Exists();
};

// An input handler with nothing of its own to do: window messages reach the
// engine through its window hook.
class NullEntrada : public CEntrada {
public:
  int Inicializa(PlatformWindow*, void*, int) override { return 0; }
  int Libera() override { return 0; }
  int Configura(int) override { return 0; }
  int Actualiza() override { return 0; }
  int Activa(int) override { return 0; }
  int Selecciona(int) override { return 0; }
  int ProcesaMensaje(PlatformWindow*, unsigned, uintptr_t, intptr_t) override { return 0; }
};
