#pragma once
// The networked vehicle: a tank (hull driven on the ground, turret and gun
// aimed separately) or the fighter plane (flown, two forward guns), with one
// occupant at a time. The server owns it: it seats and ejects soldiers,
// moves and turns it, fires, takes damage, blows it up and resets it;
// clients see the results through the synchronised fields and the calls.
//
// The tank is a kinematic body held on the ground by GroundProbe: it follows
// terrain and ramps, never tips over, and refuses ground steeper than
// `maxClimbAngle` or a step higher than `maxStep` (walls). The plane is a
// dynamic body without gravity while it is flown: it keeps its speed, banks
// into turns, sinks when slow and crashes into what it touches.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/GroundProbe.h"

namespace engine {
class LineOfSightSensor;
class NavAgent;
class PhysicsWorld;
class RangeSensor;
class RigidBody;
}  // namespace engine

namespace game {

class MultiplayerSoldier;

// The author's set-up of a vehicle (content/templates/Sherman.json, Mustang.json).
struct TankSetUp {
  float reloadTime = 2.5f;   // seconds between shots
  float speed = 3.5f;        // hull turning factor of a tank
  float turnSpeed = 75;      // turret turning factor
  float maxHealth = 1000;
  bool isPlane = false;
  engine::Handle<engine::GameObject> tankHead;    // the turning turret base
  engine::Handle<engine::GameObject> tankTurret;  // the elevating gun
  engine::Handle<engine::GameObject> bulletSpawn;
  engine::Handle<engine::GameObject> secondaryBulletSpawn;  // the plane's second gun
  engine::Handle<engine::GameObject> navigatorSpawn;        // where a bot driver's path finder starts
  engine::Handle<engine::GameObject> propellers;
  engine::Handle<engine::GameObject> getOutPoint;
  std::string bulletTemplate;  // the shell
  std::string tankWreck;       // shown where a tank is destroyed away from its start
  // The bot driver's path finder and the vehicle's own sight.
  float pathfinderSpeed = 6;
  float pathfinderAcceleration = 8;
  float sensorRange = 60;
  // Tank tracks: the feet of the ground probe, the steepest ground and the
  // highest step the tracks take, and the fall speed off an edge.
  float trackHalfWidth = 1.4f;
  float trackHalfLength = 2.6f;
  float maxClimbAngle = 38;
  float maxStep = 0.5f;
  float hullHeight = 1.8f;
  // Plane: the bank angle of a full turn and how fast it banks.
  float bankAngle = 35;
  float bankRate = 60;  // degrees a second
};

// Engine-sound pitch mapping: a value in [min, max] maps to [newMin, newMax].
struct AudioParams {
  float min = 1;
  float max = -1;
  float newMin = 0.8f;
  float newMax = 1.3f;
  float Pitch(float verticalMove) const { return (verticalMove - min) / (max - min) * (newMax - newMin) + newMin; }
};

class TankController : public engine::net::NetworkBehaviour, public engine::ContactListener {
 public:
  SyncVar<MultiplayerSoldier*> occupant{this, Bit{0}};
  SyncVar<float> health{this, Bit{1}};
  // A tank's aim as the server turned it: the turret's yaw on the hull and
  // the gun's elevation, degrees; clients pose their turret and gun by them.
  SyncVar<float> turretYaw{this, Bit{2}};
  SyncVar<float> gunElevation{this, Bit{3}};

  TankSetUp tankSetUp;
  AudioParams audioParams;
  // The seat of the occupant and the vehicle's own camera for a local
  // occupant (its place in the template is the camera position).
  engine::Handle<engine::GameObject> playerSlot;
  engine::Handle<engine::GameObject> vehicleCamera;
  std::int32_t tankType = 0;  // TankType

  engine::Vec3 originalPosition{0};
  engine::Quat originalRotation{1, 0, 0, 0};
  engine::Handle<engine::NavAgent> tankPathfinder;  // a bot driver's path finder (tanks)
  engine::Handle<engine::LineOfSightSensor> losSensor;
  engine::Handle<engine::RangeSensor> rangeSensor;
  engine::Handle<engine::Component> botTarget;  // the bot that claimed this vehicle to board it
  // The engine's load the clients last received: a tank's drive input
  // (-1..1), the plane's speed as a share of its top speed (0..1).
  float verticalMove = 0;
  float shootDelay = 0;  // seconds until the gun may fire again
  float elevationRotation = 0;  // degrees, -15..20
  float planeSpeed = 0;         // 0..200
  float bankRotation = 0;       // the plane's current bank, degrees
  bool tankDead = false;
  bool grounded = false;  // a tank's tracks stand on the ground
  // Shots seen on this machine (RpcFireGun) and blasts (RpcBlowUp): the view
  // plays a sound or an effect for each new one.
  std::int32_t shotsSeen = 0;
  // Server: shells this vehicle's guns have fired.
  std::int32_t shellsFired = 0;
  std::int32_t blastsSeen = 0;

