// Arbitrary lobby answers through the browser's readings: the server list,
// the announcement, the community link and the feedback reply.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/lobby/LobbyRequests.h"
#include "game/lobby/ServerInformation.h"
#include "game/services/FeedbackReply.h"
#include "game/services/WebLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  std::string error, cleaned;
  if (auto list = game::ReadServerList(body, &error, &cleaned)) {
    for (std::size_t i = 1; i < list->size(); ++i)
      if ((*list)[i - 1].currentPlayers < (*list)[i].currentPlayers) __builtin_trap();
  }
  (void)game::ReadRecentMessage(body);
  if (auto link = game::ReadCommunityLink(body); link && !game::WebLink::IsWebLink(*link)) __builtin_trap();
  if (const auto reply = game::FeedbackReply::Read(true, body); !reply.accepted && reply.reward != 0) __builtin_trap();
  return 0;
}
