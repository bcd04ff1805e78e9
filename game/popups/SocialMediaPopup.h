#pragma once
// The community popup: "Join Button" opens the community chat link (the
// lobby's when it sent one, else the "lobby.community_link" setting), "Copy
// Button" copies the support e-mail address (the "lobby.support_email"
// setting) to the clipboard.
#include <string>

#include "game/popups/Popup.h"

namespace engine {
class World;
}

namespace game {

class SocialMediaPopup : public Popup {
 public:
  void OnCreate() override;
  void JoinDiscord();
  void CopyEmail();

  // The link and the address as the world's settings and lobby give them.
  static std::string CommunityLink(const engine::World& world);
  static std::string SupportEmail(const engine::World& world);
  // Opens the community link (refused unless it is a web link).
  static void OpenCommunityLink(engine::World& world);
};

}  // namespace game
