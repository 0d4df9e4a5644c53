#include "shell/core/http.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <mutex>

namespace vm {

namespace {

// libcurl is opened on the first request instead of being linked: with OpenSSL and the dozen
// libraries it pulls in it would be loaded, relocated and kept in memory by every start of the
// app, most of which send nothing before the player browses or launches.
#define VM_CURL_FUNCTIONS(X)                                                                       \
  X(global_init) X(easy_init) X(easy_reset) X(easy_setopt) X(easy_perform) X(easy_cleanup)       \
  X(easy_strerror) X(share_init) X(share_setopt) X(share_cleanup) X(share_strerror) X(slist_append) \
  X(slist_free_all)

struct Curl {
#define VM_CURL_POINTER(name) decltype(&::curl_##name) name;
  VM_CURL_FUNCTIONS(VM_CURL_POINTER)
#undef VM_CURL_POINTER
};

// Opens libcurl and sets it up, once per process; later calls give the same answer.
const Result<const Curl*>& load_curl() {
  static const Result<const Curl*> loaded = []() -> Result<const Curl*> {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);  // never closed
    if (!lib) return fail(std::string("could not load libcurl: ") + dlerror());
    static Curl api;
    bool complete = true;
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      complete = complete && fn;
    };
#define VM_CURL_BIND(name) bind(api.name, "curl_" #name);
    VM_CURL_FUNCTIONS(VM_CURL_BIND)
#undef VM_CURL_BIND
    if (!complete) return fail("could not load libcurl: a function is missing");
    if (CURLcode rc = api.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) return fail(api.easy_strerror(rc));
    return &api;
  }();
  return loaded;
}

}  // namespace

struct HttpClient::Impl {
  HttpClientOptions options;
  const Curl* curl = nullptr;  // set by `ready`
  CURLSH* share = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  // Easy handles not in use. A handle serves one request at a time and keeps its connections
  // open for whichever request borrows it next.
  std::mutex pool_mutex;
  std::vector<CURL*> idle;

  std::once_flag ready_once;
  Status ready_status;

  ~Impl() {
    if (!curl) return;
    for (CURL* handle : idle) curl->easy_cleanup(handle);
    if (share) curl->share_cleanup(share);
  }

  // Loads libcurl and creates the shared caches on the first request; the answer stays.
  const Status& ready();

  CURL* borrow() {
    {
      std::lock_guard<std::mutex> lock(pool_mutex);
      if (!idle.empty()) {
        CURL* handle = idle.back();
        idle.pop_back();
        curl->easy_reset(handle);  // keeps its connections, DNS and TLS caches
        return handle;
      }
    }
    return curl->easy_init();
  }

  void give_back(CURL* handle) {
    constexpr size_t kMaxIdle = 32;
    std::unique_lock<std::mutex> lock(pool_mutex);
    if (idle.size() < kMaxIdle) {
      idle.push_back(handle);
      return;
    }
    lock.unlock();
    curl->easy_cleanup(handle);
  }
};

