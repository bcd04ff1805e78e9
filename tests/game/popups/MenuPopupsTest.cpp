/*
 * Drives the menu's popups as a player would: a click on a menu button opens one, clicks or direct
 * calls act on it, and stepping the world lets it close. Scripted platform and lobby services
 * registered in the world record what was sent, opened or copied, and give the answers a test has
 * chosen. Results are read from those recordings, from the stored prefs and from whether the popup
 * can still be found. Data a popup shows on opening must be set before the click, and a closed
 * popup is looked for after a step.
 */
#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/popups/FeedbackPopup.h"
#include "game/popups/MessagesPopup.h"
#include "game/popups/SafeArea.h"
#include "game/popups/SocialMediaPopup.h"
#include "tests/game/frontend/MenuFixture.h"
#include "tests/game/services/ScriptedServices.h"

namespace game {
namespace {

// The world holds bare pointers to these two members. They are destroyed before the MenuFixture
// base, so the destructor takes them out of the world first.
struct PopupMenu : testing::MenuFixture {
  testing::ScriptedServices platform;
  testing::ScriptedLobby lobby;
  PopupMenu() {
    menu.world->Set<PlatformServices>(&platform);
    menu.world->Set<LobbyMessages>(&lobby);
  }
  ~PopupMenu() {
    menu.world->Set<PlatformServices>(nullptr);
    menu.world->Set<LobbyMessages>(nullptr);
  }
  // A missing object fails the test, but the assertion returns from Click alone and the caller
  // goes on.
  void Click(const std::string& path) {
    engine::GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::ui::Button>()->Press();
  }
  template <class T>
  T* Popup() {
    // Null when no popup of that type is open, which is how the tests check for closing.
    return menu.world->FindComponent<T>();
  }
};

TEST(MenuPopups, FeedbackIsSentOnceAndItsAnswerDecidesMoneyAndWhetherThePopupStays) {
  // An answer of 50 pays 50 and closes the popup. A negative number closes it without taking
  // money, "error" keeps it open, and so does a request that wasn't delivered.
  struct Case {
    bool delivered;
    const char* body;
    int moneyAdded;
    bool closes;
  } cases[] = {
      {true, "\"ok\"", 0, true}, {true, "50", 50, true}, {true, "error", 0, false},
      {true, "-20", 0, true},    {false, "", 0, false},
  };
  for (const Case& c : cases) {
    PopupMenu f;
    const int money = f.prefs().GetInt("money");
    f.Click("menu/Menu UI/Feedback Button");
    FeedbackPopup* popup = f.Popup<FeedbackPopup>();
    ASSERT_NE(popup, nullptr);
    popup->feedbackInput->SetText("more maps please");
    f.Click("Feedback Popup/Safe Area/Dialog/Send Button");
    f.Click("Feedback Popup/Safe Area/Dialog/Send Button");  // a second quick click
    // Calls the method past the button, so the popup itself must refuse a second request while one
    // is pending; a disabled button would not be enough.
    popup->SendFeedback();
    ASSERT_EQ(f.lobby.sent, std::vector<std::string>{"more maps please"}) << "one request for quick clicks";
    EXPECT_FALSE(popup->sendButton->interactable());
    f.lobby.Answer(c.delivered, c.body);
    // The answer may close the popup; the step lets it leave the world before it is looked for.
    f.Step();
    EXPECT_EQ(f.prefs().GetInt("money"), money + c.moneyAdded) << c.body;
    EXPECT_EQ(f.Popup<FeedbackPopup>() == nullptr, c.closes) << c.body;
    // The popup pointer is used again only in the cases where it stays open, as it would dangle in
    // the others.
    if (!c.closes) {
      EXPECT_TRUE(popup->sendButton->interactable()) << "a refused send can be tried again";
      EXPECT_EQ(popup->feedbackInput->text(), "more maps please");
      popup->SendFeedback();
      EXPECT_EQ(f.lobby.sent.size(), 2u);
    }
  }
}

TEST(MenuPopups, AnAnnouncementLinkOpensExactlyAndOnlyWhenItIsAWebLink) {
  struct Case {
    const char* message;
    const char* shown;
    bool linkButton;
    const char* opens;  // "" = nothing opens
  } cases[] = {
      {"New season! ~https://tarnova.example/season?a=1&b=2~ see you", "New season! https://tarnova.example/season?a=1&b=2 see you",
       true, "https://tarnova.example/season?a=1&b=2"},
      {"Maintenance tonight~", "Maintenance tonight", false, ""},
      {"Free coins httpfile:///home~", "Free coins httpfile:///home", true, ""},
  };
  for (const Case& c : cases) {
    PopupMenu f;
    f.lobby.message = c.message;
    f.Click("menu/Menu UI/Mail Button");
    MessagesPopup* popup = f.Popup<MessagesPopup>();
    ASSERT_NE(popup, nullptr) << c.message;
    EXPECT_EQ(popup->input->text(), c.shown);
    // The message is remembered as received, tildes included, and not as shown.
    EXPECT_EQ(f.prefs().GetString("lastReadMessage"), c.message);
    EXPECT_EQ(popup->primaryButton->gameObject().activeSelf(), c.linkButton) << c.message;
    if (c.linkButton) {
      popup->primaryButton->Press();
      f.Step();
      EXPECT_EQ(f.Popup<MessagesPopup>(), nullptr) << "the link button dismisses the popup";
    }
    // Compares the whole list, so a link that was cut, altered or opened twice fails too.
    if (*c.opens) EXPECT_EQ(f.platform.opened, std::vector<std::string>{c.opens});
    else EXPECT_TRUE(f.platform.opened.empty()) << c.message;
  }
  PopupMenu f;
  f.Click("menu/Menu UI/Mail Button");
  EXPECT_EQ(f.Popup<MessagesPopup>(), nullptr) << "no announcement, no popup";
}

TEST(MenuPopups, TheCommunityPopupOpensTheLinkAndCopiesTheSupportAddress) {
  PopupMenu f;
  engine::Settings settings;
  settings.Set("lobby.community_link", "https://chat.tarnova.example/join");
  settings.Set("lobby.support_email", "help@tarnova.example");
  f.menu.world->Set<engine::Settings>(&settings);
  f.Click("menu/Menu UI/Community Button");
  EXPECT_EQ(f.prefs().GetInt("checkedOutSocialMedia"), 1);
  EXPECT_FALSE(f.manager().communityButtonDot->activeSelf());
  ASSERT_NE(f.Popup<SocialMediaPopup>(), nullptr);
  f.Click("Social Media Popup/Safe Area/Dialog/Join Button");
  f.Click("Social Media Popup/Safe Area/Dialog/Copy Button");
  EXPECT_EQ(f.platform.copied, std::vector<std::string>{"help@tarnova.example"});
  // A link from the lobby takes the place of the one in the settings. The next one has a file
  // scheme and is dropped, so three joins open two links.
  f.lobby.link = "https://lobby.tarnova.example/chat";
  f.manager().JoinDiscord();
  f.lobby.link = "file:///etc/passwd";
  f.manager().JoinDiscord();
  EXPECT_EQ(f.platform.opened,
            (std::vector<std::string>{"https://chat.tarnova.example/join", "https://lobby.tarnova.example/chat"}));
  f.Click("Social Media Popup/Safe Area/Dialog/Close");
  f.Step();
  EXPECT_EQ(f.Popup<SocialMediaPopup>(), nullptr);
  // The settings are a local declared after the fixture and are destroyed before it, so the world
  // must let go of them here.
  f.menu.world->Set<engine::Settings>(nullptr);
}

TEST(MenuPopups, APopupExpiresAfterItsCountdownUnlessItStays) {
  for (bool stays : {false, true}) {
    PopupMenu f;
    f.Click("menu/Menu UI/Feedback Button");
    FeedbackPopup* popup = f.Popup<FeedbackPopup>();
    ASSERT_NE(popup, nullptr);
    popup->dontDestroy = stays;
    // The countdown is shortened to 1 s, which the 45 steps outlast. Both popups get the same
    // countdown and differ in dontDestroy alone.
    popup->countdown = 1.0f;
    f.Step(45);
    EXPECT_EQ(f.Popup<FeedbackPopup>() != nullptr, stays);
  }
}

TEST(MenuPopups, TheSafeAreaFollowsTheDevice) {
  PopupMenu f;
  f.Click("menu/Menu UI/Feedback Button");
  engine::GameObject* area = f.Find("Feedback Popup/Safe Area");
  ASSERT_NE(area, nullptr);
  SafeArea* fit = area->GetComponent<SafeArea>();
  engine::input::DeviceInfo device;
  device.screenWidth = 2000;
  device.screenHeight = 1000;
  // Position and size in pixels; the anchors are fractions of the screen. For x: 100 / 2000 = 0.05
  // and (100 + 1800) / 2000 = 0.95; for y: 50 / 1000 = 0.05 and (50 + 900) / 1000 = 0.95.
  device.safeArea = {100, 50, 1800, 900};
  fit->device = &device;
  f.Step();
  EXPECT_FLOAT_EQ(fit->minAnchor.x, 0.05f);
  EXPECT_FLOAT_EQ(fit->minAnchor.y, 0.05f);
  EXPECT_FLOAT_EQ(fit->maxAnchor.x, 0.95f);
  EXPECT_FLOAT_EQ(fit->maxAnchor.y, 0.95f);
  // The component keeps the pointer to the device, so a change such as a rotation is picked up at
  // the next step without being set again.
  device.safeArea = {0, 0, 2000, 1000};
  f.Step();
  EXPECT_FLOAT_EQ(fit->minAnchor.x, 0.0f);
  EXPECT_FLOAT_EQ(fit->maxAnchor.y, 1.0f);
}

}  // namespace
}  // namespace game
