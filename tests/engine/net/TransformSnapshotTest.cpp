// What a client receives of moving objects: snapshots whose deltas name
// only acknowledged states, repaired after loss, paced by where the client
// looks within its byte budget, and one datagram a send tick.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/core/Log.h"
#include "engine/net/NetClient.h"
#include "engine/net/PacketReader.h"
#include "engine/net/TransformCodec.h"
#include "tests/support/NetFixture.h"

using namespace engine;
using namespace engine::net;
using namespace netfixture;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A dedicated server with one client whose player stands at the origin
// looking along +z, and crates the test moves.
struct Scene {
  LogCapture log;
  Harness h{Net::Memory};
  Machine* client = nullptr;
  FixturePlayer* player = nullptr;

  explicit Scene(int bytesPerSecond = 20000) {
    log.Silence();
    h.host().net->clientBytesPerSecond = bytesPerSecond;
    EXPECT_TRUE(h.StartServer());
    client = &h.AddClient();
    EXPECT_TRUE(h.RunUntil([&] { return Harness::LocalPlayer(*client) != nullptr; }));
    player = Harness::LocalPlayer(*client);
    Look(0);
  }
  void Look(float yaw) { player->transform().SetPositionAndRotation(Vec3(0, 0, 0), math::Euler(0, yaw, 0)); }
  GameObject& Crate(const Vec3& at) {
    GameObject* crate = h.host().net->Instantiate("Crate", at);
    h.host().net->Spawn(*crate);
    return *crate;
  }
  // The newest pose the client received of an object.
  Vec3 Newest(const GameObject& crate) {
    const NetId id = crate.GetComponent<FixtureSoldier>()->netId();
    auto* copy = Harness::Copy<FixtureSoldier>(*client, id);
    if (!copy) return Vec3(1e9f);
    auto* nt = copy->gameObject().GetComponent<NetworkTransform>();
    nt->ApplyInterpolated(1e9);
    return copy->transform().position();
  }
};

// Times at which the client received a new pose of a crate the test keeps
// moving along x from `from`.
std::vector<double> Arrivals(Scene& s, GameObject& crate, const Vec3& from, int frames,
                             const std::function<void(int)>& each = {}) {
  std::vector<double> times;
  Vec3 last = s.Newest(crate);
  for (int f = 0; f < frames; ++f) {
    if (each) each(f);
    crate.transform().SetPosition(from + Vec3(0.05f * static_cast<float>(f), 0, 0));
    s.h.Step();
    const Vec3 now = s.Newest(crate);
    if (now != last) times.push_back(static_cast<double>(f) * Harness::kFrame);
    last = now;
  }
  return times;
}

double LongestGap(const std::vector<double>& times, double span) {
  double gap = times.empty() ? span : times.front();
  for (std::size_t i = 1; i < times.size(); ++i) gap = std::max(gap, times[i] - times[i - 1]);
  if (!times.empty()) gap = std::max(gap, span - times.back());
  return gap;
}

}  // namespace

// A client that acknowledges only some snapshots, over a link that loses a
// third of the unreliable packets both ways: every delta the server sends
// names a snapshot that client acknowledged.
TEST(TransformSnapshots, ADeltaNamesOnlyASnapshotTheClientAcknowledged) {
  LogCapture log;
  log.Silence();
  Harness h(Net::Memory);
  h.memory().SetConditions({.latency = 0.03, .loss = 0.33});
  ASSERT_TRUE(h.StartServer());
  std::vector<GameObject*> crates;
  for (int i = 0; i < 5; ++i) {
    crates.push_back(h.host().net->Instantiate("Crate", Vec3(static_cast<float>(i), 0, 0)));
    h.host().net->Spawn(*crates.back());
  }
  RawPeer raw = ConnectAndSayHello(h);
  ASSERT_NE(raw.server, 0u);
  raw.Send(Frame(MsgType::Ready, NetWriter{}));

  std::set<std::uint16_t> acked;
  int snapshots = 0, deltas = 0;
  for (int frame = 0; frame < 600; ++frame) {
    for (std::size_t i = 0; i < crates.size(); ++i)
      crates[i]->transform().SetPosition(Vec3(static_cast<float>(i), 0, 0.02f * static_cast<float>(frame)));
    h.Step();
    TransportEvent ev;
    while (raw.transport->Poll(ev)) {
      if (ev.type != TransportEvent::Type::Data || ev.channel != Channel::Unreliable) continue;
      PacketReader packet(ev.data.data(), ev.data.size());
      MsgType type;
      NetReader body;
      while (packet.Next(type, body)) {
        if (type != MsgType::Transforms) continue;
        const std::uint16_t seq = body.ReadU16();
        body.ReadF64();
        const std::uint32_t count = body.ReadVarU32();
        NetId previous = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
          EntryHead head;
          ASSERT_TRUE(TransformCodec::ReadEntryHead(body, previous, head));
          previous = head.id;
          if (head.delta) {
            ++deltas;
            EXPECT_TRUE(acked.count(static_cast<std::uint16_t>(seq - head.age)))
                << "snapshot " << seq << " names " << static_cast<std::uint16_t>(seq - head.age);
          }
          TransformKey key;
          TransformCodec::ReadEntryKey(body, head, nullptr, key);
        }
        // Acknowledge every third one.
        if (++snapshots % 3 == 0) {
          acked.insert(seq);
          NetWriter ack;
          ack.WriteU16(seq);
          raw.Send(Frame(MsgType::Ack, ack), Channel::Unreliable);
        }
      }
    }
    raw.transport->Flush();
  }
  EXPECT_GT(snapshots, 100);
  EXPECT_GT(deltas, 100);
}

