// Microsoft sign-in: the code hand-over, the sign-in window's life, and the token chain against
// fake Microsoft, Xbox Live, XSTS and game services on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <thread>

#include "commands/signin/microsoft_login.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/url.hpp"
#include "support/support.hpp"

namespace {

using vmtest::call;

// ---------------------------------------------------------------------------------------------
// An AppHandle whose sign-in window is a record: tests navigate and close it from their own
// thread, which stands in for the window system's main thread.
class WindowDouble : public vm::AppHandle {
 public:
  // This double stands in for the application handle. Its overrides only record calls or return
  // empty results.
  std::string resource_dir() const override { return {}; }

  vm::Status open_remote_window(vm::RemoteWindowSpec spec) override {
    // Only one window can exist at a time. A second open fails with the "already exists" text that
    // the time-out test expects verbatim. opened_ keeps a copy of every spec, and notify_all wakes
    // wait_opened.
    std::lock_guard<std::mutex> lock(mutex_);
    if (window_) return vm::fail("a window with label `" + spec.label + "` already exists");
    window_ = std::make_shared<vm::RemoteWindowSpec>(std::move(spec));
    opened_.push_back(*window_);
    changed_.notify_all();
    return {};
  }

  void close_window(const std::string& label) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_by_command_.push_back(label);
    }
    destroy();
  }

  vm::Status open_path(const std::string&) override { return {}; }

  // Blocks until the n-th window has been opened (1-based).
  void wait_opened(size_t n) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate counts openings ever made, not windows currently open, so wait_opened(2) waits
    // for a second window after the first has closed. The 30-second bound turns a hang into a
    // failed assertion.
    bool ok = changed_.wait_for(lock, std::chrono::seconds(30), [&] { return opened_.size() >= n; });
    // An ASSERT inside this void helper returns only from the helper. The calling thread carries
    // on.
    ASSERT_TRUE(ok) << "no window was opened";
  }

  // A navigation of the open window; nothing happens when none is open.
  void navigate(const std::string& url) {
    std::shared_ptr<vm::RemoteWindowSpec> window;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The pointer is copied under the lock, and the handler is called after the lock is
      // released. A handler that calls back into this double therefore does not wait on mutex_.
      window = window_;
    }
    if (window && window->on_navigation) window->on_navigation(url);
  }

  void user_close() { destroy(); }

  bool is_open() {
    std::lock_guard<std::mutex> lock(mutex_);
    return window_ != nullptr;
  }
  std::vector<vm::RemoteWindowSpec> opened() {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
  }
  std::vector<std::string> closed_by_command() {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_by_command_;
  }

 private:
  // The window goes away: on_closed runs, then its handlers are released.
  void destroy() {
    std::shared_ptr<vm::RemoteWindowSpec> window;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The spec is taken out under the lock, and on_closed runs without it. The local pointer
      // keeps the spec and its handlers alive until on_closed returns. A destroy with no open
      // window does nothing.
      window = std::move(window_);
      window_.reset();
    }
    if (window && window->on_closed) window->on_closed();
  }

  // mutex_ guards window_, opened_ and closed_by_command_. changed_ is signalled on each open.
  // window_ is null whenever no window is open.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<vm::RemoteWindowSpec> window_;
  std::vector<vm::RemoteWindowSpec> opened_;
  std::vector<std::string> closed_by_command_;
};

// ---------------------------------------------------------------------------------------------
// Fake services. Each endpoint answers with a canned status and body.
struct Canned {
  // This is the status and body that one endpoint returns to every request it receives.
  int status = 200;
  std::string body;
};

// The paths of the five chain steps. The profile path is served for GET and the others for POST.
const char* kTokenPath = "/oauth20_token.srf";
const char* kXblPath = "/user/authenticate";
const char* kXstsPath = "/xsts/authorize";
const char* kLoginPath = "/authentication/login_with_xbox";
const char* kProfilePath = "/minecraft/profile";

std::map<std::string, Canned> good_answers() {
  // These answers form one consistent run. Each body carries what the next step sends:
  // "ms-access-1" in the XBL RpsTicket, "xbl-token-2" in the XSTS UserTokens, "uhs-42" and
  // "xsts-token-3" in the identity token, and "mc-access-4" as the profile's bearer token. Only
  // the first xui entry's uhs is used.
  return {
      {kTokenPath, {200, R"({"token_type":"bearer","expires_in":86400,"scope":"XboxLive.signin offline_access","access_token":"ms-access-1","refresh_token":"ms-refresh","user_id":"u1"})"}},
      {kXblPath, {200, R"({"IssueInstant":"2026-01-01T00:00:00Z","NotAfter":"2026-01-15T00:00:00Z","Token":"xbl-token-2","DisplayClaims":{"xui":[{"uhs":"uhs-xbl"}]}})"}},
      {kXstsPath, {200, R"({"IssueInstant":"2026-01-01T00:00:00Z","Token":"xsts-token-3","DisplayClaims":{"xui":[{"uhs":"uhs-42"},{"uhs":"uhs-ignored"}]}})"}},
      {kLoginPath, {200, R"({"username":"0b7c1f0e-0000-4000-8000-000000000000","roles":[],"access_token":"mc-access-4","token_type":"Bearer","expires_in":86400})"}},
      {kProfilePath, {200, R"({"id":"069a79f444e94726a5befca90e38aaf5","name":"Steve","skins":[],"capes":[]})"}},
  };
}

