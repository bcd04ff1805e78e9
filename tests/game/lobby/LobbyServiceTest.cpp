// The lobby's requests on both storages: the same tests run on an SQLite
// file and on a private redis-server.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/store/RedisConnection.h"
#include "game/lobby/LobbyService.h"
#include "game/lobby/RedisLobbyStore.h"
#include "game/lobby/ServerInformation.h"
#include "game/lobby/SqliteLobbyStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestPaths.h"

using namespace game;

namespace {

// A whole number of seconds, so kStart / 1000 gives the timestamp field of an announcement without
// rounding.
constexpr std::int64_t kStart = 1'800'000'000'000;  // ms since 1970

enum class Storage { Sqlite, Redis };

// Name goes into the target as it stands, so callers must pass it percent-encoded. The default
// timestamp stays at kStart however far a test moves its clock, which works because the lobby
// accepts times within a day of now.
std::string Announce(const std::string& address, int port, const std::string& name = "My%20Server", int players = 3,
                     std::int64_t timestamp = kStart / 1000) {
  return "/add_server?address=" + address + "&port=" + std::to_string(port) + "&server_name=" + name +
         "&game_mode=0&map_id=warehouse&current_players=" + std::to_string(players) +
         "&last_timestamp=" + std::to_string(timestamp);
}

// Each test gets a fresh store, with the clock, the resolver and the answering game server
// replaced by members the test can set. The declaration order matters: members are destroyed in
// reverse, so the service goes before the store it was built on, and the store before the
// redis-server process.
class Lobby : public ::testing::TestWithParam<Storage> {
 protected:
  void SetUp() override {
    log.Silence();
    const std::string folder = testsupport::MakeTempDir("lobby-store");
    std::string error;
    if (GetParam() == Storage::Redis) {
      // GTEST_SKIP returns from SetUp with store and service still null; gtest then does not run
      // the test body, so nothing uses them.
      if (testsupport::RedisServer::Binary().empty()) GTEST_SKIP() << "redis-server is not installed";
      ASSERT_TRUE(redis.Start(folder, &error)) << error;
      store = RedisLobbyStore::Connect("127.0.0.1", redis.port(), &error);
    } else {
      store = SqliteLobbyStore::Open(folder + "/lobby.sqlite", &error);
    }
    // Covers both branches: a store that could not be opened ends the test here, before
    // MakeService dereferences the pointer.
    ASSERT_TRUE(store) << error;
    MakeService();
  }
  // Limits and trustProxy are copied into the options, so a test that changes them must call this
  // again. The clock and confirm callbacks read now and answering through this on each call, so
  // changes to those apply at once. Rebuilding replaces only the service; the store and what it
  // holds stay.
  void MakeService() {
    LobbyService::Options o;
    o.limits = limits;
    o.clock = [this] { return now; };
    // Records each question as "address:port" before answering, so tests can check both whom the
    // lobby asked and how often.
    o.confirm = [this](const std::string& address, int port) {
      confirms.push_back(address + ":" + std::to_string(port));
      return answering;
    };
    // Knows only localhost, which keeps the tests off the network. Any other host name resolves to
    // no address at all.
    o.resolve = [](const std::string& host) {
      return host == "localhost" ? std::vector<std::string>{"127.0.0.1"} : std::vector<std::string>{};
    };
    o.defaultLink = "https://example.invalid/chat";
    o.trustProxy = trustProxy;
    service = std::make_unique<LobbyService>(*store, o);
  }
  // The default sender is the address that localhost resolves to, so announcing localhost counts
  // as announcing oneself and needs no confirmation. The forwardedFor text goes along with every
  // request and is empty until a test sets it.
  LobbyResponse Get(const std::string& target, const std::string& sender = "127.0.0.1") {
    return service->Handle({target, sender, forwardedFor});
  }
  // Goes through the request and the reader that the game's browser uses, so it checks the wire
  // format as well. An empty body must read as a list with no entries; a list that cannot be read
  // fails the test and comes back empty.
  std::vector<ServerInformation> Listed() {
    std::string error;
    auto list = ReadServerList(Get("/get_servers").body, &error);
    EXPECT_TRUE(list) << error;
    return list ? *list : std::vector<ServerInformation>{};
  }

