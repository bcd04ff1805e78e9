#pragma once
// One connection to a Redis server (hiredis). Commands are argument vectors,
// sent binary-safe, so no value is ever parsed as part of a command. One
// object is used by one thread at a time (callers lock).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct redisContext;

namespace engine::store {

struct RedisReply {
  enum class Type { Error, Nil, Integer, String, Array };
  Type type = Type::Nil;
  std::int64_t integer = 0;
  std::string text;                // a string, a status or an error
  std::vector<RedisReply> elements;
};

class RedisConnection {
 public:
  // Connects with a timeout; nullptr with *error set when it cannot.
  static std::unique_ptr<RedisConnection> Connect(const std::string& host, int port, double timeoutSeconds,
                                                  std::string* error);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  // Runs one command. A lost connection is made again once before giving
  // up; the reply is then of type Error with the reason.
  RedisReply Command(const std::vector<std::string>& args);
  // Sends several commands at once and reads their replies in order.
  std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);

 private:
  RedisConnection(redisContext* c, std::string host, int port, double timeout)
      : context_(c), host_(std::move(host)), port_(port), timeout_(timeout) {}
  bool Reconnect();
  redisContext* context_;
  std::string host_;
  int port_;
  double timeout_;
};

}  // namespace engine::store
