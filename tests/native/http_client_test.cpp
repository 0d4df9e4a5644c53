// The shared HTTP client against local servers: default headers, time-outs, refused schemes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/support.hpp"

namespace {

std::shared_ptr<vm::HttpClient> client() {
  auto c = vm::HttpClient::create();
  EXPECT_TRUE(c.has_value());
  return *c;
}

TEST(HttpClient, SendsAcceptAnyUnlessTheCallerSetsOneAndNoUserAgent) {
  vmtest::FakeServer fake;
  fake.server().Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  fake.start();
  auto http = client();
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

TEST(HttpClient, RefusesSchemesOtherThanHttpAndHttpsAlsoAfterARedirect) {
  vmtest::FakeServer fake;
  fake.server().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/passwd");
  });
  fake.start();
  auto http = client();
  for (const std::string url : {std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"), fake.base() + "/to-file"}) {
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
  ASSERT_EQ(listen(listener, 0), 0);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers.push_back(s);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto http = vm::HttpClient::create();  // built-in limits: 5 s to connect
  ASSERT_TRUE(http);
  auto r = (*http)->send({"GET", "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", {}, {}});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("Failed to connect"), std::string::npos) << r.error();
  EXPECT_NE(r.error().find("after 500"), std::string::npos) << r.error();
  for (int s : fillers) close(s);
  close(listener);
}

}  // namespace