  engine::LogCapture log;
  testsupport::RedisServer redis;
  std::unique_ptr<LobbyStore> store;
  std::unique_ptr<LobbyService> service;
  LobbyLimits limits;
  // Milliseconds, moved only by the tests, so expiry and rate limits can be checked to the
  // millisecond without waiting.
  std::int64_t now = kStart;
  bool answering = false;
  bool trustProxy = false;
  std::string forwardedFor;
  std::vector<std::string> confirms;
};

}  // namespace

TEST_P(Lobby, AnnouncedServerIsListedRefreshedInPlaceAndExpiresAfter30Seconds) {
  EXPECT_EQ(Get("/get_servers").body, "");  // nothing listed: an empty body
  ASSERT_EQ(Get(Announce("localhost", 7777, "Desert%20%3Cb%3EFox%3C%2Fb%3E")).status, 200);
  now += 1;
  ASSERT_EQ(Get(Announce("127.0.0.1", 7778)).status, 200);
  auto list = Listed();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].serverName, "Desert Fox");  // tags removed
  EXPECT_EQ(list[0].address, "localhost");
  EXPECT_EQ(list[0].currentPlayers, 3);

  // This brings the clock to kStart + 20001. The announcement that follows renews only port 7777;
  // the server on 7778 keeps its time of kStart + 1.
  now += 20000;
  ASSERT_EQ(Get(Announce("localhost", 7777, "Desert", 5)).status, 200);
  now += 15000;  // the second server was last heard 35 s ago
  list = Listed();
  // Address and port identify a server: the second announcement from localhost:7777 replaced its
  // name and player count instead of adding an entry. It was heard 15 s ago, within the 30 s.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].serverName, "Desert");
  EXPECT_EQ(list[0].currentPlayers, 5);
  now += 15001;  // 30 s and 1 ms after its last announcement
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(confirms.empty());  // both came from their own address
}

