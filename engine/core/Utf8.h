#pragma once
// Whether text from outside (files, tables) is well-formed UTF-8: no stray
// continuation bytes, no truncated sequences, no overlong forms, no
// surrogates and nothing past U+10FFFF.
#include <string_view>

namespace engine {

bool IsValidUtf8(std::string_view text);

}  // namespace engine
