#pragma once
// Asynchronous HTTP GET requests for a world: each request runs on a thread
// of its own and its completion is handed to the main thread at the start of
// the next frame (OnFrameBegin), so a frame never waits for the network.
// Emplace one per world (World::Emplace<HttpClient>()) or reach it with Of.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/WorldSystem.h"

namespace engine::web {

struct HttpResult {
  int status = 0;     // the HTTP status, 0 when no answer came
  std::string body;
  std::string error;  // why no answer came, or ""
  bool ok() const { return status == 200; }
};

// One GET, blocking, with connection and read timeouts in seconds.
HttpResult HttpGet(const std::string& host, int port, const std::string& target, double timeoutSeconds = 5);

class HttpClient final : public WorldSystem {
 public:
  using Callback = std::function<void(const HttpResult&)>;
  using RequestId = std::uint64_t;

  HttpClient() = default;
  // Waits for the requests still running (their completions are dropped).
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The world's client, made on first use.
  static HttpClient& Of(World& world);

  // Starts GET http://host:port/target; done runs on the main thread.
  RequestId Get(const std::string& host, int port, const std::string& target, Callback done);
  // The completion of this request will not be called.
  void Cancel(RequestId id);
  // Requests started and not yet delivered.
  int pending() const;
  // Hands finished requests to their callbacks (the frame does this itself).
  void Deliver();

  void OnFrameBegin(World&) override { Deliver(); }

  double timeoutSeconds = 5;

 private:
  struct Request {
    RequestId id = 0;
    Callback done;
    HttpResult result;
    bool finished = false;
    bool cancelled = false;
    std::thread thread;
  };
  mutable std::mutex mutex_;
  std::list<Request> requests_;
  RequestId nextId_ = 1;
};

}  // namespace engine::web
