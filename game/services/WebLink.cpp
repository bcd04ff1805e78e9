/*
 * Decides by plain text checks whether a string is a web link and hands only those that pass to
 * the world's platform services. The check comes before the platform lookup, so a bad link is
 * refused in a world without services too.
 */
#include "game/services/WebLink.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/PlatformServices.h"

namespace game {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The refused link as it goes into the log: control characters shown as '?',
// at most 200 bytes.
std::string ForLog(std::string_view url) {
  std::string out(url.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

}  // namespace

bool WebLink::IsWebLink(std::string_view url) {
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
  else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
  else return false;
  // A host must follow the scheme.
  if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#' || rest[0] == ':') return false;
  // The bytes are read unsigned, so those from 0x80 up (UTF-8 text) pass; as signed chars they
  // would compare below 0x20 and be refused.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool WebLink::Open(engine::World& world, const std::string& url) {
  if (!IsWebLink(url)) {
    engine::Log::Warning("links: refused to open '" + ForLog(url) + "': only http and https links open");
    return false;
  }
  PlatformServices* platform = world.Get<PlatformServices>();
  if (!platform) {
    engine::Log::NotAvailable(world, "opening links in the browser");
    return false;
  }
  platform->OpenInBrowser(url);
  return true;
}

}  // namespace game