TEST_P(Lobby, InvalidAnnouncementsGet400WithAReasonAndAreNotStored) {
  // Announcements carry seconds, while the service's clock runs in milliseconds.
  const std::string ts = std::to_string(kStart / 1000);
  // The valid tail for cases that break the address, the port or the name. Cases that break a
  // later field spell out the whole target, so each has one fault and the reason can only refer to
  // that.
  const std::string rest = "&game_mode=0&map_id=warehouse&current_players=3&last_timestamp=" + ts;
  // Sizes and numbers sit one step past their limit: 65 bytes for 64, 33 characters for 32, port
  // 65536 for 65535, 1000 players for 999, 86401 s for a day of 86400. The name %C3%28 is a
  // two-byte lead without its continuation byte, and %3Cb%3E%3C%2Fb%3E decodes to a bare pair of
  // tags, which leaves nothing once tags are removed.
  struct Case {
    std::string target, reason;
  } cases[] = {
      {"/add_server?address=localhost&port=7777&server_name=A&game_mode=0&map_id=warehouse&current_players=3",
       "missing last_timestamp"},
      {"/add_server?address=bad_host!&port=7777&server_name=A" + rest, "address must be a host name or an IP address"},
      {"/add_server?address=localhost&port=0&server_name=A" + rest, "port must be 1 to 65535"},
      {"/add_server?address=localhost&port=65536&server_name=A" + rest, "port must be 1 to 65535"},
      {"/add_server?address=localhost&port=7x&server_name=A" + rest, "port must be 1 to 65535"},
      {"/add_server?address=localhost&port=7777&server_name=" + std::string(65, 'n') + rest,
       "server_name must be at most 64 bytes"},
      {"/add_server?address=localhost&port=7777&server_name=%C3%28" + rest, "server_name must be valid UTF-8"},
      {"/add_server?address=localhost&port=7777&server_name=%3Cb%3E%3C%2Fb%3E" + rest, "server_name is empty"},
      {"/add_server?address=localhost&port=7777&server_name=A&game_mode=3&map_id=warehouse&current_players=3"
       "&last_timestamp=" + ts, "game_mode must be 0, 1 or 2"},
      {"/add_server?address=localhost&port=7777&server_name=A&game_mode=0&map_id=Warehouse&current_players=3"
       "&last_timestamp=" + ts, "map_id may hold only a-z, 0-9, _ and -"},
      {"/add_server?address=localhost&port=7777&server_name=A&game_mode=0&map_id=" + std::string(33, 'm') +
       "&current_players=3&last_timestamp=" + ts, "map_id must be 1 to 32 characters"},
      {"/add_server?address=localhost&port=7777&server_name=A&game_mode=0&map_id=warehouse&current_players=1000"
       "&last_timestamp=" + ts, "current_players must be 0 to 999"},
      {"/add_server?address=localhost&port=7777&server_name=A&game_mode=0&map_id=warehouse&current_players=3"
       "&last_timestamp=" + std::to_string(kStart / 1000 - 86401), "last_timestamp must be within a day of now"},
      {"/add_server?address=localhost&port=7777&server_name=%ZZ" + rest, "malformed percent-encoding"},
  };
  for (const Case& c : cases) {
    const LobbyResponse r = Get(c.target);
    EXPECT_EQ(r.status, 400) << c.target;
    EXPECT_EQ(r.body, c.reason) << c.target;
    // The reason sent to the client must also reach the log, together with the sender and the
    // status.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "lobby: refused /add_server from 127.0.0.1: 400 " + c.reason))
        << c.target;
  }
  EXPECT_TRUE(Listed().empty());
  // The characters the list format cannot carry are dropped, so one name cannot break the list.
  ASSERT_EQ(Get(Announce("localhost", 7777, "a%22b%5Cc%7Cd%0Ae")).status, 200);
  // The escapes decode to a quote, a backslash, a bar and a line feed. The clock has not moved
  // since the refused cases, many of which named this same address and port, so the 200 also shows
  // that a refused announcement does not start the 5 s wait.
  ASSERT_EQ(Listed().size(), 1u);
  EXPECT_EQ(Listed()[0].serverName, "abcde");
}

TEST_P(Lobby, AnnouncementsForAnotherAddressNeedTheServerToAnswer) {
  EXPECT_EQ(Get(Announce("203.0.113.9", 7777), "198.51.100.1").status, 403);
  // The question goes to the announced address and port, not to the sender.
  EXPECT_EQ(confirms, std::vector<std::string>{"203.0.113.9:7777"});
  EXPECT_TRUE(Listed().empty());
  answering = true;
  // Exactly 5 s is enough to get past the limit of one announcement per server every 5 s.
  now += 5000;
  EXPECT_EQ(Get(Announce("203.0.113.9", 7777), "198.51.100.1").status, 200);
  now += 5000;
  EXPECT_EQ(Get(Announce("203.0.113.9", 7777), "198.51.100.1").status, 200);
  EXPECT_EQ(confirms.size(), 2u);  // a confirmed address is not asked again at once
  EXPECT_EQ(Listed().size(), 1u);

  // Behind a trusted proxy the sender is the address the proxy added.
  trustProxy = true;
  // The trustProxy flag takes effect only in a newly built service.
  MakeService();
  // With no server answering, a 200 below can only come from the sender matching the announced
  // address.
  answering = false;
  forwardedFor = "6.6.6.6, 203.0.113.7";
  EXPECT_EQ(Get(Announce("203.0.113.7", 7000), "127.0.0.1").status, 200);
  // Only the last entry counts as the sender. A client can write earlier entries itself, so naming
  // the announced address there must not pass for coming from it.
  forwardedFor = "203.0.113.8, 6.6.6.6";
  EXPECT_EQ(Get(Announce("203.0.113.8", 7000), "127.0.0.1").status, 403);
}