class Services {
 public:
  explicit Services(std::map<std::string, Canned> answers = good_answers()) : answers_(std::move(answers)) {
    // There is one route per canned answer, and each handler captures its Canned by value. The
    // server is started only after every route is registered.
    for (const auto& [path, canned] : answers_) {
      Canned c = canned;
      auto handler = [this, c](const httplib::Request& req, httplib::Response& res) {
        {
          // Recorded before answering, so the record is complete once the client has its answer.
          std::lock_guard<std::mutex> lock(mutex_);
          // Requests are recorded in arrival order, which the tests read as step order.
          seen_.push_back({req.method, req.target, req.headers, req.body});
        }
        res.status = c.status;
        res.set_content(c.body, "application/json");
      };
      if (path == kProfilePath)
        fake_.server().Get(path, handler);
      else
        fake_.server().Post(path, handler);
    }
    fake_.server().Get("/oauth20_authorize.srf", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>Sign in</body></html>", "text/html");
    });
    fake_.start();
  }

  vm::Settings settings() const {
    vm::Settings s = vm::builtin_settings();
    std::string base = fake_.base();
    s.ms_authorize_endpoint = base + "/oauth20_authorize.srf";
    s.ms_token_endpoint = base + kTokenPath;
    s.ms_redirect_uri = base + "/oauth20_desktop.srf";
    s.xbl_authenticate_endpoint = base + kXblPath;
    s.xsts_authorize_endpoint = base + kXstsPath;
    s.mc_login_endpoint = base + kLoginPath;
    s.mc_profile_endpoint = base + kProfilePath;
    s.login_timeout_seconds = 30;  // a broken hand-over fails instead of hanging
    return s;
  }

  std::string base() const { return fake_.base(); }
  std::vector<vmtest::FakeServer::Seen> requests() const {
    // The record is copied under the lock because handlers append to it from the server's threads.
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  std::map<std::string, Canned> answers_;
  mutable std::mutex mutex_;
  std::vector<vmtest::FakeServer::Seen> seen_;
  // fake_ is declared last, so it is destroyed before seen_ and mutex_, which its handlers use.
  vmtest::FakeServer fake_;
};

