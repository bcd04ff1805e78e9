// The protocol fingerprint: it follows every field table and call
// signature, and a client built with another one is refused at the
// handshake with a message.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

#include "engine/core/Log.h"
#include "engine/net/NetProtocol.h"
#include "tests/support/NetFixture.h"

using namespace engine;
using namespace engine::net;
using namespace netfixture;

namespace {

// One networked class whose tables a test rewrites, as if the same class
// had been edited between two builds.
enum class Revision {
  // The tables as first built; each other revision differs from it in one respect.
  Base,
  CallParameterType,
  CallName,
  CallDirection,
  FieldType,
  FieldOrder,
  // Widens the range of Pick from 0..3 to 0..4 and leaves its name and base type alone.
  ClosedSetBounds,
  CallsDeclaredInAnotherOrder,
};
// Read by the constructor of Edited, so it decides which tables the next instance gets. Whoever
// changes it must set it back to Base, or later tests would compute the fingerprint of another
// build.
Revision gRevision = Revision::Base;

struct Wide {
  enum class E : std::int32_t { A, B, C };
};

}  // namespace

// Gives the closed range of values the enum may have on the wire. A specialization has to stand in
// a namespace that encloses the template, so the unnamed namespace is closed around it.
template <>
struct engine::net::NetEnum<Wide::E> {
  static constexpr Wide::E first = Wide::E::A, last = Wide::E::C;
};

namespace {

class Edited : public NetworkBehaviour {
 public:
  Edited() {
    const Revision r = gRevision;
    // Both fields keep their types and swap their bits, so the set of fields is equal and just the
    // order differs.
    if (r == Revision::FieldOrder) {
      textField.emplace(this, Bit{0});
      intField.emplace(this, Bit{1});
    } else if (r == Revision::FieldType) {
      floatField.emplace(this, Bit{0});
      textField.emplace(this, Bit{1});
    } else {
      intField.emplace(this, Bit{0});
      textField.emplace(this, Bit{1});
    }
    // Declares Pick ahead of Fire here and skips it further down, so the class has the same calls
    // as Base in another order.
    if (r == Revision::CallsDeclaredInAnotherOrder) pick.emplace(this, "Pick", [](BoundedInt<0, 3>) {});
    if (r == Revision::CallParameterType) {
      fireFloat.emplace(this, "Fire", [](float) {});
    } else if (r == Revision::CallName) {
      fireInt.emplace(this, "Shoot", [](std::int32_t) {});
    } else if (r == Revision::CallDirection) {
      // Same name and same argument as the Base command, but as an Rpc, which runs from server to
      // client.
      fireRpc.emplace(this, "Fire", [](std::int32_t) {});
    } else {
      fireInt.emplace(this, "Fire", [](std::int32_t) {});
    }
    if (r == Revision::ClosedSetBounds) {
      pickWide.emplace(this, "Pick", [](BoundedInt<0, 4>) {});
    } else if (r != Revision::CallsDeclaredInAnotherOrder) {
      pick.emplace(this, "Pick", [](BoundedInt<0, 3>) {});
    }
    mode.emplace(this, "Mode", [](Wide::E) {});
  }

