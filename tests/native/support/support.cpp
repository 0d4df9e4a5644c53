/*
 * Test helpers for scoped temporary folders and HOME, a file size cap, synchronous command calls,
 * and two loopback servers. TempHome, TempDir and FileSizeLimit change process state in their
 * constructors and undo it in their destructors. call spins the default GLib main context until
 * the dispatch callback fires. FakeServer records requests under a mutex from its server thread.
 * RawServer accepts on one thread and serves each connection on a worker, and every thread polls a
 * shared stopping flag so the destructor can join them all.
 */
#include "support/support.hpp"

#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>

#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

namespace vmtest {

namespace {
std::string make_temp_dir() {
  // mkdtemp replaces the trailing XXXXXX in the buffer itself and creates the folder, so the
  // returned string is the real path.
  std::string tmpl = (std::filesystem::temp_directory_path() / "velmorinth-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}
}  // namespace

TempHome::TempHome() : path_(make_temp_dir()) {
  // HOME and XDG_DATA_HOME are remembered only if set, so the destructor can tell an unset
  // variable from an empty one.
  if (const char* h = getenv("HOME")) {
    had_home_ = true;
    old_home_ = h;
  }
  if (const char* x = getenv("XDG_DATA_HOME")) {
    had_xdg_ = true;
    old_xdg_ = x;
  }
  setenv("HOME", path_.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
}

TempHome::~TempHome() {
  if (had_home_) setenv("HOME", old_home_.c_str(), 1); else unsetenv("HOME");
  // The constructor always unsets XDG_DATA_HOME, so it stays unset unless it existed before.
  if (had_xdg_) setenv("XDG_DATA_HOME", old_xdg_.c_str(), 1);
  std::error_code ec;
  // Owner rights are added back first so remove_all can enter folders a test made unreadable.
  // Errors go to ec and are ignored, so the destructor does not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

TempDir::TempDir() : path_(make_temp_dir()) {}
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void write_file(const std::string& path, const std::string& data) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << data;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // If the file cannot be opened, the copy fails quietly and the result is an empty string.
  s << in.rdbuf();
  return s.str();
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  ::getrlimit(RLIMIT_FSIZE, &old_);
  // SIGXFSZ is ignored, so a write past the cap fails with EFBIG instead of ending the process.
  // The previous handler is kept for the destructor.
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. Keeping the hard limit lets the destructor raise the soft
  // limit back.
  rlimit capped{bytes, old_.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &capped);
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, old_handler_);
}

vm::Answer call(const vm::AppState& state, const std::string& name, const std::string& payload_json) {
  auto payload = vm::json::Json::parse(payload_json);
  GMainContext* context = g_main_context_default();
  bool done = false;
  vm::Answer result = vm::fail("no answer");
  // If dispatch_command answers at once, done is already true and the loop below never runs.
  // Otherwise the answer must arrive through the default context, or the wait never ends.
  bool handled = vm::dispatch_command(state, name, std::move(payload), [&](vm::Answer a) {
    result = std::move(a);
    done = true;
  });
  if (!handled) return vm::fail(vm::command_not_found_text(name));
  while (!done) g_main_context_iteration(context, TRUE);
  return result;
}

TestState::TestState(vm::AppHandle* app) {
  auto http = vm::HttpClient::create();
  if (!http) throw std::runtime_error(http.error());
  state.settings = vm::builtin_settings();
  state.http = *http;
  // state.app and state.runtime point into this object, so a copied TestState would point at the
  // original's members.
  state.app = app ? app : &default_app;
  state.runtime = &runtime;
}

FakeServer::FakeServer() {
  // One request per connection, so stop() does not wait for idle keep-alive connections.
  server_.set_keep_alive_max_count(1);
  // Recorded before the answer is written, so a request is seen as soon as its call has returned.
  server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back({req.method, req.target, req.headers, req.body});
  });
}

void FakeServer::start() {
  // Binding before the thread starts makes port() and base() valid as soon as start returns.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FakeServer::~FakeServer() {
  // stop makes listen_after_bind return, so the thread ends and can be joined.
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::vector<FakeServer::Seen> FakeServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy is returned under the lock, because the server thread may still be appending.
  return seen_;
}

RawServer::RawServer(std::string reply, After after) : reply_(std::move(reply)), after_(after) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // Binding with port 0 lets the kernel pick a free port, which getsockname then reads back.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("raw server: cannot listen");
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      // The 50 ms poll timeout lets the acceptor see stopping_ soon after it is set.
      if (poll(&p, 1, 50) <= 0) continue;
      int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      std::lock_guard<std::mutex> lock(mutex_);
      workers_.emplace_back([this, fd] { serve(fd); });
    }
  });
}

