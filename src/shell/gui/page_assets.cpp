#include "shell/gui/page_assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "shell/core/url.hpp"

namespace vm {

bool is_embedded_page(const char* uri) { return uri && std::string_view(uri).starts_with(kPageRoot); }

std::string mime_type_for(const std::string& path) {
  struct Row {
    const char* ext;
    const char* mime;
  };
  static constexpr Row kTypes[] = {
      {".html", "text/html"},       {".htm", "text/html"},          {".js", "text/javascript"},
      {".mjs", "text/javascript"},  {".css", "text/css"},           {".json", "application/json"},
      {".map", "application/json"}, {".png", "image/png"},          {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},      {".gif", "image/gif"},          {".webp", "image/webp"},
      {".svg", "image/svg+xml"},    {".ico", "image/x-icon"},       {".woff", "font/woff"},
      {".woff2", "font/woff2"},     {".ttf", "font/ttf"},           {".otf", "font/otf"},
      {".txt", "text/plain"},       {".wasm", "application/wasm"},  {".webmanifest", "application/manifest+json"},
  };
  // An extension counts only after the last slash, so "/a.b/c" gives application/octet-stream.
  // Matching ignores case, so "/LOGO.PNG" gives image/png.
  auto dot = path.rfind('.');
  auto slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "application/octet-stream";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Row& r : kTypes)
    if (ext == r.ext) return r.mime;
  return "application/octet-stream";
}

// Decodes into a 64 KiB buffer, appending whatever each call produced. NEEDS_MORE_OUTPUT loops for
// another chunk. NEEDS_MORE_INPUT means all the input was supplied but the stream did not end, so
// it is reported as truncated.
Result<std::string> brotli_decompress(const unsigned char* data, std::size_t size) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return fail("could not start the brotli decoder");
  std::string out;
  std::size_t avail_in = size;
  const uint8_t* next_in = data;
  uint8_t buffer[1 << 16];
  for (;;) {
    std::size_t avail_out = sizeof buffer;
    uint8_t* next_out = buffer;
    BrotliDecoderResult r = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - avail_out);
    if (r == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return fail("truncated brotli stream");
    return fail(std::string("brotli: ") + BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
  }
}

PageResponse serve_page_path(std::span<const EmbeddedAsset> assets, const std::string& request_path) {
  // For example, "/app%20x.js?v=2" becomes "/app x.js" before lookup. Cutting before decoding
  // keeps an encoded %3F or %23 as part of the file name.
  std::string path = request_path.substr(0, request_path.find_first_of("?#"));
  path = url::percent_decode(path);
  if (path.empty() || path == "/") path = "/index.html";
  for (const EmbeddedAsset& a : assets) {
    if (!a.path || path != a.path) continue;
    auto body = brotli_decompress(a.data, a.size);
    if (!body) return PageResponse{500, "text/plain", body.error()};
    return PageResponse{200, mime_type_for(path), std::move(*body)};
  }
  return PageResponse{404, "text/plain", "not found: " + path};
}

}  // namespace vm
