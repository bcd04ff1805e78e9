#pragma once
// Message types. A packet is a run of framed messages (PacketWriter writes
// them, PacketReader reads them):
//   u16 length of the body, then the body: u8 type, then the fields below.
// A "u16 length +" part is framed by NetWriter::BeginLength/EndLength and
// read by NetReader::ReadFramed; a call's head is CallHeader.
// Transforms, OwnerTransform, Ack, Ping and Pong travel on the unreliable
// channel, everything else on the reliable one. The server sends at its
// transform rate: what is due to a client in a tick goes out together.
#include <cstdint>

namespace engine::net {

enum class MsgType : std::uint8_t {
  Hello = 1,           // c->s: u32 magic, u32 protocol fingerprint (NetProtocol)
  Welcome = 2,         // s->c: u32 connection id, f64 server time
  Refuse = 3,          // s->c: text reason (the client shows it)
  Ready = 4,           // c->s: send me every object and my player
  Spawn = 5,           // s->c: u32 id, u32 template, u8 flags, 3 f32 position, 4 f32 rotation,
                       //       u8 behaviour count, then per behaviour u16 length + full state
  Destroy = 6,         // s->c: u32 id
  Owner = 7,           // s->c: u32 id, u8 flags
  State = 8,           // s->c: field deltas to the end, each varint (id << 5 | behaviour),
                       //       varint length + delta
  Call = 9,            // both: CallHeader (varint id, u8 behaviour, u32 call id), arguments to the end
  Transforms = 10,     // s->c: u16 snapshot sequence, f64 server time, varint count, snapshot
                       //       entries (TransformCodec), deltas against acknowledged ones
  OwnerTransform = 11, // c->s: u16 sequence, one packed sample
  Ping = 12,           // both: f64 sender time
  Pong = 13,           // both: f64 echoed time (moved on by how long the reply waited), f64 responder time
  Ack = 14,            // c->s: u16 sequence of the newest snapshot received whole
  PackedCall = 15,     // s->c: CallHeader, u8 restart (0 or 1), varint argument length, the
                       //       arguments deflated to the end (CallDeflater)
};

// Spawn and Owner flags.
inline constexpr std::uint8_t kFlagOwned = 1;        // this client owns the object
inline constexpr std::uint8_t kFlagLocalPlayer = 2;  // it is this client's player

}  // namespace engine::net
