/*
 * Talks to the marketplace backend at settings.marketplace_root. A GET lists mods, and POSTs with
 * a compact, key-sorted JSON body ask for a download address or submit a mod's details. Every
 * answer is checked in the same order: a transport error is passed through, a non-2xx status is
 * turned into text with error_body_text, and only then is the body decoded. Downloads end in
 * download_to_store from the Modrinth client, so marketplace files go into the same mod store and
 * are mirrored into the game's mods folder by the same steps.
 */
#include "commands/catalogues/marketplace.hpp"

#include "commands/catalogues/modrinth.hpp"
#include "game/locate.hpp"
#include "shell/core/json_read.hpp"

namespace vm {

namespace {

// A bare request with only the address set, so the method and headers keep HttpRequest's defaults.
// It is used for the list call and for fetching the file a download answer points to.
HttpRequest get_request(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

// The body goes through sorted_json_body, so every POST has the same compact form and key order. A
// failed send returns the client's own error text unchanged.
Result<HttpResponse> post_json(const HttpClient& http, const std::string& url, const json::Json& body) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.headers = {{"Content-Type", "application/json"}};
  request.body = sorted_json_body(body);
  return http.send(request);
}

// A free JSON value (the download and publish answers). Repeated keys keep the last value.
Result<json::Json> parse_value(std::string_view body) {
  // A UTF-8 byte-order mark is refused as a decode error rather than skipped. The parse is asked
  // not to throw, so a malformed body shows up as a discarded value.
  if (body.starts_with("\xEF\xBB\xBF")) return fail(kDecodeError);
  auto value = json::Json::parse(body, nullptr, false);
  if (value.is_discarded()) return fail(kDecodeError);
  return value;
}

}  // namespace

// {"mods": [{"id": "m-42", "name": "Better Sky", ...}], "total": 1}
Result<std::vector<MarketplaceMod>> read_mods_response(std::string_view body) {
  // Both the strict parse and the object reader report their own detail here, and
  // get_marketplace_mods replaces either one with kDecodeError.
  auto parsed = json::parse_strict(body);
  if (!parsed) return fail(parsed.error());
  std::vector<MarketplaceMod> mods;
  json::ObjectReader r(*parsed, "struct ModsResponse");
  r.read_list("mods", mods, read_marketplace_mod);
  return r.finish(std::move(mods));
}

// Indent -1 gives no whitespace and ensure_ascii false keeps non-ASCII text as UTF-8. The replace
// handler swaps invalid UTF-8 inside strings for a replacement character instead of throwing.
std::string sorted_json_body(const json::Json& object) {
  // json::Json keeps its keys in a sorted map.
  return object.dump(-1, ' ', false, json::Json::error_handler_t::replace);
}

Result<std::vector<MarketplaceMod>> get_marketplace_mods(const HttpClient& http, const Settings& settings) {
  auto response = http.send(get_request(settings.marketplace_root + "/mods"));
  if (!response) return fail(response.error());
  // Any non-2xx status fails with its code and body text: a 503 whose body is "down" gives "Failed
  // to fetch marketplace mods (503): down".
  if (!response->success())
    return fail("Failed to fetch marketplace mods (" + std::to_string(response->status) + "): " + error_body_text(*response));
  auto mods = read_mods_response(response->body);
  // The reader's detail is dropped, so the page always sees the one fixed decode message.
  if (!mods) return fail(kDecodeError);
  return mods;
}

Result<std::string> download_marketplace_mod(const HttpClient& http, const Settings& settings,
                                             const std::string& mod_id) {
  json::Json body = json::Json::object();
  body["mod_id"] = mod_id;
  auto response = post_json(http, settings.marketplace_root + "/mods/download", body);
  if (!response) return fail(response.error());
  if (!response->success()) return fail("Download failed: " + error_body_text(*response));
  // {"download_url": "https://files.velmorinth.app/m-42/better-sky-1.2.jar", "filename": "better-sky-1.2.jar"}
  auto answer = parse_value(response->body);
  if (!answer) return fail(answer.error());
  // A JSON answer that is not an object, or that has no string download_url, fails with the same
  // text as a missing address.
  if (!answer->is_object()) return fail("No download URL in response");
  auto url = answer->find("download_url");
  if (url == answer->end() || !url->is_string()) return fail("No download URL in response");
  // Falls back to "mod.jar" when the answer has no string filename. The name is then checked by
  // the store step, not here.
  std::string filename = "mod.jar";
  if (auto name = answer->find("filename"); name != answer->end() && name->is_string()) filename = name->get<std::string>();
  return download_to_store(http, get_request(url->get<std::string>()), filename, "Failed to download mod file");
}

Result<std::string> publish_mod(const HttpClient& http, const Settings& settings, const std::string& /*file_path*/,
                                const std::string& name, const std::string& description, const std::string& mod_type,
                                const std::string& author) {
  json::Json body = json::Json::object();
  body["name"] = name;
  body["description"] = description;
  body["mod_type"] = mod_type;
  body["author"] = author;
  auto response = post_json(http, settings.marketplace_root + "/mods/publish", body);
  if (!response) return fail(response.error());
  if (!response->success()) return fail("Failed to submit mod: " + error_body_text(*response));
  // {"message": "Thanks! Better Sky is in the review queue.", "id": "m-43"}
  auto answer = parse_value(response->body);
  if (!answer) return fail(answer.error());
  // The backend's message is shown when it is a string. Any other 2xx answer that parses still
  // counts as success and gets the fixed text below.
  if (answer->is_object())
    if (auto message = answer->find("message"); message != answer->end() && message->is_string())
      return message->get<std::string>();
  return std::string("Submitted for review");
}

// Fetches any address with a plain GET and no user agent. For a non-2xx answer the whole error is
// the fixed text.
Result<std::string> download_mod(const HttpClient& http, const std::string& url, const std::string& filename) {
  return download_to_store(http, get_request(url), filename, "Failed to download mod");
}

}  // namespace vm