  // Optional members let one class stand for several builds: a member registers itself with the
  // object when it is emplaced, so those left empty are no part of the tables.
  std::optional<SyncVar<std::int32_t>> intField;
  std::optional<SyncVar<float>> floatField;
  std::optional<SyncVar<std::string>> textField;
  std::optional<Command<std::int32_t>> fireInt;
  std::optional<Command<float>> fireFloat;
  std::optional<Rpc<std::int32_t>> fireRpc;
  std::optional<Command<BoundedInt<0, 3>>> pick;
  std::optional<Command<BoundedInt<0, 4>>> pickWide;
  std::optional<Command<Wide::E>> mode;
};

// Declares the class during static initialization, before any test runs. The constant exists for
// that call and is not read, hence the attribute.
[[maybe_unused]] const bool kEditedDeclared = NetProtocol::Declare<Edited>();

// Works only because Fingerprint builds the tables anew on each call; a value kept from the first
// call would make every revision look the same.
std::uint32_t FingerprintOf(Revision r) {
  gRevision = r;
  const std::uint32_t f = NetProtocol::Fingerprint();
  gRevision = Revision::Base;
  return f;
}

TEST(NetProtocol, EveryEditOfAFieldTableOrACallSignatureChangesTheFingerprint) {
  const std::uint32_t base = FingerprintOf(Revision::Base);
  EXPECT_EQ(FingerprintOf(Revision::Base), base);
  // Call ids are hashes: the order of the declarations is not on the wire.
  EXPECT_EQ(FingerprintOf(Revision::CallsDeclaredInAnotherOrder), base);

  // Starting with the base value, each insert fails if a revision matches either Base or one of
  // the revisions before it, so the fingerprints must all differ from one another.
  std::set<std::uint32_t> seen{base};
  for (Revision r : {Revision::CallParameterType, Revision::CallName, Revision::CallDirection, Revision::FieldType,
                     Revision::FieldOrder, Revision::ClosedSetBounds}) {
    EXPECT_TRUE(seen.insert(FingerprintOf(r)).second) << "revision " << static_cast<int>(r);
  }
}

TEST(NetProtocol, TheDescriptionNamesEachLevelFieldTypesAndSignatures) {
  World w;
  auto& p = w.CreateObject("p").AddComponent<FixturePlayer>();
  const std::string d = NetProtocol::Describe(p);
  // rfind with position 0 can match only at the start, so this is a prefix check. The fields of
  // the base class come before those of the derived one.
  EXPECT_EQ(d.rfind("netfixture::FixturePlayer\nfields netfixture::FixtureSoldier:bool,bool,", 0), 0u) << d;
  EXPECT_NE(d.find(",ref<netfixture::FixtureSoldier>\nfields netfixture::FixturePlayer:int32,int32,int32,int32,text\n"),
            std::string::npos)
      << d;
  // Signatures carry the bounds of enums and bounded integers, which is how a change of range
  // alone reaches the fingerprint.
  EXPECT_NE(d.find("command netfixture::FixturePlayer.Choose(netfixture::FixtureMode[0..2],int32[0..3])\n"),
            std::string::npos)
      << d;
  EXPECT_NE(d.find("rpc netfixture::FixturePlayer.Respawn()\n"), std::string::npos) << d;
}

// Deliberately without a NetProtocol::Declare, so the fingerprint does not cover its field.
class UndeclaredThing : public NetworkBehaviour {
 public:
  SyncVar<int> n{this, Bit{0}};
};

TEST(NetProtocol, AnUndeclaredNetworkedClassInUseIsReportedOnce) {
  LogCapture log;
  log.Silence();
  World w;
  auto& net = w.CreateObject("Network").AddComponent<NetworkManager>();
  net.RegisterTemplate("Thing", [](World& world) -> GameObject& {
    GameObject& o = world.CreateObject("Thing");
    o.AddComponent<UndeclaredThing>();
    return o;
  });
  net.networkPort = 7777;
  MemoryNetwork memory;
  net.UseMemoryNetwork(&memory);
  ASSERT_TRUE(net.StartServer());
  // Two objects of the same class, but one line in the log: the report is made per class, not per
  // spawn.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(net.Spawn(*net.Instantiate("Thing")));
  EXPECT_EQ(log.Count("networked class (anonymous namespace)::UndeclaredThing is not declared with "
                      "NetProtocol::Declare; its fields and calls are outside the protocol fingerprint"),
            1);
}

class Refusal : public ::testing::TestWithParam<Net> {
 protected:
  Refusal() : h(GetParam()) { log.Silence(); }
  LogCapture log;
  Harness h;
};

TEST_P(Refusal, AClientBuiltWithAnotherProtocolIsRefusedWithAMessage) {
  ASSERT_TRUE(h.StartHost());
  // The fingerprint of a client is fixed while the client is set up, so the switch has to cover
  // AddClient and nothing more. The host has taken its own before, and the ASSERT_NE below
  // confirms that the two differ.
  gRevision = Revision::CallParameterType;  // the client's build changed a signature
  Machine& old = h.AddClient();
  gRevision = Revision::Base;
  const std::uint32_t server = h.host().net->protocolFingerprint();
  const std::uint32_t client = old.net->protocolFingerprint();
  ASSERT_NE(server, client);
  ASSERT_TRUE(h.RunUntil([&] { return !old.net->isClientActive(); }));
  ASSERT_EQ(old.net->refusals.size(), 1u);
  EXPECT_EQ(old.net->refusals[0], "Version mismatch: the server runs network protocol " +
                                      NetProtocol::FingerprintText(server) + ", this game speaks " +
                                      NetProtocol::FingerprintText(client) + ". Update the game to join.");
  EXPECT_EQ(old.net->lastError(), old.net->refusals[0]);
  // The refusal stops the client once and reports one message, which is also what lastError
  // returns.
  EXPECT_EQ(old.net->stoppedClient, 1);
  h.Step(10);
  EXPECT_EQ(h.host().net->connections().size(), 1u);  // only the host's own client
  // The refused client never became a connection for the game, so no disconnect is reported for it
  // either.
  EXPECT_TRUE(h.host().net->disconnected.empty());

  // The same build joins.
  Machine& same = h.AddClient();
  ASSERT_TRUE(h.RunUntil([&] { return Harness::LocalPlayer(same) != nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Transports, Refusal, ::testing::Values(Net::Memory, Net::Enet),
                         [](const auto& info) { return info.param == Net::Memory ? "Memory" : "Enet"; });

}  // namespace
