#pragma once
// Serving the embedded page: path lookup in the brotli table, decompression, MIME types.
#include <span>
#include <string>

#include "base/result.hpp"
#include "shell/embedded_assets.hpp"

namespace vm {

// Where the shell serves the page: app://localhost, the entry document at its root.
inline constexpr const char* kPageOrigin = "app://localhost";
inline constexpr const char* kPageRoot = "app://localhost/";

// True for an address of the embedded page (null: false).
bool is_embedded_page(const char* uri);

// MIME type by file extension ("text/javascript" for .js); application/octet-stream when unknown.
std::string mime_type_for(const std::string& path);

// Decompresses one brotli stream.
Result<std::string> brotli_decompress(const unsigned char* data, std::size_t size);

struct PageResponse {
  int status = 200;  // 200, or 404 for a path the table does not hold
  std::string mime;
  std::string body;
};

// Answers a request path of the app://localhost/ page ("/" is the entry document; query and
// fragment are ignored; percent-escapes are decoded).
PageResponse serve_page_path(std::span<const EmbeddedAsset> assets, const std::string& request_path);

}  // namespace vm
