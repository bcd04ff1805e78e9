/*
 * Wraps an httplib server whose workers turn GETs into HttpRequest values and send back what the
 * handler returns. The constructor sets the limits and the route, Bind claims the port, and Start
 * accepts connections on a separate thread, so Bind must succeed before Start. Stop ends that
 * thread, and the destructor calls it too.
 */
#include "engine/web/HttpServer.h"

#include <httplib.h>

#include <chrono>

namespace engine::web {

struct HttpServer::Impl {
  httplib::Server server;
};

HttpServer::HttpServer(Handler handler, HttpServerOptions options) : impl_(std::make_unique<Impl>()) {
  httplib::Server& s = impl_->server;
  const int threads = options.threads < 1 ? 1 : options.threads;
  // httplib takes ownership of the pool and deletes it when listening ends.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  s.set_keep_alive_max_count(static_cast<size_t>(options.keepAliveRequests));
  s.set_keep_alive_timeout(options.keepAliveSeconds);
  s.set_read_timeout(options.readTimeoutSeconds);
  s.set_write_timeout(options.readTimeoutSeconds);
  s.set_tcp_nodelay(true);
  s.set_payload_max_length(64 * 1024);
  s.Get(".*", [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    HttpRequest request;
    request.target = req.target;
    request.remoteAddress = req.remote_addr;
    request.forwardedFor = req.get_header_value("X-Forwarded-For");
    const HttpResponse response = handler(request);
    res.status = response.status;
    res.set_content(response.body, response.contentType.c_str());
  });
}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Bind(const std::string& address, int port, std::string* error) {
  // bind_to_any_port returns the port the system chose but bind_to_port only a bool, so both are
  // folded into one number, with -1 for failure.
  const int bound = port == 0 ? impl_->server.bind_to_any_port(address)
                              : (impl_->server.bind_to_port(address, port) ? port : -1);
  if (bound <= 0) {
    if (error) *error = "cannot listen on " + address + ":" + std::to_string(port);
    return false;
  }
  port_ = bound;
  return true;
}

void HttpServer::Start() {
  thread_ = std::thread([this] { impl_->server.listen_after_bind(); });
  // listen_after_bind sets the running flag as it starts; wait for it, so a
  // Stop right after Start is not lost.
  for (int i = 0; i < 2000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::Stop() {
  // With no thread running there is nothing to join, so the destructor's call after an explicit
  // Stop returns at once.
  if (!thread_.joinable()) return;
  impl_->server.stop();
  thread_.join();
}

}  // namespace engine::web