  static constexpr float kMinElevation = -15;
  static constexpr float kMaxElevation = 20;
  static constexpr float kMaxPlaneSpeed = 200;
  static constexpr float kStallSpeed = 50;
  static constexpr float kOccupantBlastDamage = 200;
  static constexpr float kWreckDistance = 7;
  static constexpr float kResetDelay = 0.2f;

  // Calls to every client. Soldiers travel as their objects.
  Rpc<engine::GameObject*> RpcGetInTank{this, "RpcGetInTank", &TankController::ClientGetInTank};
  Rpc<engine::GameObject*> RpcGetOutOfTank{this, "RpcGetOutOfTank", &TankController::ClientGetOutOfTank};
  Rpc<> RpcFireGun{this, "RpcFireGun", &TankController::ClientFireGun};
  Rpc<float> RpcPlaneMove{this, "RpcPlaneMove", &TankController::ClientPlaneMove};
  Rpc<float> RpcMove{this, "RpcMove", &TankController::ClientMove};
  Rpc<> RpcBlowUp{this, "RpcBlowUp", &TankController::ClientBlowUp};

  // Server operations (each logs the server-only warning elsewhere).
  void ServerGetInTank(MultiplayerSoldier* soldier);
  void ServerGetOutOfTank();
  void MoveTank(float forwardMove, float sideRotate);
  void RotateTurret(float horizontalRotation, float verticalRotation);
  void FireGun();
  void TakeDamage(float damage, MultiplayerSoldier* sender);
  void BlowUp(MultiplayerSoldier* sender);
  void CrashPlane();
  void ResetTank();

  bool IsPlane() const { return tankSetUp.isPlane; }
  bool IsOccupied() const { return occupant.object() != nullptr; }
  // The soldier inside, or null.
  MultiplayerSoldier* Occupant() const;
  // Where a bot standing by it can board (the get-out point, else the hull).
  engine::Vec3 BoardingPoint() const;
  // Height of the plane above the ground below it (a large value when none is found).
  float HeightAboveGround() const;
  engine::RigidBody* body() const { return rb_; }

  void OnCreate() override;
  void OnStart() override;
  void OnStartServer() override;
  void OnStartClient() override;
  void OnUpdate() override;
  void OnFixedUpdate() override;
  void OnDestroy() override;
  void OnContactEnter(const engine::Contact& c) override;
  void OnTriggerEnter(const engine::Contact& c) override;

 private:
  void ClientGetInTank(engine::GameObject* soldier);
  void ClientGetOutOfTank(engine::GameObject* soldier);
  void ClientFireGun();
  void ClientPlaneMove(float speed);
  void ClientMove(float move);
  void ClientBlowUp();

  void Activate();
  void MovePlane(float forwardMove, float sideRotate, float t);
  void DriveTank(float forwardMove, float sideRotate, float t);
  void SettleTank(float t);
  bool BlockedAhead(const engine::Vec3& from, const engine::Vec3& step);
  void SetPose(const engine::Vec3& position, const engine::Quat& rotation);
  engine::GroundProbeSettings Tracks() const;
  void CreateBotTools();
  void DestroyBotTools();
  void Touched(const engine::Contact& c);
  void FireShell(const engine::GameObject& spawn, const engine::Quat& rotation);

  engine::RigidBody* rb_ = nullptr;
  engine::PhysicsWorld* physics_ = nullptr;
  bool activated_ = false;
  float fallSpeed_ = 0;
  float sentMove_ = 0;        // the last RpcMove value or RpcPlaneMove speed sent
  float propellerSpeed_ = 0;  // client: the plane speed last received
  float yaw_ = 0;    // heading, degrees
  float pitch_ = 0;  // the plane's pitch, degrees (positive: nose down)
  float lastFeet_[4] = {0, 0, 0, 0};
  // BlockedAhead's last finding for each row of rays, and its heading.
  bool blockedRows_[2] = {false, false};
  engine::Vec3 blockedDirection_{0};
};

}  // namespace game
