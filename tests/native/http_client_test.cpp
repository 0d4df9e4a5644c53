// The shared HTTP client against local servers: default headers, time-outs, refused schemes.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <set>
#include <thread>

#include "support/support.hpp"

namespace {

using vmtest::RawServer;

// Creates a client with the given options and returns the shared pointer. A failed creation is
// recorded as a test failure.
std::shared_ptr<vm::HttpClient> client(vm::HttpClientOptions options = {}) {
  auto c = vm::HttpClient::create(options);
  EXPECT_TRUE(c.has_value());
  return *c;
}

// Seconds since start on the steady clock, which changes to the wall clock do not move.
double elapsed_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The client's built-in limits allow 10 s; an answer that takes less than this was not waited out.
constexpr double kAtOnce = 5.0;

TEST(HttpClient, SendsAcceptAnyUnlessTheCallerSetsOneAndNoUserAgent) {
  vmtest::FakeServer fake;
  fake.server().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  fake.start();
  auto http = client();
  // Request fields in order: method, URL, headers, optional body.
  auto plain = http->send({"GET", fake.base() + "/x", {}, {}});
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ(plain->status, 200);
  EXPECT_EQ(plain->body, "ok");
  auto own = http->send({"GET", fake.base() + "/x", {{"Accept", "application/json"}}, {}});
  ASSERT_TRUE(own);
  auto seen = fake.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].headers.find("Accept")->second, "*/*");
  EXPECT_EQ(seen[0].headers.count("User-Agent"), 0u);
  EXPECT_EQ(seen[1].headers.count("Accept"), 1u);
  EXPECT_EQ(seen[1].headers.find("Accept")->second, "application/json");
}

// libcurl (with OpenSSL and the rest it brings) is in the process only once a request is sent.
// The check runs in a fresh process of its own, so no earlier test has loaded it already.
TEST(HttpClient, OpensLibcurlOnlyForTheFirstRequest) {
  // In the threadsafe style the child process runs the test binary again from the start, so
  // earlier tests cannot have loaded libcurl. RTLD_NOLOAD only asks whether the library is already
  // loaded and never loads it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Port 1 on loopback is expected to refuse, so the request fails only after libcurl has loaded.
  // The child prints its four flags, and the parent matches them on stderr.
  auto loaded = [] { return dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
  EXPECT_EXIT(
      {
        bool at_start = loaded();
        auto http = vm::HttpClient::create();
        bool after_create = loaded();
        auto refused = (*http)->send({"GET", "http://127.0.0.1:1/", {}, {}});
        std::fprintf(stderr, "start %d create %d request %d error %d\n", at_start, after_create, loaded(), !refused);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "start 0 create 0 request 1 error 1");
}

// A 503 comes back as a value: the status and body are filled in, and success() is false.
TEST(HttpClient, StatusOutsideSuccessIsAnAnswerNotAnError) {
  vmtest::FakeServer fake;
  fake.server().Post("/e", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 503;
    res.set_content("down: " + req.body, "text/plain");
  });
  fake.start();
  auto r = client()->send({"POST", fake.base() + "/e", {{"Content-Type", "application/json"}}, std::string("{}")});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 503);
  EXPECT_FALSE(r->success());
  EXPECT_EQ(r->body, "down: {}");
}

// Direct file and ftp URLs fail, and so does an http answer that redirects to a file URL. Each
// failure carries some error text.
TEST(HttpClient, RefusesSchemesOtherThanHttpAndHttpsAlsoAfterARedirect) {
  vmtest::FakeServer fake;
  fake.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/passwd");
  });
  fake.start();
  auto http = client();
  for (const std::string& url : {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"), fake.base() + "/to-file"}) {
    auto r = http->send({"GET", url, {}, {}});
    ASSERT_FALSE(r) << url;
    EXPECT_FALSE(r.error().empty());
  }
}

TEST(HttpClient, MalformedAddressGivesCurlsText) {
  auto r = client()->send({"GET", "http://", {}, {}});
  ASSERT_FALSE(r);
  EXPECT_FALSE(r.error().empty());
}