// After a stretch in which every datagram is lost, the first snapshot to
// arrive brings the object to where the server has it.
TEST(TransformSnapshots, TheFirstSnapshotAfterALossRepairsIt) {
  Scene s;
  GameObject& crate = s.Crate(Vec3(0, 0, 10));
  Arrivals(s, crate, Vec3(0, 0, 10), 60);
  const Vec3 goal(3, 1, 12);
  s.h.memory().SetConditions({.loss = 1});
  crate.transform().SetPosition(Vec3(2, 0, 11));
  s.h.Step(4);
  crate.transform().SetPosition(goal);
  s.h.Step(4);
  EXPECT_NE(s.Newest(crate), goal);
  s.h.memory().SetConditions({});
  const std::uint64_t before = s.client->net->client()->remoteTransformUpdates();
  ASSERT_TRUE(s.h.RunUntil([&] { return s.client->net->client()->remoteTransformUpdates() > before; }, 10));
  EXPECT_LT(math::Distance(s.Newest(crate), goal), 0.01f);
  EXPECT_TRUE(s.client->net->isClientConnected());
}

// The server keeps what each client has of an object in a place a destroyed
// object gives up: the next object there starts over with the client (its
// moves arrive), and a move away and straight back, whose acknowledgement
// comes after the object is back, is sent again. Objects spawned while the
// client holds baselines, beyond the room kept for the first ones, arrive
// as well, and so do the first ones' later moves.
TEST(TransformSnapshots, TheServersRecordOfWhatAClientHasFollowsTheObject) {
  {
    Scene s;
    GameObject& old = s.Crate(Vec3(0, 0, 10));
    Arrivals(s, old, Vec3(0, 0, 10), 60);
    s.h.host().world->Destroy(old);
    s.h.Step();
    GameObject& fresh = s.Crate(Vec3(5, 0, 10));
    s.h.Step(30);
    const Vec3 goal(7, 2, 20);
    fresh.transform().SetPosition(goal);
    EXPECT_TRUE(s.h.RunUntil([&] { return math::Distance(s.Newest(fresh), goal) < 0.01f; }, 60));
  }
  {
    Scene s;
    s.h.memory().SetConditions({.latency = 0.05});
    const Vec3 home(0, 0, 10);
    GameObject& crate = s.Crate(home);
    s.h.Step(60);
    crate.transform().SetPosition(Vec3(1, 0, 10));
    s.h.Step(2);  // one send tick
    crate.transform().SetPosition(home);
    s.h.Step(60);
    EXPECT_LT(math::Distance(s.Newest(crate), home), 0.01f);
  }
  {
    Scene s;
    std::vector<GameObject*> crates;
    const auto at = [](std::size_t i, float shift) {
      return Vec3(static_cast<float>(i % 10) + shift, 0, 5 + static_cast<float>(i / 10));
    };
    for (std::size_t i = 0; i < 5; ++i) crates.push_back(&s.Crate(at(i, 0)));
    s.h.Step(30);
    for (std::size_t i = 5; i < 150; ++i) crates.push_back(&s.Crate(at(i, 0)));
    for (int f = 1; f <= 90; ++f) {
      for (std::size_t i = 0; i < crates.size(); ++i) crates[i]->transform().SetPosition(at(i, 0.01f * f));
      s.h.Step();
    }
    s.h.Step(120);  // past the once-a-second floor of crates the budget holds back
    for (std::size_t i = 0; i < crates.size(); ++i)
      EXPECT_LT(math::Distance(s.Newest(*crates[i]), at(i, 0.9f)), 0.01f) << "crate " << i;
  }
}

