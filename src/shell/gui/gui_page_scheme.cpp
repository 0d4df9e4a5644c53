// The embedded page on the app scheme: its files with the content security policy, and the main
// window kept on it.
#include <cstring>
#include <string>

#include "shell/gui/gui_shell.hpp"
#include "shell/gui/page_assets.hpp"

namespace vm {

void GuiShell::register_page_scheme() {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  webkit_web_context_register_uri_scheme(context_, "app", &GuiShell::on_app_request, this, nullptr);
}

void GuiShell::on_app_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<GuiShell*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  std::string address = uri ? uri : "";
  PageResponse page;
  if (address == kPageOrigin || address.rfind(kPageRoot, 0) == 0)
    page = serve_page_path(self->ctx_.assets, address.substr(std::strlen(kPageOrigin)));
  else
    page = PageResponse{404, "text/plain", "not found: " + address};

  GBytes* bytes = g_bytes_new(page.body.data(), page.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(page.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(page.status),
                                        page.status == 200 ? "OK" : (page.status == 404 ? "Not Found" : "Internal Error"));
  webkit_uri_scheme_response_set_content_type(response, page.mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", self->csp_header_.c_str());
  soup_message_headers_append(headers, "Content-Type", page.mime.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

gboolean GuiShell::on_main_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                         gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Pages never open windows; links with target "_blank" go through the shell's open operation.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // The main window shows the embedded page only: it never navigates to another address. The
  // decision does not say which frame navigates, and the top frame would load about:blank and
  // about:srcdoc too, so no about: address passes; a frame's first empty document needs no decision.
  if (is_embedded_page(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace vm