// A body that keeps trickling past the total time-out still fails: the limit covers the whole transfer.
TEST(HttpClient, TotalTimeoutCoversATricklingBody) {
  vmtest::FakeServer fake;
  fake.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
      // offset is the number of bytes already sent. One byte every 400 ms means about 41 calls
      // before done(), far beyond the 10 s total.
      if (offset > 40) {  // 40 bytes at 400 ms: 16 s, well past the limit
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      return sink.write("x", 1);
    });
  });
  fake.start();
  auto http = vm::HttpClient::create();  // built-in limits: 10 s in all
  ASSERT_TRUE(http);
  auto r = (*http)->send({"GET", fake.base() + "/slow", {}, {}});
  ASSERT_FALSE(r);
  // Only the start of the millisecond figure is fixed, since the exact count varies from run to
  // run.
  EXPECT_NE(r.error().find("Operation timed out after 10"), std::string::npos) << r.error();
}

// A listener whose accept queue is full leaves the connection hanging: the connect limit ends it.
TEST(HttpClient, ConnectTimeoutEndsAHangingConnection) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Port 0 lets the kernel pick a port, which getsockname then reads back. A backlog of 0 makes
  // the accept queue as short as possible.
  ASSERT_EQ(listen(listener, 0), 0);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::vector<int> fillers;
  // No one ever accepts, so these four non-blocking connects fill the queue and later connects
  // hang. The 100 ms pause lets them settle.
  for (int i = 0; i < 4; ++i) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers.push_back(s);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto http = vm::HttpClient::create();  // built-in limits: 5 s to connect
  ASSERT_TRUE(http);
  auto start = std::chrono::steady_clock::now();
  auto r = (*http)->send({"GET", "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", {}, {}});
  ASSERT_FALSE(r);
  // "Failed to connect to 127.0.0.1 port N after 5003 ms: ..."; the figure moves with the load.
  EXPECT_TRUE(std::regex_search(r.error(), std::regex("^Failed to connect .* after [0-9]+ ms"))) << r.error();
  // The bounds bracket the 5 s connect limit with room for a loaded machine.
  EXPECT_GE(elapsed_since(start), 4.5);
  EXPECT_LT(elapsed_since(start), 9.0);
  for (int s : fillers) close(s);
  close(listener);
}

// A header line break would let a value (a token from a server, say) add headers of its own.
TEST(HttpClient, RefusesHeadersHoldingLineBreaksAndSendsNothing) {
  vmtest::FakeServer fake;
  fake.server().Get("/p", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  fake.start();
  auto http = client();
  // CRLF, a bare LF and a NUL in a value (length 18 keeps the NUL and "tail"), and a break in a
  // header name.
  const vm::Headers bad[] = {
      {{"Authorization", "Bearer secret\r\nX-Injected: yes"}},
      {{"Authorization", "Bearer secret\nX-Injected: yes"}},
      {{"Authorization", std::string("Bearer secret\0tail", 18)}},
      {{"X-Injected: yes\r\nAuthorization", "Bearer secret"}},
  };
  for (const auto& headers : bad) {
    auto r = http->send({"GET", fake.base() + "/p", headers, {}});
    ASSERT_FALSE(r) << headers[0].first;
    // The error names the forbidden characters but never repeats the header value, so the token
    // stays out of logs.
    EXPECT_NE(r.error().find("CR, LF or NUL"), std::string::npos) << r.error();
    EXPECT_EQ(r.error().find("secret"), std::string::npos) << r.error();
  }
  // None of the bad requests reached the server.
  EXPECT_TRUE(fake.requests().empty());
  EXPECT_TRUE(http->send({"GET", fake.base() + "/p", {{"Authorization", "Bearer secret"}}, {}}));
}

// The body of an answer outside 2xx is read only when asked for and within its limit; one that
// cannot be read leaves the status standing and does not hold the caller up.
TEST(HttpClient, ErrorBodiesAreReadOnlyWhenAskedForAndWithinTheirLimit) {
  // Each server announces more body than it sends, or floods, or hangs after its head. Reading a
  // body it should not read would either stall the test or show up in body_read.
  const std::string short_head = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 1000\r\n\r\nshort";
  RawServer hangs(short_head, RawServer::After::Hang);
  RawServer closes(short_head, RawServer::After::Close);
  RawServer trickles("HTTP/1.1 404 Not Found\r\nContent-Length: 1000\r\n\r\n", RawServer::After::Trickle);
  RawServer whole("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 8\r\n\r\nbad news", RawServer::After::Hang);
  RawServer huge("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2000000\r\n\r\n", RawServer::After::Flood);
  struct Case {
    const RawServer& server;
    vm::BodyLimits limits;
    long status;
    bool body_read;
    std::string body;
  };
  // failure = 0 means the error body is never read. The default limit reads the 8-byte body but
  // not the 2,000,000-byte one, and a limit of 7 is below 8, so that body stays unread.
  const Case cases[] = {
      {hangs, {.failure = 0}, 503, false, ""},
      {trickles, {.failure = 0}, 404, false, ""},
      {closes, {}, 503, false, ""},
      {whole, {}, 500, true, "bad news"},
      {whole, {.failure = 7}, 500, false, ""},
      {huge, {}, 500, false, ""},
  };
  auto http = client();
  for (const Case& c : cases) {
    auto start = std::chrono::steady_clock::now();
    auto r = http->send({"GET", c.server.base() + "/", {}, {}}, c.limits);
    ASSERT_TRUE(r) << r.error();
    // Every case must return well before any 10 s limit could end it.
    EXPECT_LT(elapsed_since(start), kAtOnce);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body_read, c.body_read) << c.status;
    EXPECT_EQ(r->body, c.body);
  }
}