// A port on 127.0.0.1 that nothing listens on.
int closed_port() {
  // Binding to port 0 lets the kernel choose a free loopback port, and getsockname reads that port
  // back. The socket is closed without listening, so a later connection to the port is expected to
  // be refused.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

std::shared_ptr<vm::HttpClient> client() {
  // A creation error becomes an exception, so callers receive the client directly. GoogleTest
  // reports an exception thrown in a test body as a failure.
  auto http = vm::HttpClient::create();
  if (!http) throw std::runtime_error(http.error());
  return *http;
}

std::string header(const vmtest::FakeServer::Seen& seen, const char* name) {
  auto it = seen.headers.find(name);
  return it == seen.headers.end() ? "<none>" : it->second;
}

// This is the profile file the chain writes into the temporary home's data folder.
std::string profile_path(const vmtest::TempHome& home) { return home.data_dir() + "/minecraft_token.json"; }

// ---------------------------------------------------------------------------------------------
TEST(ExtractCode, FindsTheCodeAsWritten) {
  // The code is read from the query only, from "?code=" or "&code=" up to the next "&" or "#". It
  // is returned exactly as written, with no percent-decoding ("M.C%21%20x " keeps its escapes and
  // trailing space). An empty value is still a code. When "&code=" is followed later by "?code=",
  // the later value is taken. A "code=" inside another name ("mycode=") or before the query does
  // not count.
  struct Case {
    const char* address;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {"https://h/oauth20_desktop.srf?code=M.C5_abc&lc=1033", "M.C5_abc"},
      {"https://h/oauth20_desktop.srf?lc=1033&code=M.C6&state=x", "M.C6"},
      {"https://h/x?a=1&code=amp-first&b=2?code=question", "question"},
      {"https://h/oauth20_desktop.srf?code=abc", "abc"},
      {"https://h/oauth20_desktop.srf?code=", ""},
      {"https://h/oauth20_desktop.srf?code=&lc=1", ""},
      {"https://h/oauth20_desktop.srf?code=M.C%21%20x &lc=1", "M.C%21%20x "},
      {"https://h/oauth20_desktop.srf?error=access_denied&error_description=no", std::nullopt},
      {"https://h/oauth20_desktop.srf?mycode=1", std::nullopt},
      {"", std::nullopt},
      // The query alone: a fragment neither gives a code nor extends one, nor does the path.
      {"https://h/oauth20_desktop.srf#?code=frag", std::nullopt},
      {"https://h/oauth20_desktop.srf#&code=frag", std::nullopt},
      {"https://h/oauth20_desktop.srf?lc=1#&code=frag", std::nullopt},
      {"https://h/oauth20_desktop.srf?code=M.C7#fragment", "M.C7"},
      {"https://h/oauth20_desktop.srf?lc=1&code=M.C8#?code=frag", "M.C8"},
      {"https://h/oauth20_desktop.srf&code=path?lc=1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(vm::extract_code_from_redirect(c.address), c.code) << c.address;
}

constexpr const char* kRedirect = "https://login.example/oauth20_desktop.srf";

// What one navigation hands over through a fresh channel.
std::optional<std::string> handed_over(const std::string& address, const std::string& redirect = kRedirect) {
  // One address is handed to on_login_navigation with a fresh sender in the slot. The receiver is
  // then polled with a deadline of now, so it never waits. Received means a code was sent.
  // TimedOut means nothing was sent, because the slot still holds the sender, so the channel is
  // not closed. Every navigation must be allowed whether or not it hands anything over.
  vm::oneshot::Channel channel = vm::oneshot::make_channel();
  vm::CodeSenderSlot slot;
  slot.sender.emplace(std::move(channel.sender));
  EXPECT_TRUE(vm::on_login_navigation(address, redirect, slot)) << "navigation must be allowed: " << address;
  std::string code;
  auto outcome = channel.receiver.wait_until(std::chrono::steady_clock::now(), code);
  if (outcome == vm::oneshot::Receiver::Outcome::Received) return code;
  EXPECT_EQ(outcome, vm::oneshot::Receiver::Outcome::TimedOut) << address;
  return std::nullopt;
}

TEST(LoginNavigation, HandsOverOnlyNavigationsToTheRedirectPage) {
  struct Case {
    const char* address;
    std::optional<std::string> code;
  };
  const Case cases[] = {
      {"https://login.example/oauth20_desktop.srf?code=M.C1&lc=1033", "M.C1"},
      {"https://login.example/oauth20_desktop.srf?lc=1&code=M.C2", "M.C2"},
      {"https://login.example/oauth20_desktop.srf?code=", ""},
      // The same page written another way: scheme and host in capitals, the default port.
      {"HTTPS://Login.Example:443/oauth20_desktop.srf?code=M.C3", "M.C3"},
      // "code=" off the redirect page, the page without a code, an error redirect.
      {"https://login.example/oauth20_authorize.srf?client_id=1&code=zzz", std::nullopt},
      {"https://login.example/oauth20_desktop.srf?lc=1033", std::nullopt},
      {"https://login.example/oauth20_desktop.srf?error=access_denied", std::nullopt},
      // Contains "code=" and the page's name, but neither "?code=" nor "&code=".
      {"https://login.example/oauth20_desktop.srf#code=abc", std::nullopt},
      // The code is read from the query alone: a fragment neither gives one nor extends one.
      {"https://login.example/oauth20_desktop.srf#?code=ATTACKER", std::nullopt},
      {"https://login.example/oauth20_desktop.srf#&code=ATTACKER", std::nullopt},
      {"https://login.example/oauth20_desktop.srf?lc=1#&code=ATTACKER", std::nullopt},
      {"https://login.example/oauth20_desktop.srf?lc=1#?code=ATTACKER&x", std::nullopt},
      {"https://login.example/oauth20_desktop.srf?code=M.C5#frag", "M.C5"},
      {"https://login.example/oauth20_desktop.srf?lc=1&code=M.C6#?code=ATTACKER", "M.C6"},
      {"https://login.example/oauth20_desktop.srf?lc=1&code=#x", ""},
      // Pages that merely mention the redirect page: another host, port, scheme or path.
      {"http://localhost:8123/beacon?x=oauth20_desktop&code=ATTACKER", std::nullopt},
      {"https://evil.example/oauth20_desktop.srf?code=ATTACKER", std::nullopt},
      {"https://login.example.evil.example/oauth20_desktop.srf?code=ATTACKER", std::nullopt},
      {"https://login.example@evil.example/oauth20_desktop.srf?code=ATTACKER", std::nullopt},
      {"https://login.example:8443/oauth20_desktop.srf?code=ATTACKER", std::nullopt},
      {"http://login.example/oauth20_desktop.srf?code=ATTACKER", std::nullopt},
      {"https://login.example/oauth20_desktop.srf/x?code=ATTACKER", std::nullopt},
      {"https://login.example/x/oauth20_desktop.srf?code=ATTACKER", std::nullopt},
      {"https://login.example/oauth20_desktop.srfx?code=ATTACKER", std::nullopt},
      {"about:blank?code=ATTACKER&oauth20_desktop", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(handed_over(c.address), c.code) << c.address;
  // A redirect address with a port of its own (the fakes' form).
  EXPECT_EQ(handed_over("http://127.0.0.1:9/x/oauth20_desktop.srf?lc=1&code=M.C4", "http://127.0.0.1:9/x/oauth20_desktop.srf"),
            "M.C4");
  EXPECT_EQ(handed_over("http://127.0.0.1:10/x/oauth20_desktop.srf?code=M.C4", "http://127.0.0.1:9/x/oauth20_desktop.srf"),
            std::nullopt);
}

TEST(LoginNavigation, SendsAtMostOneCode) {
  vm::oneshot::Channel channel = vm::oneshot::make_channel();
  vm::CodeSenderSlot slot;
  slot.sender.emplace(std::move(channel.sender));
  // The first hand-over empties the slot, so the second navigation finds no sender. It is still
  // allowed, but its code is dropped, and the receiver only ever sees "first".
  EXPECT_TRUE(vm::on_login_navigation("https://h/oauth20_desktop.srf?code=first", "https://h/oauth20_desktop.srf", slot));
  EXPECT_FALSE(slot.sender.has_value());
  EXPECT_TRUE(vm::on_login_navigation("https://h/oauth20_desktop.srf?code=second", "https://h/oauth20_desktop.srf", slot));
  std::string code;
  EXPECT_EQ(channel.receiver.wait_until(std::chrono::steady_clock::now(), code),
            vm::oneshot::Receiver::Outcome::Received);
  EXPECT_EQ(code, "first");
}

TEST(CodeChannel, DroppedSenderClosesAndLateSendIsIgnored) {
  {
    // A Sender dropped without sending closes the channel. wait_until then returns Closed at once
    // instead of waiting out the 30-second deadline.
    vm::oneshot::Channel channel = vm::oneshot::make_channel();
    { vm::oneshot::Sender gone = std::move(channel.sender); }
    std::string code;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    EXPECT_EQ(channel.receiver.wait_until(deadline, code), vm::oneshot::Receiver::Outcome::Closed);
  }
  {
    vm::CodeSenderSlot slot;
    {
      vm::oneshot::Channel channel = vm::oneshot::make_channel();
      slot.sender.emplace(std::move(channel.sender));
    }  // the waiter gave up
    // The receiver is already gone. The navigation still takes the sender out of the slot, and the
    // send goes nowhere without any error.
    EXPECT_TRUE(vm::on_login_navigation("https://h/oauth20_desktop.srf?code=late", "https://h/oauth20_desktop.srf", slot));
    EXPECT_FALSE(slot.sender.has_value());
  }
}

TEST(CodeChannel, WaitingAgainAfterTheValueOrTheCloseFindsItClosed) {
  // A receiver yields a value or a close only once, and every later wait reports Closed. code is
  // cleared first so that any overwrite would show. Sending again from the moved-from sender does
  // nothing.
  for (bool send : {true, false}) {
    vm::oneshot::Channel channel = vm::oneshot::make_channel();
    if (send) {
      std::move(channel.sender).send("once");
    } else {
      vm::oneshot::Sender gone = std::move(channel.sender);
    }
    std::string code;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    EXPECT_EQ(channel.receiver.wait_until(deadline, code),
              send ? vm::oneshot::Receiver::Outcome::Received : vm::oneshot::Receiver::Outcome::Closed);
    code.clear();
    EXPECT_EQ(channel.receiver.wait_until(deadline, code), vm::oneshot::Receiver::Outcome::Closed) << send;
    EXPECT_EQ(code, "") << send;
    // A spent sender sends nothing.
    std::move(channel.sender).send("twice");
    EXPECT_EQ(channel.receiver.wait_until(deadline, code), vm::oneshot::Receiver::Outcome::Closed) << send;
  }
}

TEST(AuthorizeAddress, ParsedAsAWebAddress) {
  vm::Settings s = vm::builtin_settings();
  s.ms_authorize_endpoint = "https://auth.example/oauth20_authorize.srf";
  s.ms_redirect_uri = "https://auth.example/oauth20_desktop.srf";
  // build_authorize_url percent-encodes only the redirect_uri and leaves the scope's space as
  // written. parse_web_url then turns that space into "%20", which is the form the sign-in window
  // receives.
  EXPECT_EQ(vm::build_authorize_url(s),
            "https://auth.example/oauth20_authorize.srf?client_id=00000000402b5328&response_type=code"
            "&redirect_uri=https%3A%2F%2Fauth.example%2Foauth20_desktop.srf&scope=XboxLive.signin offline_access");
  EXPECT_EQ(vm::url::parse_web_url(vm::build_authorize_url(s)).value(),
            "https://auth.example/oauth20_authorize.srf?client_id=00000000402b5328&response_type=code"
            "&redirect_uri=https%3A%2F%2Fauth.example%2Foauth20_desktop.srf&scope=XboxLive.signin%20offline_access");

  // parse_web_url lower-cases the scheme and host and drops the default port. It encodes spaces in
  // the query and fragment, adds "/" for an empty path, trims the surrounding spaces and turns "\"
  // into "/".
  const std::pair<const char*, const char*> good[] = {
      {"HTTPS://Auth.Example:443/a?b=c d#e f", "https://auth.example/a?b=c%20d#e%20f"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
      {"  http://h/p\\q  ", "http://h/p/q"},
  };
  for (auto [in, out] : good) EXPECT_EQ(vm::url::parse_web_url(in).value_or("<invalid>"), out) << in;
  // An empty host, a port above 65535, a space in the host, and a scheme starting with a digit are
  // each refused.
  for (const char* bad : {"", "no scheme here", "https://", "https://:443/x", "http://exa mple/", "http://h:99999/", "1http://h/"})
    EXPECT_FALSE(vm::url::parse_web_url(bad).has_value()) << bad;
}

// ---------------------------------------------------------------------------------------------
// The chain with every request checked to the byte.
TEST(TokenChain, SendsEachRequestByteForByteAndSavesTheProfile) {
  vmtest::TempHome home;
  Services services;
  vm::Settings s = services.settings();
  auto http = client();

  // The code is sent form-encoded exactly as it is received. "%" becomes "%25" and the space
  // becomes "+", so "%21" goes out as "%2521", as the body check below shows.
  auto profile = vm::complete_sign_in(*http, s, "M.C5_abc%21 x");
  ASSERT_TRUE(profile.has_value()) << profile.error();
  EXPECT_EQ(profile->username, "Steve");
  EXPECT_EQ(profile->uuid, "069a79f444e94726a5befca90e38aaf5");
  EXPECT_EQ(profile->access_token, "mc-access-4");

  auto seen = services.requests();
  ASSERT_EQ(seen.size(), 5u);
  // stoi stops at the first non-digit, so anything after the port in base() is dropped before the
  // port is compared.
  std::string port = std::to_string(std::stoi(services.base().substr(services.base().rfind(':') + 1)));

  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, kTokenPath);
  EXPECT_EQ(header(seen[0], "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].body, "client_id=00000000402b5328&code=M.C5_abc%2521+x&redirect_uri=http%3A%2F%2F127.0.0.1%3A" +
                              port + "%2Foauth20_desktop.srf&grant_type=authorization_code");

  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].path, kXblPath);
  EXPECT_EQ(header(seen[1], "Content-Type"), "application/json");
  EXPECT_EQ(header(seen[1], "Accept"), "application/json");
  EXPECT_EQ(seen[1].body,
            R"({"Properties":{"AuthMethod":"RPS","SiteName":"user.auth.xboxlive.com","RpsTicket":"d=ms-access-1"},)"
            R"("RelyingParty":"http://auth.xboxlive.com","TokenType":"JWT"})");

  EXPECT_EQ(seen[2].method, "POST");
  EXPECT_EQ(seen[2].path, kXstsPath);
  EXPECT_EQ(header(seen[2], "Content-Type"), "application/json");
  EXPECT_EQ(header(seen[2], "Accept"), "application/json");
  EXPECT_EQ(seen[2].body,
            R"({"Properties":{"SandboxId":"RETAIL","UserTokens":["xbl-token-2"]},)"
            R"("RelyingParty":"rp://api.minecraftservices.com/","TokenType":"JWT"})");

  EXPECT_EQ(seen[3].method, "POST");
  EXPECT_EQ(seen[3].path, kLoginPath);
  EXPECT_EQ(header(seen[3], "Content-Type"), "application/json");
  EXPECT_EQ(header(seen[3], "Accept"), "*/*");
  // The identity token combines the first user hash from XSTS with the XSTS token, in the form
  // "XBL3.0 x=<uhs>;<token>".
  EXPECT_EQ(seen[3].body, R"({"identityToken":"XBL3.0 x=uhs-42;xsts-token-3"})");

  EXPECT_EQ(seen[4].method, "GET");
  EXPECT_EQ(seen[4].path, kProfilePath);
  EXPECT_EQ(header(seen[4], "Authorization"), "Bearer mc-access-4");
  EXPECT_EQ(seen[4].body, "");
  // Only the profile request carries an Authorization header; the other four steps send none.
  for (const auto& r : seen) {
    if (r.path != kProfilePath) {
      EXPECT_EQ(header(r, "Authorization"), "<none>") << r.path;
    }
  }

  // The saved file holds exactly the three profile fields in this order, and it is readable and
  // writable by the owner alone (mode 0600).
  const char* expected_file =
      R"({"username":"Steve","uuid":"069a79f444e94726a5befca90e38aaf5","access_token":"mc-access-4"})";
  EXPECT_EQ(vmtest::read_file(profile_path(home)), expected_file);
  struct stat st{};
  ASSERT_EQ(stat(profile_path(home).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(TokenChain, EmptyCodeIsSentAsAnEmptyField) {
  vmtest::TempHome home;
  Services services;
  auto http = client();
  ASSERT_TRUE(vm::complete_sign_in(*http, services.settings(), "").has_value());
  // The first 33 characters are 10 for "client_id=", 16 for the id, 6 for "&code=" and 1 for the
  // next "&". An empty code is still sent as a field, and the chain still succeeds.
  EXPECT_EQ(services.requests().at(0).body.substr(0, 33), "client_id=00000000402b5328&code=&");
}

// Each of the five requests failing in each way.
enum class Fault { NoConnection, RejectedWithBody, RejectedEmpty, RejectedUnreadable, NotJson, MissingKey };

// failed prefixes a transport error and must be followed by some detail. rejected is the text for
// a non-2xx status, followed by the body when one was read.
struct StepInfo {
  const char* path;
  const char* failed;
  const char* rejected;
  const char* lacking_key;  // a 2xx body without the step's required key
};

// The steps are listed in chain order. Each index matches targets[] in the test and steps[] in
// chain_case_name.
const StepInfo kSteps[] = {
    {kTokenPath, "MS token request failed: ", "Microsoft rejected token exchange: ", R"({"token_type":"bearer"})"},
    {kXblPath, "XBL auth failed: ", "XBL rejected auth: ", R"({"DisplayClaims":{"xui":[{"uhs":"u"}]}})"},
    {kXstsPath, "XSTS auth failed: ", "XSTS rejected auth: ", R"({"DisplayClaims":{"xui":[{"uhs":"u"}]}})"},
    {kLoginPath, "Minecraft login failed: ", "Minecraft rejected login: ", R"({"username":"x","access_token":7})"},
    {kProfilePath, "Profile request failed: ", "Could not fetch profile: ", R"({"id":"069a79f4"})"},
};

class ChainFailure : public ::testing::TestWithParam<std::tuple<int, Fault>> {};

TEST_P(ChainFailure, EndsWithTheStepsTextAndSavesNothing) {
  // Steps before the chosen one answer normally. Faults that point the step at another server
  // leave step requests at the fake, for example 2 for the XSTS step. The other faults reach the
  // fake at the failing step, giving step + 1 requests.
  auto [step, fault] = GetParam();
  const StepInfo& info = kSteps[step];
  vmtest::TempHome home;
  auto answers = good_answers();
  switch (fault) {
    // The non-ASCII body checks that the rejected text carries the body byte for byte.
    case Fault::RejectedWithBody: answers[info.path] = {401, R"({"error":"invalid_grant","detail":"ünïcode"})"}; break;
    case Fault::RejectedEmpty: answers[info.path] = {500, ""}; break;
    case Fault::NotJson: answers[info.path] = {200, "<html>maintenance</html>"}; break;
    case Fault::MissingKey: answers[info.path] = {200, info.lacking_key}; break;
    case Fault::NoConnection:
    case Fault::RejectedUnreadable: break;  // both point the step elsewhere below
  }
  Services services(answers);
  vm::Settings s = services.settings();
  std::string* targets[] = {&s.ms_token_endpoint, &s.xbl_authenticate_endpoint, &s.xsts_authorize_endpoint,
                            &s.mc_login_endpoint, &s.mc_profile_endpoint};
  // Nothing listens on this port, so the connection fails before any HTTP exchange.
  if (fault == Fault::NoConnection) *targets[step] = "http://127.0.0.1:" + std::to_string(closed_port()) + info.path;
  // A refusal whose body is cut short.
  vmtest::RawServer cut_short("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 1000\r\n\r\n{\"err",
                              vmtest::RawServer::After::Close);
  if (fault == Fault::RejectedUnreadable) *targets[step] = cut_short.base() + info.path;
  auto http = client();
  auto result = vm::complete_sign_in(*http, s, "M.C1");
  ASSERT_FALSE(result.has_value());
  switch (fault) {
    case Fault::NoConnection:
      EXPECT_TRUE(result.error().starts_with(info.failed)) << result.error();
      EXPECT_GT(result.error().size(), std::string(info.failed).size()) << result.error();
      break;
    case Fault::RejectedWithBody:
      EXPECT_EQ(result.error(), std::string(info.rejected) + R"({"error":"invalid_grant","detail":"ünïcode"})");
      break;
    case Fault::RejectedEmpty:
    case Fault::RejectedUnreadable: EXPECT_EQ(result.error(), info.rejected); break;
    case Fault::NotJson:
    // Both of these faults share one generic decoding text with no step prefix. A wrong type, such
    // as a numeric access_token, counts as a missing key.
    case Fault::MissingKey: EXPECT_EQ(result.error(), "error decoding response body"); break;
  }
  // Later steps never ran and no profile was written.
  size_t reached = services.requests().size();
  bool elsewhere = fault == Fault::NoConnection || fault == Fault::RejectedUnreadable;
  EXPECT_EQ(reached, static_cast<size_t>(elsewhere ? step : step + 1));
  EXPECT_FALSE(vm::fs::exists(profile_path(home)));
  // No token of an earlier step leaks into the text.
  for (const char* token : {"ms-access-1", "xbl-token-2", "xsts-token-3", "mc-access-4", "uhs-42"})
    EXPECT_EQ(result.error().find(token), std::string::npos) << result.error();
}

std::string chain_case_name(const ::testing::TestParamInfo<std::tuple<int, Fault>>& info) {
  // The names come out as "Xsts_NotJson" and the like. The faults[] order must follow the enum's
  // order.
  static const char* steps[] = {"Token", "Xbl", "Xsts", "Login", "Profile"};
  static const char* faults[] = {"NoConnection", "RejectedWithBody", "RejectedEmpty", "RejectedUnreadable", "NotJson",
                                 "MissingKey"};
  return std::string(steps[std::get<0>(info.param)]) + "_" + faults[static_cast<int>(std::get<1>(info.param))];
}

// This builds 5 steps × 6 faults = 30 cases.
INSTANTIATE_TEST_SUITE_P(
    Steps, ChainFailure,
    ::testing::Combine(::testing::Range(0, 5),
                       ::testing::Values(Fault::NoConnection, Fault::RejectedWithBody, Fault::RejectedEmpty,
                                         Fault::RejectedUnreadable, Fault::NotJson, Fault::MissingKey)),
    chain_case_name);

// A token is later sent in a header (and saved): one that could end the header line is refused by
// the step that received it, before anything else is sent or saved.
TEST(TokenChain, RefusesATokenThatCouldEndAHeaderLine) {
  // A CR, LF or NUL in a token makes the step that received it fail. So does a line break in the
  // user hash, which gives the "No user hash" text instead. The last recorded path being that
  // step's own path shows that no later request went out.
  struct Case {
    const char* path;
    std::string body;
    const char* text;
  };
  const Case cases[] = {
      {kTokenPath, R"({"access_token":"tok\r\nX-Injected: yes"})", "Microsoft rejected token exchange: "},
      {kXblPath, R"({"Token":"tok\nX-Injected: yes"})", "XBL rejected auth: "},
      {kXstsPath, R"({"Token":"tok\u0000x","DisplayClaims":{"xui":[{"uhs":"u"}]}})", "XSTS rejected auth: "},
      {kXstsPath, R"({"Token":"t","DisplayClaims":{"xui":[{"uhs":"u\r\nX-Injected: yes"}]}})", "No user hash in XSTS response"},
      {kLoginPath, R"({"access_token":"tok\r\nX-Injected: yes"})", "Minecraft rejected login: "},
  };
  for (const Case& c : cases) {
    vmtest::TempHome home;
    auto answers = good_answers();
    answers[c.path] = {200, c.body};
    Services services(answers);
    auto result = vm::complete_sign_in(*client(), services.settings(), "M.C1");
    ASSERT_FALSE(result.has_value()) << c.body;
    EXPECT_EQ(result.error(), c.text);
    EXPECT_EQ(services.requests().back().path, c.path) << "a later step ran";
    EXPECT_FALSE(vm::fs::exists(profile_path(home)));
  }
}

TEST(TokenChain, XstsAnswersAreReadByTheirRules) {
  struct Case {
    const char* label;
    int status;
    const char* body;
    const char* error;
  };
  // On a 200 answer, XErr is checked before the user hash, as the "XErr before claims" case shows.
  // Known codes map to fixed texts and others to "Unknown XSTS error". Missing, empty or null
  // claims give "No user hash". Token is required even alongside XErr. XErr must be an integer
  // within the 64-bit signed range. A duplicate key, or a malformed later claim, fails decoding.
  // On a non-2xx status XErr is not read, and the body is echoed instead.
  const Case cases[] = {
      {"no account", 200, R"({"Token":"t","XErr":2148916233})",
       "XSTS error 2148916233: No Xbox Live account found. Create one at xbox.com."},
      {"region", 200, R"({"Token":"t","XErr":2148916235,"Message":""})",
       "XSTS error 2148916235: Xbox Live is not available in your region."},
      {"child", 200, R"({"Token":"t","XErr":2148916238})",
       "XSTS error 2148916238: This account is a child account. Add it to a family group first."},
      {"unknown", 200, R"({"Token":"t","XErr":2148916234})", "XSTS error 2148916234: Unknown XSTS error"},
      {"negative", 200, R"({"Token":"t","XErr":-5})", "XSTS error -5: Unknown XSTS error"},
      {"XErr before claims", 200, R"({"Token":"t","DisplayClaims":{"xui":[{"uhs":"u"}]},"XErr":2148916238})",
       "XSTS error 2148916238: This account is a child account. Add it to a family group first."},
      {"empty xui", 200, R"({"Token":"t","DisplayClaims":{"xui":[]}})", "No user hash in XSTS response"},
      {"no claims", 200, R"({"Token":"t"})", "No user hash in XSTS response"},
      {"null optionals", 200, R"({"Token":"t","DisplayClaims":null,"XErr":null})", "No user hash in XSTS response"},
      {"no Token", 200, R"({"DisplayClaims":{"xui":[]}})", "error decoding response body"},
      {"no Token with XErr", 200, R"({"XErr":2148916233})", "error decoding response body"},
      {"XErr float", 200, R"({"Token":"t","XErr":2148916233.0})", "error decoding response body"},
      {"XErr past i64", 200, R"({"Token":"t","XErr":9223372036854775808})", "error decoding response body"},
      {"duplicate Token", 200, R"({"Token":"t","Token":"u","DisplayClaims":{"xui":[{"uhs":"u"}]}})",
       "error decoding response body"},
      {"bad later claim", 200, R"({"Token":"t","DisplayClaims":{"xui":[{"uhs":"a"},{"nope":1}]}})",
       "error decoding response body"},
      {"xui not a list", 200, R"({"Token":"t","DisplayClaims":{"xui":{"uhs":"a"}}})", "error decoding response body"},
      {"refusal with status", 401, R"({"Identity":"0","XErr":2148916233})",
       R"(XSTS rejected auth: {"Identity":"0","XErr":2148916233})"},
  };
  vmtest::TempHome home;
  for (const Case& c : cases) {
    auto answers = good_answers();
    answers[kXstsPath] = {c.status, c.body};
    Services services(answers);
    auto http = client();  // dropped before the server, so no kept-alive connection holds it up
    auto result = vm::complete_sign_in(*http, services.settings(), "M.C1");
    ASSERT_FALSE(result.has_value()) << c.label;
    EXPECT_EQ(result.error(), c.error) << c.label;
    // Each case stops at XSTS, the third request, so the login and profile steps never run.
    EXPECT_EQ(services.requests().size(), 3u) << c.label;
  }
  EXPECT_FALSE(vm::fs::exists(profile_path(home)));
}

TEST(TokenChain, SaveFailureAfterAllFiveRequestsIsTheCommandsFailure) {
  vmtest::TempHome home;
  // The data folder's parent is a plain file, so the program folder cannot be made.
  vmtest::write_file(home.path() + "/.local/share", "not a folder");
  Services services;
  auto http = client();
  auto result = vm::complete_sign_in(*http, services.settings(), "M.C1");
  ASSERT_FALSE(result.has_value());
  // All five requests succeed before the save fails. The command's error is exactly the system
  // text for ENOTDIR, with no prefix added.
  EXPECT_EQ(result.error(), vm::fs::os_error_text(ENOTDIR));
  EXPECT_EQ(services.requests().size(), 5u);
}

// ---------------------------------------------------------------------------------------------
// The whole command through the command table, with the window double.
struct CommandRun {
  // window is declared first because t is built with its address. t is destroyed first, and window
  // outlives it.
  WindowDouble window;
  vmtest::TestState t{&window};
};

TEST(MicrosoftLogin, TheShippedAppWaitsThreeMinutesForTheSignIn) {
  // The built-in wait is 180 seconds. Services::settings lowers it to 30 for the other tests.
  EXPECT_EQ(vm::builtin_settings().login_timeout_seconds, 180);
}

TEST(MicrosoftLogin, SignsInThroughTheWindowAndClosesIt) {
  vmtest::TempHome home;
  Services services;
  CommandRun run;
  run.t.state.settings = services.settings();

  // This thread plays the window system. Neither the authorize page carrying "code=" nor a page
  // that only names the redirect hands anything over. The first redirect hands over
  // "M.C5_first%21". The second finds the slot already spent.
  std::thread ui([&] {
    run.window.wait_opened(1);
    run.window.navigate(services.base() + "/oauth20_authorize.srf?client_id=00000000402b5328&code=not-this");
    // A page that only mentions the redirect page hands over nothing.
    run.window.navigate(services.base() + "/beacon?x=oauth20_desktop&code=ATTACKER");
    run.window.navigate(services.base() + "/oauth20_desktop.srf?code=M.C5_first%21&lc=1033");
    run.window.navigate(services.base() + "/oauth20_desktop.srf?code=M.C5_second&lc=1033");
  });
  // call blocks until the command finishes. The thread is joined afterwards, so its navigations
  // run while the command waits.
  vm::Answer answer = call(run.t.state, "microsoft_login");
  ui.join();

  ASSERT_TRUE(answer.has_value()) << answer.error();
  const char* expected =
      R"({"username":"Steve","uuid":"069a79f444e94726a5befca90e38aaf5","access_token":"mc-access-4"})";
  EXPECT_EQ(answer->dump(), expected);
  EXPECT_EQ(vmtest::read_file(profile_path(home)), expected);

  auto opened = run.window.opened();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].label, "ms-login");
  EXPECT_EQ(opened[0].title, "Sign in with Microsoft");
  EXPECT_EQ(opened[0].width, 480);
  EXPECT_EQ(opened[0].height, 640);
  // The window receives the authorize address in parse_web_url's form, with "%20" in the scope.
  std::string port = services.base().substr(services.base().rfind(':') + 1);
  EXPECT_EQ(opened[0].url, services.base() +
                               "/oauth20_authorize.srf?client_id=00000000402b5328&response_type=code"
                               "&redirect_uri=http%3A%2F%2F127.0.0.1%3A" + port +
                               "%2Foauth20_desktop.srf&scope=XboxLive.signin%20offline_access");
  // The command closes its own window by the label "ms-login" after receiving the code.
  EXPECT_EQ(run.window.closed_by_command(), std::vector<std::string>{"ms-login"});
  EXPECT_FALSE(run.window.is_open());

  auto seen = services.requests();
  ASSERT_EQ(seen.size(), 5u);
  // The code sent is the first one, form-encoded, so "%21" appears as "%2521".
  EXPECT_TRUE(seen[0].body.starts_with("client_id=00000000402b5328&code=M.C5_first%2521&redirect_uri=")) << seen[0].body;
}

TEST(MicrosoftLogin, ClosingTheWindowEndsTheWait) {
  vmtest::TempHome home;
  Services services;
  CommandRun run;
  run.t.state.settings = services.settings();

  std::thread ui([&] {
    // The error redirect hands nothing over. Closing the window then drops the sender, so the
    // waiting command sees the channel closed and fails before sending any request.
    run.window.wait_opened(1);
    run.window.navigate(services.base() + "/oauth20_desktop.srf?error=access_denied");
    run.window.user_close();
  });
  vm::Answer answer = call(run.t.state, "microsoft_login");
  ui.join();

  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error(), "Failed to receive auth code");
  EXPECT_TRUE(services.requests().empty());
  EXPECT_FALSE(vm::fs::exists(profile_path(home)));
}

TEST(MicrosoftLogin, TimeOutLeavesTheWindowOpenAndBlocksASecondSignIn) {
  vmtest::TempHome home;
  Services services;
  CommandRun run;
  run.t.state.settings = services.settings();
  // With a 1-second wait and no navigation, the first call times out. The error text does not
  // depend on this setting.
  run.t.state.settings.login_timeout_seconds = 1;

  vm::Answer first = call(run.t.state, "microsoft_login");
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(first.error(), "Login timed out after 3 minutes");
  // On time-out the command leaves its window open, so the double still holds it and the second
  // call cannot open one. That call fails with the double's "already exists" text after the
  // command's prefix.
  EXPECT_TRUE(run.window.is_open());
  EXPECT_TRUE(run.window.closed_by_command().empty());

  vm::Answer second = call(run.t.state, "microsoft_login");
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error(), "Failed to create login window: a window with label `ms-login` already exists");
  EXPECT_EQ(run.window.opened().size(), 1u);

  // The abandoned window still runs its handler; a code caught now goes nowhere.
  run.window.navigate(services.base() + "/oauth20_desktop.srf?code=too-late");
  run.window.user_close();
  EXPECT_TRUE(services.requests().empty());

  // With the window gone a new sign-in opens one again.
  std::thread ui([&] {
    // Once the user has closed the first window, a third call opens a second one. This thread
    // waits for that second opening, then closes the window.
    run.window.wait_opened(2);
    run.window.user_close();
  });
  vm::Answer third = call(run.t.state, "microsoft_login");
  ui.join();
  ASSERT_FALSE(third.has_value());
  EXPECT_EQ(third.error(), "Failed to receive auth code");
  EXPECT_FALSE(vm::fs::exists(profile_path(home)));
}

TEST(MicrosoftLogin, AnUnparsableAuthorizeAddressOpensNoWindow) {
  vmtest::TempHome home;
  CommandRun run;
  // The authorize address is parsed before any window is opened. Both bad endpoints fail with
  // "Invalid auth URL" and leave the double with no openings.
  for (const char* endpoint : {"not an address", "https://"}) {
    run.t.state.settings.ms_authorize_endpoint = endpoint;
    vm::Answer answer = call(run.t.state, "microsoft_login");
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), "Invalid auth URL") << endpoint;
  }
  EXPECT_TRUE(run.window.opened().empty());
}

}  // namespace
