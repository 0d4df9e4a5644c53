#pragma once
// Shared test helpers: a throw-away HOME, synchronous command calls, fake services on 127.0.0.1.
#include <httplib.h>
#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/command_table.hpp"
#include "app/settings.hpp"
#include "shell/core/app_handle.hpp"

namespace vmtest {

// Points HOME at a fresh temporary folder (and unsets XDG_DATA_HOME) for the life of the object.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  const std::string& path() const { return path_; }
  std::string data_dir() const { return path_ + "/.local/share/Velmorinth"; }

 private:
  std::string path_;
  std::string old_home_;
  std::string old_xdg_;
  bool had_home_ = false;
  bool had_xdg_ = false;
};

// A fresh temporary folder, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& data);  // creates parent folders
std::string read_file(const std::string& path);

// Caps the size of files this process writes (writes past it fail with EFBIG rather than
// raising SIGXFSZ) for the life of the object.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

// An AppHandle for tests: a chosen resource folder, no windows, records opened paths.
class TestApp : public vm::AppHandle {
 public:
  explicit TestApp(std::string resource_dir = "") : resource_dir_(std::move(resource_dir)) {}
  std::string resource_dir() const override { return resource_dir_; }
  vm::Status open_remote_window(vm::RemoteWindowSpec) override { return vm::fail("no windows in tests"); }
  void close_window(const std::string&) override {}
  vm::Status open_path(const std::string& path) override {
    opened.push_back(path);
    return {};
  }
  std::vector<std::string> opened;

 private:
  std::string resource_dir_;
};

// Runs one call through dispatch_command and waits for its answer (spins a main loop).
// An unknown name gives the shell's "Command X not found" rejection.
vm::Answer call(const vm::AppState& state, const std::string& name, const std::string& payload_json = "{}");

// A state with the built-in settings, a real HTTP client, `app` and a runtime.
struct TestState {
  explicit TestState(vm::AppHandle* app = nullptr);
  vm::Runtime runtime;
  TestApp default_app;
  vm::AppState state;
};

// A cpp-httplib server on 127.0.0.1 with a free port, running on its own thread.
class FakeServer {
 public:
  FakeServer();
  ~FakeServer();
  httplib::Server& server() { return server_; }
  void start();  // call after registering handlers
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  struct Seen {
    std::string method;
    std::string path;  // with the raw query, as sent
    httplib::Headers headers;
    std::string body;
  };
  std::vector<Seen> requests() const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
};

// A server on 127.0.0.1 for answers cpp-httplib will not give: it reads each request's head and
// body, writes `reply` (status line, headers and the start of a body) and then, until the client
// goes or the server ends, does `after`.
class RawServer {
 public:
  enum class After {
    Hang,     // send nothing more, keep the connection open
    Close,    // close the connection
    Trickle,  // send one "x" every 300 ms
    Flood,    // send "x" as fast as the client reads
  };
  RawServer(std::string reply, After after);
  ~RawServer();
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int connections() const { return connections_; }

 private:
  void serve(int fd);
  std::string reply_;
  After after_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};

// A request's headers as sorted "Name: value" lines, without the server's own entries.
std::string header_lines(const FakeServer::Seen& seen);

}  // namespace vmtest