// No body larger than the client's limit is taken in, whether announced or only received.
TEST(HttpClient, RefusesBodiesOverTheSizeLimit) {
  // Announces 2 GiB (2147483648 bytes) and then floods.
  RawServer two_gb("HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n", RawServer::After::Flood);
  vmtest::FakeServer fake;
  fake.server().Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    size_t n = std::stoul(req.matches[1]);
    res.set_chunked_content_provider("application/octet-stream", [n](size_t offset, httplib::DataSink& sink) {
      // Writes chunks of at most 300 bytes, for example 300, 300, 300 and 100 for 1000. There is
      // no Content-Length, so the limit must be checked on the bytes actually received.
      if (offset < n) return sink.write(std::string(std::min<size_t>(n - offset, 300), 'b').data(), std::min<size_t>(n - offset, 300));
      sink.done();
      return true;
    });
  });
  fake.start();

  auto start = std::chrono::steady_clock::now();
  auto big = client()->send({"GET", two_gb.base() + "/", {}, {}});  // built-in limit: 512 MiB
  ASSERT_FALSE(big);
  // The buffered send refuses at 33554432 bytes and send_streaming at 536870912 bytes. Both refuse
  // from the announced length, before any body arrives.
  EXPECT_EQ(big.error(), "response body too large: more than 33554432 bytes");
  bool opened = false;
  auto streamed = client()->send_streaming({"GET", two_gb.base() + "/", {}, {}},
                                           {[&](const vm::HttpResponse&) -> vm::Status {
                                              opened = true;
                                              return {};
                                            },
                                            [](std::string_view) -> vm::Status { return {}; }});
  ASSERT_FALSE(streamed);
  EXPECT_EQ(streamed.error(), "response body too large: more than 536870912 bytes");
  // The refusal comes before the open callback, so no target is opened.
  EXPECT_FALSE(opened);
  EXPECT_LT(elapsed_since(start), kAtOnce);

  auto small = client({.max_body_bytes = 1000});
  // Exactly at the limit passes, while one byte over fails.
  auto at_limit = small->send({"GET", fake.base() + "/bytes/1000", {}, {}});
  ASSERT_TRUE(at_limit) << at_limit.error();
  EXPECT_EQ(at_limit->body.size(), 1000u);
  auto over = small->send({"GET", fake.base() + "/bytes/1001", {}, {}});
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), "response body too large: more than 1000 bytes");
}