RawServer::~RawServer() {
  // The acceptor is joined first so workers_ stops growing, and only then is each worker joined.
  stopping_ = true;
  acceptor_.join();
  for (auto& w : workers_) w.join();
  close(listener_);
}

void RawServer::serve(int fd) {
  timeval tick{0, 50 * 1000};  // every blocking call returns in time to see the end
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tick, sizeof tick);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
  std::string request;
  char buf[4096];
  auto read_more = [&] {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n > 0) request.append(buf, n);
    // Only n == 0 (peer closed) ends reading. A timeout or error gives -1 and true, so the caller
    // rechecks stopping_.
    return n != 0;
  };
  // One request after another on the connection, as long as the client keeps it.
  while (!stopping_) {
    size_t head_end = std::string::npos;
    while (!stopping_ && (head_end = request.find("\r\n\r\n")) == std::string::npos)
      if (!read_more()) break;
    if (head_end == std::string::npos) break;
    size_t body = 0;
    std::string head = request.substr(0, head_end);
    for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The head is lowercased, so the header name matches in any case. For "Content-Length: 12",
    // stoul skips the space and body is 12, so head_end + 4 + 12 bytes are needed.
    if (auto at = head.find("content-length:"); at != std::string::npos) body = std::stoul(head.substr(at + 15));
    while (!stopping_ && request.size() < head_end + 4 + body)
      if (!read_more()) break;
    // The min keeps erase in range when reading stopped early. Bytes past this request stay as the
    // start of the next one.
    request.erase(0, std::min(request.size(), head_end + 4 + body));
    send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    if (after_ == After::Close) break;
    std::string flood(64 * 1024, 'x');
    auto last = std::chrono::steady_clock::now();
    bool gone = false;
    while (!stopping_ && !gone && request.empty()) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) {
        ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) gone = true;
        if (n > 0) request.append(buf, n);  // the next request
        continue;
      }
      if (after_ == After::Flood) {
        // EAGAIN or EWOULDBLOCK means the 50 ms send timeout passed with the client not reading.
        // Only other errors count as the client gone.
        if (send(fd, flood.data(), flood.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN && errno != EWOULDBLOCK) gone = true;
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // With 20 ms sleeps, a byte goes out once at least 300 ms have passed since the last one.
      if (after_ == After::Trickle && std::chrono::steady_clock::now() - last >= std::chrono::milliseconds(300)) {
        last = std::chrono::steady_clock::now();
        if (send(fd, "x", 1, MSG_NOSIGNAL) < 0) gone = true;
      }
    }
    if (gone) break;
  }
  close(fd);
}

std::string header_lines(const FakeServer::Seen& seen) {
  // These names are added by cpp-httplib for the connection and were not sent by the client.
  static const std::set<std::string> server_side = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
  // The set sorts the lines and merges exact duplicates, so the output is the same whatever order
  // the headers were stored in.
  std::set<std::string> lines;
  for (const auto& [name, value] : seen.headers)
    if (!server_side.count(name)) lines.insert(name + ": " + value);
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace vmtest
