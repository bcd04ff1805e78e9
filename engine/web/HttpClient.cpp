/*
 * Runs blocking GETs on worker threads and passes the results back through a mutex-guarded list.
 * Get appends an entry and starts its thread, the thread stores its result and sets finished, and
 * Deliver takes finished entries out and runs their callbacks on its caller's thread. Cancelling
 * only marks an entry, so its thread still runs to the end and is joined.
 */
#include "engine/web/HttpClient.h"

#include <httplib.h>

#include "engine/core/World.h"

namespace engine::web {

HttpResult HttpGet(const std::string& host, int port, const std::string& target, double timeoutSeconds) {
  HttpResult out;
  httplib::Client client(host, port);
  const auto seconds = static_cast<time_t>(timeoutSeconds);
  // The fraction left after truncation becomes microseconds: 2.5 gives 2 seconds and 500000
  // microseconds.
  const auto micros = static_cast<time_t>((timeoutSeconds - static_cast<double>(seconds)) * 1e6);
  client.set_connection_timeout(seconds, micros);
  client.set_read_timeout(seconds, micros);
  client.set_write_timeout(seconds, micros);
  auto response = client.Get(target.c_str());
  if (!response) {
    out.error = httplib::to_string(response.error());
    return out;
  }
  out.status = response->status;
  out.body = response->body;
  return out;
}

HttpClient::~HttpClient() {
  std::list<Request> requests;
  {
    // Joining must wait until the lock is released, since a worker needs mutex_ to store its
    // result. The swap leaves list elements in place, so the worker's reference stays valid.
    std::lock_guard lock(mutex_);
    requests.swap(requests_);
  }
  for (Request& r : requests)
    if (r.thread.joinable()) r.thread.join();
}

HttpClient& HttpClient::Of(World& world) {
  if (HttpClient* c = world.Get<HttpClient>()) return *c;
  return world.Emplace<HttpClient>();
}

HttpClient::RequestId HttpClient::Get(const std::string& host, int port, const std::string& target, Callback done) {
  // Held until r.thread is assigned, so Deliver cannot find the entry finished before it has a
  // thread to join.
  std::lock_guard lock(mutex_);
  Request& r = requests_.emplace_back();
  r.id = nextId_++;
  r.done = std::move(done);
  const double timeout = timeoutSeconds;
  // The list never moves its elements, so the thread may write into r.
  r.thread = std::thread([this, &r, host, port, target, timeout] {
    HttpResult result = HttpGet(host, port, target, timeout);
    std::lock_guard inner(mutex_);
    r.result = std::move(result);
    r.finished = true;
  });
  return r.id;
}

void HttpClient::Cancel(RequestId id) {
  std::lock_guard lock(mutex_);
  for (Request& r : requests_)
    if (r.id == id) r.cancelled = true;
}

int HttpClient::pending() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Request& r : requests_)
    if (!r.cancelled) ++n;
  return n;
}

void HttpClient::Deliver() {
  std::list<Request> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = requests_.begin(); it != requests_.end();) {
      auto next = std::next(it);
      if (it->finished) finished.splice(finished.end(), requests_, it);
      it = next;
    }
  }
  // Callbacks run without the lock, so one may call Get or Cancel without deadlocking.
  for (Request& r : finished) {
    r.thread.join();
    if (!r.cancelled && r.done) r.done(r.result);
  }
}

}  // namespace engine::web
