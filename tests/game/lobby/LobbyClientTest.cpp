// The game's requests to the lobby and its readings of the answers, against
// a real HTTP server on loopback where the network matters.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/web/HttpClient.h"
#include "engine/web/HttpServer.h"
#include "engine/web/PercentEncoding.h"
#include "game/lobby/LobbyClient.h"
#include "game/lobby/LobbyRequests.h"

using namespace game;

// Whole targets are compared, so the order of the parameters counts as well as the encoding. Text
// is encoded byte by byte in UTF-8, which turns Ü into %C3%9C, and an empty language falls back to
// English. Decoding also takes a plus sign as a space and accepts lower-case hex digits, but an
// escape cut short yields no value.
TEST(LobbyRequests, QueriesArePercentEncodedInTheListedOrder) {
  ServerInformation s;
  s.address = "play.example.org";
  s.serverName = "Ünter & Über/100%";
  s.port = 7777;
  s.gameMode = 2;
  s.mapId = "desert";
  s.currentPlayers = 4;
  EXPECT_EQ(AddServerTarget(s, 1700000000),
            "/add_server?address=play.example.org&port=7777&server_name=%C3%9Cnter%20%26%20%C3%9Cber%2F100%25"
            "&game_mode=2&map_id=desert&current_players=4&last_timestamp=1700000000");
  EXPECT_EQ(RecentMessagesTarget(""), "/get_recent_messages?language=English");
  EXPECT_EQ(RecentMessagesTarget("Português"), "/get_recent_messages?language=Portugu%C3%AAs");
  EXPECT_EQ(FeedbackTarget("a+b=c?~"), "/send_feedback?text=a%2Bb%3Dc%3F~");
  EXPECT_EQ(engine::web::PercentDecode("a%2Bb+c%7e"), "a+b c~");
  EXPECT_FALSE(engine::web::PercentDecode("bad%2"));
}

// Messages lose their outer quotes or brackets, and escapes inside them are resolved. A link is
// accepted only with an http or https scheme, in upper or lower case, followed by a host and free
// of spaces; everything else yields no value.
TEST(LobbyRequests, AnswersAreReadAsTheMenuExpects) {
  EXPECT_EQ(ReadRecentMessage(""), "");
  EXPECT_EQ(ReadRecentMessage("\"Season two\""), "Season two");
  EXPECT_EQ(ReadRecentMessage("\"Say \\\"hi\\\"\\nnow\""), "Say \"hi\"\nnow");
  EXPECT_EQ(ReadRecentMessage("[plain]"), "plain");
  EXPECT_EQ(ReadCommunityLink("\"https://chat.example/invite\""), "https://chat.example/invite");
  EXPECT_EQ(ReadCommunityLink("\"HTTP://chat.example\""), "HTTP://chat.example");
  for (const char* body : {"\"javascript:alert(1)\"", "\"file:///etc/passwd\"", "\"https://a b\"", "\"https://\"", "",
                           "<html>discord</html>"})
    EXPECT_FALSE(ReadCommunityLink(body)) << body;
}

namespace {

// A lobby stand-in that counts requests and answers after a delay.
class SlowLobby {
 public:
  explicit SlowLobby(std::string reply) : server_([this, reply](const engine::web::HttpRequest& r) {
    {
      // The handler and the test use the list from different threads. The lock ends before the
      // delay, so Targets does not have to wait for the reply.
      std::lock_guard lock(mutex_);
      targets.push_back(r.target);
    }
    // The delay keeps the first request open while the test makes its second click.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return engine::web::HttpResponse{200, reply};
  }) {
    std::string error;
    // Port 0 lets the system pick a free port, which port() reports afterwards, so parallel runs
    // do not collide.
    EXPECT_TRUE(server_.Bind("127.0.0.1", 0, &error)) << error;
    server_.Start();
  }
  int port() const { return server_.port(); }
  std::vector<std::string> Targets() {
    std::lock_guard lock(mutex_);
    return targets;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> targets;
  // Declared last, so it is built after the mutex and the list its handler uses and destroyed
  // before them.
  engine::web::HttpServer server_;
};

// Steps the world up to 500 times, which is 10 seconds of game time. The short real sleep gives
// the network threads time to work, since stepping alone could use up all the frames before an
// answer arrives.
bool StepUntil(engine::World& world, const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) {
    world.Step(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace

TEST(LobbyClient, TwoQuickFeedbackClicksSendOneRequestAndTheAnswerArrivesOnAFrame) {
  SlowLobby lobby("50");
  engine::World world;
  LobbyClient client(world, "127.0.0.1", lobby.port());
  std::vector<std::string> replies;
  auto record = [&](bool delivered, const std::string& body) { replies.push_back(delivered ? body : "<none>"); };
  EXPECT_TRUE(client.TrySendFeedback("great game", record));
  EXPECT_FALSE(client.TrySendFeedback("great game", record));
  // The answer is handed over by a frame, never from the request's thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The reply has had 300 ms against the lobby's 100 ms delay, but no frame has run, so the
  // callback must not have been called yet.
  EXPECT_TRUE(replies.empty());
  ASSERT_TRUE(StepUntil(world, [&] { return !replies.empty(); }));
  EXPECT_EQ(replies, std::vector<std::string>{"50"});
  EXPECT_EQ(lobby.Targets(), std::vector<std::string>{"/send_feedback?text=great%20game"});
  // Once answered, the next click sends again, also through the popups' interface.
  LobbyMessages& messages = client;
  // The reply callback may be null. The flag checked below then shows that the request is over.
  messages.SendFeedback("again", nullptr);
  ASSERT_TRUE(StepUntil(world, [&] { return !client.feedbackInFlight(); }));
  EXPECT_EQ(lobby.Targets().size(), 2u);
}

TEST(LobbyClient, KeepsTheAnnouncementAndTheCommunityLinkForThePopups) {
  // One reply serves both requests, which is why the announcement below is also the link.
  SlowLobby lobby("\"https://chat.example/invite\"");
  engine::World world;
  {
    LobbyClient client(world, "127.0.0.1", lobby.port());
    client.Install();
    ASSERT_EQ(world.Get<LobbyMessages>(), &client);
    // The marker differs from the reply, so the wait can tell that the callback has run.
    std::string announced = "<none>";
    client.GetRecentMessage("", [&](const std::string& m) { announced = m; });
    client.GetCommunityLink(nullptr);
    ASSERT_TRUE(StepUntil(world, [&] { return announced != "<none>" && !client.CommunityLink().empty(); }));
    EXPECT_EQ(announced, "https://chat.example/invite");
    EXPECT_EQ(client.RecentMessage(), "https://chat.example/invite");
    EXPECT_EQ(client.CommunityLink(), "https://chat.example/invite");
  }
  // A client that is gone is no longer reachable through the world.
  EXPECT_EQ(world.Get<LobbyMessages>(), nullptr);
  EXPECT_EQ(world.Get<LobbyClient>(), nullptr);
}

TEST(LobbyClient, UnreachableLobbyCompletesWithoutAnAnswer) {
  engine::World world;
  auto& http = engine::web::HttpClient::Of(world);
  // Limits the wait should the connection not be refused right away.
  http.timeoutSeconds = 1;
  engine::web::HttpResult result;
  bool done = false;
  // Port 1 on loopback: refused at once.
  http.Get("127.0.0.1", 1, "/get_servers", [&](const engine::web::HttpResult& r) {
    result = r;
    done = true;
  });
  ASSERT_TRUE(StepUntil(world, [&] { return done; }));
  // Without an answer the callback still runs, with status 0 and an error text, and the request no
  // longer counts as pending.
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(http.pending(), 0);
}
