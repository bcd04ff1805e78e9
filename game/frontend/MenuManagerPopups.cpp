// The menu's community, announcement and feedback popups, made from
// content/ui/menu/<name>.json under the interface root.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/MenuPopups.h"
#include "game/frontend/UiTextLabel.h"
#include "game/lobby/LobbyClient.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/services/LobbyMessages.h"
#include "game/popups/FeedbackPopup.h"
#include "game/popups/MessagesPopup.h"
#include "game/popups/SafeArea.h"
#include "game/popups/SocialMediaPopup.h"

namespace game {

namespace {

// The popup of the content file with its component; the file's "countdown"
// and "dontDestroy" set the popup's. `skip` names the texts the code writes.
template <class T>
T* MakePopup(engine::World& world, const std::string& contentDir, const std::string& name,
             const std::vector<std::string>& skip) {
  // A missing document and a failed build both end as a null object, so once the check below
  // passes, doc is known to be set and can be read for the countdown values.
  const nlohmann::json* doc = MenuPopups::Document(contentDir, name);
  engine::GameObject* object = doc ? MenuPopups::Make(world, *doc, nullptr) : nullptr;
  if (!object) return nullptr;
  // Translates the popup before the caller writes its own texts. Names in `skip` are left alone
  // here because the caller fills them afterwards from live data.
  TranslateScreen(*object, skip, {});
  if (engine::Transform* area = object->transform().Find("Safe Area")) area->gameObject().AddComponent<SafeArea>();
  T& popup = object->AddComponent<T>();
  popup.countdown = doc->value("countdown", 10.0f);
  // Without an explicit "dontDestroy", the presence of "countdown" decides: a file with only
  // "countdown": 4 gives 4 and false, while a file with neither key gives 10 and true. A
  // "dontDestroy" in the file overrides both.
  popup.dontDestroy = doc->value("dontDestroy", !doc->contains("countdown"));
  return &popup;
}

}  // namespace

void MenuManager::JoinDiscord() { SocialMediaPopup::OpenCommunityLink(world()); }

void MenuManager::ShowSocialMedia() {
  // The visit is stored and the dot hidden before the popup is made, so both hold even when
  // MakePopup returns null.
  if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) prefs->SetInt("checkedOutSocialMedia", 1);
  if (communityButtonDot) communityButtonDot->SetActive(false);
  if (auto* popup = MakePopup<SocialMediaPopup>(world(), contentDir, "social-media-popup", {"Email Text"}))
    if (engine::Transform* t = popup->gameObject().transform().Find("Email Text"))
      if (auto* text = t->gameObject().GetComponent<engine::ui::Text>())
        text->SetText(SocialMediaPopup::SupportEmail(world()));
}

void MenuManager::ShowRecentMessage() {
  const LobbyMessages* lobby = world().Get<LobbyMessages>();
  if (!lobby) {
    engine::Log::NotAvailable(world(), "the lobby's announcement");
    return;
  }
  const std::string message = lobby->RecentMessage();
  // An empty announcement leaves both the stored text and the dot as they were.
  if (message.empty()) return;
  // Stores the whole text, not a flag, because UpdateMailDot compares it with the next
  // announcement: the same text keeps the dot off, a changed one lights it again.
  if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) prefs->SetString("lastReadMessage", message);
  if (auto* popup = MakePopup<MessagesPopup>(world(), contentDir, "messages-popup", {"Message"}))
    popup->Show(message);
  if (mailButtonDot) mailButtonDot->SetActive(false);
}

void MenuManager::RequestLobbyMessages() {
  LobbyClient* lobby = world().Get<LobbyClient>();
  if (!lobby) {
    engine::Log::NotAvailable(world(), "the lobby's announcement and community link");
    return;
  }
  // The two requests are independent: the announcement waits a frame inside its routine, while the
  // link is asked for at once and with no callback.
  StartRoutine(GetRecentMessage());
  lobby->GetCommunityLink(nullptr);
}

engine::Routine MenuManager::GetRecentMessage() {
  co_await engine::NextFrame{};
  // Looked up again rather than passed in, since the client may have been unregistered during the
  // frame the routine waited.
  LobbyClient* lobby = world().Get<LobbyClient>();
  if (!lobby) co_return;
  const MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  // The reply can arrive after this menu is gone. The handle then yields null and the reply is
  // dropped, which a captured `this` could not detect.
  engine::Handle<MenuManager> self(this);
  lobby->GetRecentMessage(prefs ? prefs->GetString("language") : std::string(), [self](const std::string& message) {
    if (MenuManager* m = self.get()) m->UpdateMailDot(message);
  });
}

void MenuManager::UpdateMailDot(const std::string& announcement) {
  if (!mailButtonDot) return;
  const MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  // Without a preferences store nothing can count as read, so any announcement that is not empty
  // lights the dot.
  mailButtonDot->SetActive(!announcement.empty() && (!prefs || prefs->GetString("lastReadMessage") != announcement));
}

void MenuManager::SpawnFeedbackButton() {
  MakePopup<FeedbackPopup>(world(), contentDir, "feedback-popup", {});
}

}  // namespace game
