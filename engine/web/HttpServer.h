#pragma once
// A small HTTP/1.1 server (on cpp-httplib): every GET goes to one handler,
// called on the server's worker threads, so the handler must be thread-safe.
// Connections are kept alive; each worker serves one connection at a time.
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine::web {

struct HttpRequest {
  std::string target;         // the request target as sent: path, then "?" and the query
  std::string remoteAddress;  // the peer's IP address
  std::string forwardedFor;   // the X-Forwarded-For header, or ""
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

struct HttpServerOptions {
  int threads = 72;              // workers, so many keep-alive clients are served at once
  int keepAliveRequests = 100000;
  int keepAliveSeconds = 5;
  int readTimeoutSeconds = 5;
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  explicit HttpServer(Handler handler, HttpServerOptions options = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds address ("0.0.0.0", "127.0.0.1", ...) and port (0: any free one).
  // False with *error set when the port cannot be bound.
  bool Bind(const std::string& address, int port, std::string* error);
  // Serves on a thread of its own until Stop.
  void Start();
  // Stops accepting, closes the connections and joins the threads.
  void Stop();
  int port() const { return port_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace engine::web
