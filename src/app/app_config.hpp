#pragma once
// The built-in configuration: identity, main window, content security policy, bundle settings,
// default window icon, embedded page files and the permission set. Built once at start-up by
// build_app_context and read-only afterwards.
#include <span>
#include <string>

#include "base/result.hpp"
#include "app/settings.hpp"
#include "shell/core/config.hpp"
#include "shell/embedded_assets.hpp"

namespace vm {

// Builds the whole configuration. Fails when the embedded page has no entry document.
Result<AppContext> build_app_context(const Settings& settings, std::span<const EmbeddedAsset> assets);

// The pieces, for tests and for the shell.
ContentSecurityPolicy build_content_security_policy(const Settings& settings);
PermissionSet build_permission_set();
WindowIcon build_default_window_icon();

// The embedded page table as generated at build time (without its end marker).
std::span<const EmbeddedAsset> embedded_page_assets();

}  // namespace vm