TEST(HttpClient, StreamsASuccessBodyInPiecesAndReadsNoOtherBody) {
  std::string payload;
  // 200000 bytes cycling a to z, enough to arrive in several pieces.
  for (int i = 0; i < 200000; ++i) payload += static_cast<char>('a' + i % 26);
  vmtest::FakeServer fake;
  fake.server().Get("/file", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(payload, "application/octet-stream");
  });
  fake.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such file", "text/plain");
  });
  fake.start();
  auto http = client();

  struct Seen {
    std::vector<long> opened;
    std::string body;
    int pieces = 0;
  };
  // The open callback records each status and can refuse with a given text. The write callback
  // appends each piece or refuses.
  auto target = [](Seen& seen, std::optional<std::string> refuse_open, std::optional<std::string> refuse_write) {
    return vm::BodyTarget{[&seen, refuse_open](const vm::HttpResponse& head) -> vm::Status {
                            seen.opened.push_back(head.status);
                            if (refuse_open) return vm::fail(*refuse_open);
                            return {};
                          },
                          [&seen, refuse_write](std::string_view piece) -> vm::Status {
                            if (refuse_write) return vm::fail(*refuse_write);
                            seen.body += piece;
                            ++seen.pieces;
                            return {};
                          }};
  };

  Seen ok;
  auto r = http->send_streaming({"GET", fake.base() + "/file", {}, {}}, target(ok, {}, {}));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->status, 200);
  // A streamed body goes only to the target and is not kept in the response.
  EXPECT_TRUE(r->body.empty());
  EXPECT_EQ(ok.opened, std::vector<long>{200});
  EXPECT_EQ(ok.body, payload);
  EXPECT_GT(ok.pieces, 1);

  Seen missing;
  auto m = http->send_streaming({"GET", fake.base() + "/missing", {}, {}}, target(missing, {}, {}));
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->status, 404);
  // For a 404 the body is not read and the target is never opened.
  EXPECT_FALSE(m->body_read);
  EXPECT_TRUE(missing.opened.empty());

  Seen refused_open, refused_write;
  auto o = http->send_streaming({"GET", fake.base() + "/file", {}, {}}, target(refused_open, "No space left", {}));
  ASSERT_FALSE(o);
  // The target's own error text comes back unchanged, and nothing is written after a refused open.
  EXPECT_EQ(o.error(), "No space left");
  EXPECT_EQ(refused_open.pieces, 0);
  auto w = http->send_streaming({"GET", fake.base() + "/file", {}, {}}, target(refused_write, {}, "Disk quota exceeded"));
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error(), "Disk quota exceeded");
}

// Many threads at once on one client: each request has a connection to itself, and connections
// are still reused from one request to the next.
TEST(HttpClient, ServesManyThreadsAtOnce) {
  vmtest::FakeServer fake;
  // 24 server threads for 16 client threads, and keep-alive up to 1000 requests, so the server
  // itself does not force new connections.
  fake.server().new_task_queue = [] { return new httplib::ThreadPool(24); };
  fake.server().set_keep_alive_max_count(1000);
  fake.server().set_tcp_nodelay(true);
  fake.server().Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("n=" + req.matches[1].str(), "text/plain");
  });
  fake.start();
  constexpr int kThreads = 16, kRequests = 200;
  std::atomic<int> failures{0};
  std::set<std::string> peers;
  std::mutex peers_mutex;
  {
    auto http = client();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < kRequests; ++i) {
          // Each request's number is unique, so the echo check catches an answer delivered to the
          // wrong thread.
          std::string n = std::to_string(t * kRequests + i);
          auto r = http->send({"GET", fake.base() + "/echo/" + n, {}, {}});
          if (!r || r->status != 200 || r->body != "n=" + n) ++failures;
        }
      });
    for (auto& th : threads) th.join();
  }

  EXPECT_EQ(failures, 0);
  auto seen = fake.requests();
  EXPECT_EQ(seen.size(), size_t{kThreads * kRequests});
  // REMOTE_PORT gives each request's client port. Fewer than 320 distinct ports for 3200 requests
  // means connections were reused.
  for (const auto& s : seen) peers.insert(s.headers.find("REMOTE_PORT")->second);
  EXPECT_LT(peers.size(), seen.size() / 10) << "connections are not reused";
}

}  // namespace
