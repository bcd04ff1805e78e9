#pragma once
// The rich texts the host composes for the boards and the feed: names in
// team colours, server words in white, weapon names in pale yellow, and the
// feed messages of every event. Words are sent as translation markers so
// each client shows them in its own language. Names are passed with their
// own markers already replaced on the host.
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/MathTypes.h"

namespace game {

class FeedText {
 public:
  static std::string DecorateText(std::string_view input, const engine::Vec3& colour);
  static std::string DecorateText(std::string_view input, std::string_view hex);
  // The name in the colour of team.
  static std::string DecorateName(std::string_view name, int team);
  // The same decorations appended to `out`: the pieces of `input` in order,
  // in the colour of team (for texts rebuilt often into one buffer).
  static void AppendName(std::string* out, std::initializer_list<std::string_view> input, int team);
  static void AppendServerText(std::string* out, std::initializer_list<std::string_view> input);
  static std::string DecorateServerText(std::string_view input);
  static std::string DecorateWeaponsText(std::string_view input);

  // One entry of the feed: the message on a translucent black mark.
  static std::string FeedEntry(std::string_view message);
  static void AppendFeedEntry(std::string* out, std::string_view message);

  static std::string JoinedMessage(std::string_view name, int team);
  static std::string LeftMessage(std::string_view name, int team);
  static std::string ChangedTeamsMessage(std::string_view name, int team);
  static std::string DiedMessage(std::string_view name, int team);
  static std::string BlewUpMessage(std::string_view sender, int senderTeam);
  static std::string BlewUpMessage(std::string_view sender, int senderTeam, std::string_view victim,
                                   int victimTeam);
  // weaponKey is "knife" or a gun id.
  static std::string KnockedOutMessage(std::string_view sender, int senderTeam, std::string_view victim,
                                       int victimTeam, std::string_view weaponKey);
  // The kill messages appended to `out`, which a kill reuses.
  static void AppendBlewUpMessage(std::string* out, std::string_view sender, int senderTeam);
  static void AppendBlewUpMessage(std::string* out, std::string_view sender, int senderTeam, std::string_view victim,
                                  int victimTeam);
  static void AppendKnockedOutMessage(std::string* out, std::string_view sender, int senderTeam,
                                      std::string_view victim, int victimTeam, std::string_view weaponKey);
};

}  // namespace game
