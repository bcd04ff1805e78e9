#pragma once
// Query strings: RFC 3986 percent-encoding (every byte outside the unreserved
// set A-Z a-z 0-9 - . _ ~ becomes %XX) and its inverse.
#include <optional>
#include <string>
#include <string_view>

namespace engine::web {

std::string PercentEncode(std::string_view text);
// The decoded bytes, also turning '+' into a space (form encoding);
// nullopt for a '%' not followed by two hex digits.
std::optional<std::string> PercentDecode(std::string_view text);

}  // namespace engine::web