namespace {

void lock_cb(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<HttpClient::Impl*>(user)->locks[data].lock();
}
void unlock_cb(CURL*, curl_lock_data data, void* user) {
  static_cast<HttpClient::Impl*>(user)->locks[data].unlock();
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

const std::string* find_header(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (same_name(key, name)) return &value;
  return nullptr;
}

// A header that would end its line early and start another is never sent. The value may be a
// token: it stays out of the text.
Status check_headers(const Headers& headers) {
  for (const auto& [name, value] : headers) {
    if (!fits_in_header(name)) return fail("refused to send a header whose name holds CR, LF or NUL");
    if (!fits_in_header(value))
      return fail("refused to send header " + name + ": its value holds CR, LF or NUL");
  }
  return {};
}

std::optional<std::uint64_t> parse_decimal(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string too_large(std::uint64_t limit) {
  return "response body too large: more than " + std::to_string(limit) + " bytes";
}

// One request's rules for its body, and what has arrived so far.
struct Transfer {
  std::uint64_t success_limit = 0;
  std::uint64_t failure_limit = 0;
  const BodyTarget* target = nullptr;  // none: a 2xx body goes to `response.body`

  HttpResponse response;
  bool head_done = false;            // the final status and headers are in
  std::uint64_t limit = 0;           // for the body now arriving
  std::uint64_t received = 0;
  std::optional<std::string> error;  // why we ended the transfer, when it is a failure

  // Ends the transfer from a callback (curl then reports a write error, which `finish` reads as ours).
  bool stop(std::optional<std::string> why = std::nullopt) {
    error = std::move(why);
    return false;
  }

  // The blank line after a header block. Only the final block decides the body's fate: a 1xx
  // block comes before the real one, and a redirect's block before the next address's.
  bool end_of_head() {
    long status = response.status;
    if (status < 200) return true;
    if (status >= 300 && status < 400 && find_header(response.headers, "location")) return true;
    head_done = true;
    std::optional<std::uint64_t> announced;
    if (const std::string* length = find_header(response.headers, "content-length")) announced = parse_decimal(*length);
    if (response.success()) {
      limit = success_limit;
      if (announced && *announced > limit) return stop(too_large(limit));
      if (target) {
        if (auto opened = target->open(response); !opened) return stop(opened.error());
      }
      return true;
    }
    response.body_read = false;
    limit = failure_limit;
    if (limit == 0 || (announced && *announced > limit)) return stop();
    return true;
  }

  bool take_body(std::string_view piece) {
    if (!head_done) return true;  // the body of a redirect that is followed
    received += piece.size();
    if (!response.success()) {
      if (received > limit) {
        response.body.clear();
        return stop();
      }
      response.body.append(piece);
      return true;
    }
    if (received > limit) return stop(too_large(limit));
    if (!target) {
      response.body.append(piece);
      return true;
    }
    if (auto written = target->write(piece); !written) return stop(written.error());
    return true;
  }

  Result<HttpResponse> finish(CURLcode rc, const char* curl_error, const Curl& api) {
    if (error) return fail(*error);
    if (rc == CURLE_OK) {
      if (!head_done) return fail("the answer ended before its headers");  // a body target was never opened
      response.body_read = true;
      return std::move(response);
    }
    // The head of an answer outside 2xx is all its caller needs; its body was not asked for, or
    // was over its limit or cut short.
    if (head_done && !response.success()) {
      response.body.clear();
      return std::move(response);
    }
    // The error buffer stays empty for some failures (a malformed address among them).
    return fail(curl_error[0] ? std::string(curl_error) : std::string(api.easy_strerror(rc)));
  }
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  return static_cast<Transfer*>(user)->take_body({data, size * count}) ? size * count : 0;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  if (transfer->head_done) return n;  // trailers
  // A status line starts a new header block (after a redirect or a 1xx answer).
  if (line.starts_with("HTTP/")) {
    transfer->response.headers.clear();
    auto space = line.find(' ');
    std::uint64_t status = 0;
    if (space != std::string_view::npos && line.size() >= space + 4) status = parse_decimal(line.substr(space + 1, 3)).value_or(0);
    transfer->response.status = static_cast<long>(status);
    return n;
  }
  if (line == "\r\n" || line == "\n") return transfer->end_of_head() ? n : 0;
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    std::string name(line.substr(0, colon));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string_view value = line.substr(colon + 1);
    auto first = value.find_first_not_of(" \t");
    auto last = value.find_last_not_of(" \t\r\n");
    value = first == std::string_view::npos ? std::string_view() : value.substr(first, last - first + 1);
    transfer->response.headers.emplace_back(std::move(name), std::string(value));
  }
  return n;
}

}  // namespace

bool fits_in_header(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

HttpClient::HttpClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpClient::~HttpClient() = default;

Result<std::shared_ptr<HttpClient>> HttpClient::create(HttpClientOptions options) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  return std::shared_ptr<HttpClient>(new HttpClient(std::move(impl)));
}

const Status& HttpClient::Impl::ready() {
  std::call_once(ready_once, [this] {
    const Result<const Curl*>& loaded = load_curl();
    if (!loaded) {
      ready_status = fail(loaded.error());
      return;
    }
    curl = *loaded;
    share = curl->share_init();
    if (!share) {
      ready_status = fail("could not create the shared DNS and TLS caches");
      return;
    }
    curl->share_setopt(share, CURLSHOPT_LOCKFUNC, lock_cb);
    curl->share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock_cb);
    curl->share_setopt(share, CURLSHOPT_USERDATA, this);
    // Never the connection cache: libcurl does not support sharing connections between threads.
    for (auto data : {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
      CURLSHcode rc = curl->share_setopt(share, CURLSHOPT_SHARE, data);
      if (rc != CURLSHE_OK) {
        ready_status = fail(curl->share_strerror(rc));
        return;
      }
    }
  });
  return ready_status;
}

namespace {

Result<HttpResponse> perform(HttpClient::Impl& impl, const HttpRequest& request, Transfer& transfer) {
  if (auto ok = check_headers(request.headers); !ok) return fail(ok.error());
  if (const Status& ready = impl.ready(); !ready) return fail(ready.error());
  const Curl& api = *impl.curl;
  CURL* curl = impl.borrow();
  if (!curl) return fail("could not create a request");
  auto give_back = [&impl](CURL* handle) { impl.give_back(handle); };
  std::unique_ptr<CURL, decltype(give_back)> lease(curl, give_back);

  char error[CURL_ERROR_SIZE] = {0};
  curl_slist* header_list = nullptr;
  if (!find_header(request.headers, "Accept")) header_list = api.slist_append(header_list, "Accept: */*");
  for (const auto& [name, value] : request.headers)
    header_list = api.slist_append(header_list, (name + ": " + value).c_str());
  // curl adds "Expect: 100-continue" to large bodies; services here answer directly.
  header_list = api.slist_append(header_list, "Expect:");
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> header_guard(header_list, api.slist_free_all);

  api.easy_setopt(curl, CURLOPT_SHARE, impl.share);
  api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api.easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, impl.options.total_timeout_ms);
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, impl.options.connect_timeout_ms);
  api.easy_setopt(curl, CURLOPT_MAXCONNECTS, 8L);
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api.easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  api.easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  api.easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  if (request.method == "GET") {
    api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "POST") {
    api.easy_setopt(curl, CURLOPT_POST, 1L);
  } else {
    api.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.body) {
    api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    api.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
  }

  CURLcode rc = api.easy_perform(curl);
  return transfer.finish(rc, error, api);
}

}  // namespace

Result<HttpResponse> HttpClient::send(const HttpRequest& request, BodyLimits limits) const {
  Transfer transfer;
  transfer.success_limit = std::min<std::uint64_t>(limits.success, impl_->options.max_body_bytes);
  transfer.failure_limit = std::min<std::uint64_t>(limits.failure, impl_->options.max_body_bytes);
  return perform(*impl_, request, transfer);
}

Result<HttpResponse> HttpClient::send_streaming(const HttpRequest& request, const BodyTarget& target) const {
  Transfer transfer;
  transfer.success_limit = impl_->options.max_body_bytes;
  transfer.failure_limit = 0;
  transfer.target = &target;
  return perform(*impl_, request, transfer);
}

}  // namespace vm