TEST_P(Lobby, SendersAreHeldToTheirLimits) {
  // Limits are small so that a few requests reach them; they apply from the MakeService call
  // below.
  limits.announcesPerMinute = 4;
  limits.maxServers = 3;
  MakeService();
  EXPECT_EQ(Get(Announce("localhost", 7777)).status, 200);
  const LobbyResponse again = Get(Announce("localhost", 7777));
  EXPECT_EQ(again.status, 429);
  EXPECT_EQ(again.body, "at most one announcement per server every 5 s");
  EXPECT_EQ(Get(Announce("localhost", 7777), "127.0.0.2").status, 403);  // another sender, not its address
  EXPECT_EQ(Get(Announce("localhost", 7778)).status, 200);
  EXPECT_EQ(Get(Announce("localhost", 7779)).status, 200);
  EXPECT_EQ(Get(Announce("localhost", 7780)).status, 429);  // the list is full
  EXPECT_EQ(Get(Announce("localhost", 7781)).status, 429);  // five in a minute from one sender
  // The waiting time, the full list and the per-sender count all answer 429, so the status cannot
  // tell them apart. The log line shows that the per-sender count was among those reached.
  EXPECT_TRUE(log.Contains("lobby: refused /add_server from 127.0.0.1: 429 too many announcements from this address"));
  now += 60001;
  EXPECT_EQ(Get(Announce("localhost", 7777)).status, 200);  // a minute later: allowed, refreshing a listed one

  // Exactly 2000 bytes is still accepted; the 2001 bytes further down are refused although that
  // sender has sent nothing before.
  const std::string feedback = "/send_feedback?text=" + std::string(2000, 'f');
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(feedback).status, 200);
  EXPECT_EQ(Get(feedback).status, 429);
  EXPECT_EQ(Get(feedback, "10.0.0.5").status, 200);
  EXPECT_EQ(Get("/send_feedback?text=" + std::string(2001, 'f'), "10.0.0.6").status, 429);
  EXPECT_EQ(store->Feedback().size(), 4u);
  EXPECT_EQ(Get("/" + std::string(5000, 'x')).status, 414);
  EXPECT_EQ(Get("/nothing").status, 404);
}

TEST_P(Lobby, AnnouncementLinkAndFeedbackAreServedAsJsonStrings) {
  // With no message stored the body is wholly empty, not a quoted empty string.
  EXPECT_EQ(Get("/get_recent_messages?language=German").body, "");
  EXPECT_EQ(Get("/get_discord_link").body, "\"https://example.invalid/chat\"");
  // Written straight to the store while the service is running: the next request must show it
  // without a rebuild.
  ASSERT_TRUE(store->SetMessage("English", "Season \"two\" is here"));
  ASSERT_TRUE(store->SetMessage("German", "Saison zwei"));
  ASSERT_TRUE(store->SetLink("https://chat.example.invalid/tarnova"));
  EXPECT_EQ(Get("/get_recent_messages?language=German").body, "\"Saison zwei\"");
  EXPECT_EQ(Get("/get_recent_messages?language=French").body, "\"Season \\\"two\\\" is here\"");  // English stands in
  EXPECT_EQ(Get("/get_discord_link").body, "\"https://chat.example.invalid/tarnova\"");
  // The %26 is an ampersand inside the text. It must be decoded after the query is split into
  // parameters, or the text would end at "Grüße ".
  EXPECT_EQ(Get("/send_feedback?text=Gr%C3%BC%C3%9Fe%20%26%20thanks").body, "\"ok\"");
  auto entries = store->Feedback();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "Grüße & thanks");
  EXPECT_EQ(entries[0].sender, "127.0.0.1");
  // The time comes from the service's clock, in milliseconds.
  EXPECT_EQ(entries[0].at, kStart);
}

// The name function puts Sqlite or Redis at the end of each test name in place of an index, so a
// failure shows which storage it came from.
INSTANTIATE_TEST_SUITE_P(Storages, Lobby, ::testing::Values(Storage::Sqlite, Storage::Redis),
                         [](const auto& info) { return info.param == Storage::Sqlite ? "Sqlite" : "Redis"; });
