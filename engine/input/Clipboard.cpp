/*
 * Hands text to SDL's clipboard, passing SDL's message to a non-null error on failure.
 */
#include "engine/input/Clipboard.h"

#include <SDL.h>

namespace engine::input {

bool Clipboard::Copy(const std::string& text, std::string* error) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  if (error) *error = SDL_GetError();
  return false;
}

}  // namespace engine::input