// Far behind the player an object slows down, yet arrives at least once a
// second, as does every object of a client whose budget cannot hold them.
TEST(TransformSnapshots, AFarOrBudgetStarvedObjectStillArrivesEverySecond) {
  struct Case {
    const char* what;
    int bytesPerSecond;
    Vec3 at;
    int others;  // moving crates near the player
    double minHz, maxHz;
  };
  const Case cases[] = {
      {"1500 m behind", 20000, Vec3(0, 0, -1500), 0, 0.9, 2.5},
      {"400 m behind", 20000, Vec3(0, 0, -400), 0, 1, 8},
      {"starved budget", 300, Vec3(0, 0, 5), 60, 0.9, 12},
  };
  for (const Case& c : cases) {
    Scene s(c.bytesPerSecond);
    GameObject& crate = s.Crate(c.at);
    std::vector<GameObject*> others;
    for (int i = 0; i < c.others; ++i) others.push_back(&s.Crate(Vec3(static_cast<float>(i), 0, 3)));
    s.h.Step(30);
    const int frames = 240;
    const auto times = Arrivals(s, crate, c.at, frames, [&](int f) {
      for (GameObject* o : others) o->transform().SetPosition(Vec3(0.03f * static_cast<float>(f), 0, 3));
    });
    const double span = frames * Harness::kFrame;
    EXPECT_LE(LongestGap(times, span), 1.05) << c.what;
    EXPECT_GE(static_cast<double>(times.size()) / span, c.minHz) << c.what;
    EXPECT_LE(static_cast<double>(times.size()) / span, c.maxHz) << c.what;
  }
}

// A slowed object 400 m behind comes back to every tick within 0.2 s of the
// player turning to face it.
TEST(TransformSnapshots, AnObjectEnteringTheViewGetsItsRateBack) {
  Scene s;
  const Vec3 at(0, 0, -400);
  GameObject& crate = s.Crate(at);
  s.h.Step(30);
  const int turnAt = 120;
  const auto times = Arrivals(s, crate, at, 240, [&](int f) {
    if (f == turnAt) s.Look(180);
  });
  const double turned = turnAt * Harness::kFrame;
  int before = 0, after = 0;
  for (double t : times) {
    if (t < turned) ++before;
    if (t >= turned + 0.2) ++after;
  }
  EXPECT_LE(before, 10);  // slowed while behind (2 s at most 5 Hz)
  // From 0.2 s after the turn to the end (1.8 s) at 30 a second.
  EXPECT_GE(after, 52);
}

// With a budget far too small for the transforms, every call still arrives,
// in order, and sees the fields as the server had them when it was made.
TEST(TransformSnapshots, AnExhaustedBudgetStillDeliversEveryCallInOrder) {
  Scene s(200);
  s.h.memory().SetConditions({.latency = 0.02, .loss = 0.2});
  std::vector<GameObject*> crates;
  for (int i = 0; i < 40; ++i) crates.push_back(&s.Crate(Vec3(static_cast<float>(i), 0, 4)));
  FixturePlayer* onServer = Harness::Copy<FixturePlayer>(s.h.host(), s.player->netId());
  std::vector<std::string> sent;
  for (int f = 0; f < 120; ++f) {
    for (GameObject* c : crates) c->transform().SetPosition(Vec3(0.05f * static_cast<float>(f), 0, 4));
    onServer->kills = f;
    for (int k = 0; k < 2; ++k) {
      sent.push_back(std::to_string(f) + "." + std::to_string(k));
      onServer->Announce(sent.back(), {std::to_string(f)});
    }
    s.h.Step();
  }
  ASSERT_TRUE(s.h.RunUntil([&] { return s.player->announcements.size() == sent.size(); }, 120));
  EXPECT_EQ(s.player->announcements, sent);
  EXPECT_EQ(s.player->kills.get(), 119);
}

// Fields changing every frame, calls every frame and thirty moving objects
// reach a client in one datagram per send tick.
TEST(TransformSnapshots, ASteadyMatchIsOneDatagramPerSendTick) {
  Scene s;
  std::vector<GameObject*> crates;
  for (int i = 0; i < 30; ++i) crates.push_back(&s.Crate(Vec3(static_cast<float>(i), 0, 4)));
  FixturePlayer* onServer = Harness::Copy<FixturePlayer>(s.h.host(), s.player->netId());
  auto frame = [&](int f) {
    for (GameObject* c : crates) c->transform().SetPosition(Vec3(0.05f * static_cast<float>(f), 0, 4));
    onServer->kills = f;
    onServer->Announce("tick", {});
    s.player->transform().SetPosition(Vec3(0.01f * static_cast<float>(f), 0, 0));
    s.h.Step();
  };
  for (int f = 0; f < 120; ++f) frame(f);
  const TransportStats before = s.client->net->clientTransportStats();
  for (int f = 120; f < 420; ++f) frame(f);
  const TransportStats after = s.client->net->clientTransportStats();
  const double seconds = 300 * Harness::kFrame;
  EXPECT_LE(static_cast<double>(after.packetsReceived - before.packetsReceived) / seconds, 31.0);
  EXPECT_GE(static_cast<double>(after.packetsReceived - before.packetsReceived) / seconds, 29.0);
}
