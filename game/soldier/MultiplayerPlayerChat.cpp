// Chat between players: the owner sends what it typed, the host cleans,
// paces and composes the line and sends it to every client's chat panel.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/localisation/PlayerText.h"
#include "game/localisation/Translator.h"
#include "game/match/text/FeedText.h"
#include "game/presentation/PlayerHud.h"
#include "game/soldier/MultiplayerPlayer.h"

namespace game {

namespace {

// The said text as the host keeps it.
std::string ChatText(std::string_view text) {
  constexpr std::size_t kCharacters = MultiplayerPlayer::kChatCharacters;
  // Far more than a line holds; the cut below is by characters.
  std::string clean = PlayerText::Clean(text, kCharacters * 4);
  // A text never carries translation markers: only the host's own words are translated.
  std::erase(clean, Translator::kMarker);
  size_t characters = 0, end = 0;
  for (; end < clean.size(); ++end) {
    const bool lead = (static_cast<unsigned char>(clean[end]) & 0xC0) != 0x80;
    if (lead && characters++ == kCharacters) break;
  }
  clean.resize(end);
  const auto first = clean.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  clean.erase(0, first);
  return clean;
}

}  // namespace

std::string MultiplayerPlayer::ComposeChatLine(const std::string& name, std::int32_t team, std::string_view text) {
  const std::string said = ChatText(text);
  return said.empty() ? std::string() : FeedText::DecorateName(name, team) + ": " + said;
}

void MultiplayerPlayer::ServerChat(std::string text) {
  const double now = world().time().time;
  if (lastChatTime_ >= 0)
    chatAllowance_ = std::min(kChatBurst, chatAllowance_ + static_cast<float>(now - lastChatTime_) * kChatPerSecond);
  lastChatTime_ = now;
  if (chatAllowance_ < 1) {
    Refuse("chat", "CmdChat", "more than one message a second");
    return;
  }
  const std::string said = ChatText(text);
  if (said.empty()) return;
  chatAllowance_ -= 1;
  engine::Log::Info("chat: " + PlayerText::ForLog(playerName.get() + ": " + said));
  RpcChat(FeedText::DecorateName(playerName.get(), team) + ": " + said);
}

void MultiplayerPlayer::ClientChat(std::string line) {
  PlayerHud* hud = world().Get<PlayerHud>();
  if (!hud) return;
  const Translator* t = Translator::Get(world());
  hud->ShowChat(t ? const_cast<Translator*>(t)->ServerUnpackTranslate(line) : line);
}

}  // namespace game
