// The game port answers the small query (the browser's ping, the lobby's
// check) ahead of ENet, and ENet keeps serving its players.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/ServerQuery.h"
#include "tests/support/NetFixture.h"

using namespace engine::net;
using namespace netfixture;

TEST(ServerQuery, GamePortAnswersTheQueryWhilePlayersJoinAndPlay) {
  engine::LogCapture log;
  log.Silence();
  Harness h(Net::Enet);
  ASSERT_TRUE(h.StartServer());
  const std::uint16_t port = h.host().net->boundPort();

  std::optional<double> answered, unanswered;
  std::atomic<bool> done{false};
  // QueryServer waits for its reply while the server advances only when the main thread steps it,
  // so the queries need a thread of their own.
  std::thread asker([&] {
    answered = QueryServer("127.0.0.1", port, 3.0);
    // Nothing is expected to answer on the next port; 65535 + 1 would wrap to 0, so that case uses
    // 1.
    unanswered = QueryServer("127.0.0.1", static_cast<std::uint16_t>(port == 65535 ? 1 : port + 1), 0.3);
    // Set last, so both results are written once the main thread sees it.
    done = true;
  });
  h.AddClient();
  ASSERT_TRUE(h.RunUntil([&] { return done.load() && Harness::LocalPlayer(h.client(0)) != nullptr; }, 1000));
  asker.join();
  ASSERT_TRUE(answered);
  EXPECT_GE(*answered, 0);
  EXPECT_LT(*answered, 3000);
  EXPECT_FALSE(unanswered);
  EXPECT_TRUE(h.client(0).net->isClientConnected());

  // The browser's ping gets a time by ICMP where allowed, else by the query.
  PingProbe probe("127.0.0.1", port, 3.0);
  PingProbe nobody("127.0.0.1", static_cast<std::uint16_t>(port == 65535 ? 1 : port + 1), 0.5);
  // 800 rounds of at least 5 ms last 4 seconds or more, longer than either probe's timeout, and
  // each step lets the server answer.
  for (int i = 0; i < 800 && !(probe.done() && nobody.done()); ++i) {
    h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(probe.done() && nobody.done());
  ASSERT_TRUE(probe.milliseconds());
  EXPECT_LT(*probe.milliseconds(), 3000);
}

TEST(ServerQuery, OnlyTheExactQueryIsRecognisedAndItsAnswerEchoesTheToken) {
  std::array<std::uint8_t, kServerQuerySize> answer{};
  const std::uint8_t query[12] = {'T', 'N', 'V', 'Q', 1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(IsServerQuery(query, sizeof(query), &answer));
  EXPECT_EQ(std::string(answer.begin(), answer.begin() + 4), "TNVA");
  // From byte 4 on, the answer repeats the query's token, here 1 to 8.
  EXPECT_TRUE(std::equal(answer.begin() + 4, answer.end(), query + 4));
  EXPECT_FALSE(IsServerQuery(query, 11, &answer));
  // The tag is right and the rest zero, so the length of 13 is what rules it out.
  const std::uint8_t longer[13] = {'T', 'N', 'V', 'Q'};
  EXPECT_FALSE(IsServerQuery(longer, sizeof(longer), &answer));
  // Right length but the answer's tag: an answer is not itself taken for a query.
  const std::uint8_t other[12] = {'T', 'N', 'V', 'A'};
  EXPECT_FALSE(IsServerQuery(other, sizeof(other), &answer));
}
