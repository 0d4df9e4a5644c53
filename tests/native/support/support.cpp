#include "support/support.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

namespace vmtest {

namespace {
std::string make_temp_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velmorinth-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}
}  // namespace

TempHome::TempHome() : path_(make_temp_dir()) {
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
  if (had_xdg_) setenv("XDG_DATA_HOME", old_xdg_.c_str(), 1);
  std::error_code ec;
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
  s << in.rdbuf();
  return s.str();
}

vm::Answer call(const vm::AppState& state, const std::string& name, const std::string& payload_json) {
  auto payload = vm::json::Json::parse(payload_json);
  GMainContext* context = g_main_context_default();
  bool done = false;
  vm::Answer result = vm::fail("no answer");
  bool handled = vm::dispatch_command(state, name, payload, [&](vm::Answer a) {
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
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FakeServer::~FakeServer() {
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::vector<FakeServer::Seen> FakeServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

std::string header_lines(const FakeServer::Seen& seen) {
  static const std::set<std::string> server_side = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
  std::set<std::string> lines;
  for (const auto& [name, value] : seen.headers)
    if (!server_side.count(name)) lines.insert(name + ": " + value);
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace vmtest
