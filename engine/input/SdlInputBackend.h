#pragma once
// Feeds SDL2's keyboard, mouse, game controller and finger events into an
// InputSystem, keeps the screen size and safe area current, applies the
// cursor lock and reads the system language. The window owner polls SDL and
// hands every event to HandleEvent (or calls PumpEvents when nobody else does).
#include <SDL.h>

#include "engine/input/InputSystem.h"

namespace engine::input {

class SdlInputBackend {
 public:
  // `window` may be null (no screen): sizes then stay as set in the DeviceInfo.
  SdlInputBackend(InputSystem& input, SDL_Window* window);
  ~SdlInputBackend();
  SdlInputBackend(const SdlInputBackend&) = delete;
  SdlInputBackend& operator=(const SdlInputBackend&) = delete;

  // Returns true when the event was input (consumed).
  bool HandleEvent(const SDL_Event& event);
  // Polls every pending event; returns false once the window was asked to close.
  bool PumpEvents();
  // Called once a frame after the events: applies the cursor lock, refreshes sizes.
  void EndEvents();

  // Converts a key position (scancode) to our key.
  static Key KeyFromScancode(SDL_Scancode code);

 private:
  void RefreshScreen();
  void ReadController();
  float FlipY(float y) const { return static_cast<float>(input_.device().screenHeight) - y; }

  InputSystem& input_;
  SDL_Window* window_;
  SDL_GameController* controller_ = nullptr;
  bool appliedLock_ = false;
  bool subsystemsStarted_ = false;
};

}  // namespace engine::input
