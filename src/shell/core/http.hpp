#pragma once
// The process-wide HTTP client over libcurl: one connection pool, 10 s total and 5 s connect
// time-outs, redirects followed (http and https only), certificates verified.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/result.hpp"

namespace vm {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  Headers headers;                  // an `Accept: */*` is added unless one is given here
  std::optional<std::string> body;  // sent as given; set Content-Type in `headers`
};

struct HttpResponse {
  long status = 0;
  Headers headers;  // names lower-cased
  std::string body;
  bool success() const { return status >= 200 && status <= 299; }
};

// The text of a 2xx answer that does not decode as expected.
inline constexpr const char* kDecodeError = "error decoding response body";

struct HttpClientOptions {
  long total_timeout_ms = 10000;
  long connect_timeout_ms = 5000;
};

class HttpClient {
 public:
  // Fails with the client's error text when libcurl cannot be set up.
  static Result<std::shared_ptr<HttpClient>> create(HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Sends one request and reads the whole answer. A transport failure (no connection, time-out,
  // a body cut short, a refused scheme) is the error; any HTTP status is a response.
  Result<HttpResponse> send(const HttpRequest& request) const;

 struct Impl;  // public so the curl lock callbacks can reach it

 private:
  explicit HttpClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vm
