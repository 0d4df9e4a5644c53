#pragma once
// The process-wide HTTP client over libcurl.
//
// One object serves every command at once without a lock around requests. Each request borrows an
// easy handle from the client's pool and gives it back when done, so a handle (and the connections
// it keeps alive for the next request on it) is only ever used by one thread at a time; the
// handles share nothing but the DNS cache and TLS sessions. Every request: 10 s in all, 5 s to
// connect, redirects followed (at most 10, http and https only), certificates verified.
//
// The status and headers are looked at as soon as they arrive, before any of the body is read: a
// body is read only where the caller asks for it, and never past a size limit, announced or
// received. A 2xx body either fills memory (`send`, for JSON answers) or is handed over piece by
// piece as it arrives (`send_streaming`, for file downloads).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.hpp"

namespace vm {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  Headers headers;                  // an `Accept: */*` is added unless one is given here; a name or
                                    // value holding CR, LF or NUL fails the request, nothing is sent
  std::optional<std::string> body;  // sent as given; set Content-Type in `headers`
};

struct HttpResponse {
  long status = 0;
  Headers headers;  // names lower-cased
  std::string body;
  // Whether `body` holds the whole body. Only an answer outside 2xx can come back without it: its
  // body was not asked for, is over its limit, or could not be read. A 2xx body that cannot be
  // read in full fails the request instead.
  bool body_read = true;
  bool success() const { return status >= 200 && status <= 299; }
};

// Whether `text` can stand in a header line: it holds no CR, LF or NUL.
bool fits_in_header(std::string_view text);

// The text of a 2xx answer that does not decode as expected.
inline constexpr const char* kDecodeError = "error decoding response body";

inline constexpr std::size_t kJsonBodyLimit = std::size_t{32} << 20;
inline constexpr std::size_t kErrorBodyLimit = std::size_t{1} << 20;

// How much of an answer's body `send` holds in memory.
struct BodyLimits {
  std::size_t success = kJsonBodyLimit;  // a larger 2xx body fails the request
  std::size_t failure = kErrorBodyLimit;  // a larger body of another status is left unread; 0 reads none
};

// Where `send_streaming` puts a 2xx body. `open` runs once the answer's head is in, before any of
// the body; `write` takes each piece as it arrives. An error from either ends the request with
// that text.
struct BodyTarget {
  std::function<Status(const HttpResponse& head)> open;
  std::function<Status(std::string_view piece)> write;
};

struct HttpClientOptions {
  long total_timeout_ms = 10000;
  long connect_timeout_ms = 5000;
  std::uint64_t max_body_bytes = std::uint64_t{512} << 20;  // no body may be larger, in any mode
};

class HttpClient {
 public:
  // Creating a client loads nothing: libcurl is opened and set up by the first request, whose
  // error tells when that cannot be done.
  static Result<std::shared_ptr<HttpClient>> create(HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends one request and reads its body into memory within `limits`. A transport failure (no
  // connection, time-out, a 2xx body cut short or too large, a refused scheme or header) is the
  // error; any HTTP status is a response.
  Result<HttpResponse> send(const HttpRequest& request, BodyLimits limits = {}) const;

  // Sends one request; a 2xx body goes to `target` (the response's `body` stays empty), the body
  // of any other status is not read. The errors are those of `send`, and those of `target`.
  Result<HttpResponse> send_streaming(const HttpRequest& request, const BodyTarget& target) const;

  struct Impl;  // public so the curl lock callbacks can reach it

 private:
  explicit HttpClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vm
