/*
 * Resolves the community link and the support address and hands them to the browser or the
 * clipboard. The static functions need only a world, so other code can use the same lookup without
 * an open popup. The buttons' listeners go through a handle and do nothing once the popup is gone.
 */
#include "game/popups/SocialMediaPopup.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/services/LobbyMessages.h"
#include "game/services/PlatformServices.h"
#include "game/services/WebLink.h"

namespace game {

namespace {

// A world without Settings is answered by a default-constructed one, so callers need no null
// check.
std::string Setting(const engine::World& world, const char* key) {
  if (const auto* s = world.Get<engine::Settings>()) return s->GetString(key);
  return engine::Settings().GetString(key);
}

}  // namespace

void SocialMediaPopup::OnCreate() {
  Popup::OnCreate();
  engine::Handle<SocialMediaPopup> self(this);
  if (engine::ui::Button* b = ChildButton("Join Button"))
    b->onClick.AddListener([self] {
      if (SocialMediaPopup* p = self.get()) p->JoinDiscord();
    });
  if (engine::ui::Button* b = ChildButton("Copy Button"))
    b->onClick.AddListener([self] {
      if (SocialMediaPopup* p = self.get()) p->CopyEmail();
    });
}

// An empty link from the lobby counts as none, so the setting is used both without a lobby and
// before it has sent a link.
std::string SocialMediaPopup::CommunityLink(const engine::World& world) {
  if (const auto* lobby = world.Get<LobbyMessages>()) {
    std::string link = lobby->CommunityLink();
    if (!link.empty()) return link;
  }
  return Setting(world, "lobby.community_link");
}

std::string SocialMediaPopup::SupportEmail(const engine::World& world) {
  return Setting(world, "lobby.support_email");
}

void SocialMediaPopup::OpenCommunityLink(engine::World& world) { WebLink::Open(world, CommunityLink(world)); }

void SocialMediaPopup::JoinDiscord() { OpenCommunityLink(world()); }

void SocialMediaPopup::CopyEmail() {
  if (auto* platform = world().Get<PlatformServices>()) platform->CopyToClipboard(SupportEmail(world()));
  else engine::Log::NotAvailable(world(), "the clipboard");
}

}  // namespace game
