/*
 * Sends batches of commands to a Redis server and copies the replies into plain values. Command is
 * a Pipeline of one. Pipeline makes at most two attempts, reconnecting first when the context is
 * missing or has failed. A null context_ means there is no link, and the next call tries to make
 * one.
 */
#include "engine/store/RedisConnection.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

namespace engine::store {

namespace {

timeval ToTimeval(double seconds) {
  timeval tv;
  tv.tv_sec = static_cast<time_t>(seconds);
  // The fraction becomes microseconds: 2.5 seconds gives 2 and 500000.
  tv.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(tv.tv_sec)) * 1e6);
  return tv;
}

// Copies a reply, nested arrays included, so the caller can free the original at once. Texts are
// copied by length, which keeps zero bytes inside them. Types without a case of their own become
// Nil.
RedisReply Convert(const redisReply* r) {
  RedisReply out;
  if (!r) {
    out.type = RedisReply::Type::Error;
    out.text = "no reply";
    return out;
  }
  switch (r->type) {
    case REDIS_REPLY_ERROR:
      out.type = RedisReply::Type::Error;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_INTEGER:
      out.type = RedisReply::Type::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
      out.type = RedisReply::Type::String;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Convert(r->element[i]));
      break;
    default:
      out.type = RedisReply::Type::Nil;
  }
  return out;
}

RedisReply Failure(const std::string& why) {
  RedisReply out;
  out.type = RedisReply::Type::Error;
  out.text = why;
  return out;
}

// Queues one command in the context's output buffer; nothing is sent until a reply is asked for.
// The pointers refer to the strings in args, which need to live only until hiredis has formatted
// the command.
void Append(redisContext* c, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const std::string& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

}  // namespace

std::unique_ptr<RedisConnection> RedisConnection::Connect(const std::string& host, int port, double timeoutSeconds,
                                                          std::string* error) {
  redisContext* c = redisConnectWithTimeout(host.c_str(), port, ToTimeval(timeoutSeconds));
  // A failed connect usually still returns a context holding the reason, so the message is built
  // before that context is freed.
  if (!c || c->err) {
    if (error) *error = "cannot reach Redis at " + host + ":" + std::to_string(port) + ": " + (c ? c->errstr : "out of memory");
    if (c) redisFree(c);
    return nullptr;
  }
  // The timeout given on connecting covers only the connect; this one limits later reads and
  // writes.
  redisSetTimeout(c, ToTimeval(timeoutSeconds));
  return std::unique_ptr<RedisConnection>(new RedisConnection(c, host, port, timeoutSeconds));
}

RedisConnection::~RedisConnection() {
  if (context_) redisFree(context_);
}

bool RedisConnection::Reconnect() {
  if (context_) redisFree(context_);
  context_ = redisConnectWithTimeout(host_.c_str(), port_, ToTimeval(timeout_));
  if (!context_ || context_->err) {
    if (context_) redisFree(context_);
    // Cleared so that neither the destructor nor the next Reconnect frees it again.
    context_ = nullptr;
    return false;
  }
  redisSetTimeout(context_, ToTimeval(timeout_));
  return true;
}

RedisReply RedisConnection::Command(const std::vector<std::string>& args) {
  auto replies = Pipeline({args});
  // Pipeline returns one reply per command on every path, failure included, so front() exists.
  return replies.front();
}

std::vector<RedisReply> RedisConnection::Pipeline(const std::vector<std::vector<std::string>>& commands) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if ((!context_ || context_->err) && !Reconnect()) continue;
    for (const auto& args : commands) Append(context_, args);
    // Declared inside the loop, so replies from a broken attempt are dropped and the retry starts
    // empty.
    std::vector<RedisReply> out;
    bool lost = false;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      void* raw = nullptr;
      // Only a broken connection ends up here. An error answered by the server is an ordinary
      // reply and keeps its place in the result.
      if (redisGetReply(context_, &raw) != REDIS_OK) {
        lost = true;
        break;
      }
      out.push_back(Convert(static_cast<redisReply*>(raw)));
      freeReplyObject(raw);
    }
    if (!lost) return out;
    // The connection broke mid-way: the commands are sent again on a new one.
  }
  return std::vector<RedisReply>(commands.size(), Failure("the connection to Redis is lost"));
}

}  // namespace engine::store
