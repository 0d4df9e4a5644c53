// The bridge: the page's calls from the main window, answered by the shell services or the
// program's commands.
#include <memory>
#include <string>
#include <utility>

#include "shell/gui/bridge_scripts.hpp"
#include "shell/gui/gui_shell.hpp"
#include "shell/gui/page_assets.hpp"

namespace vm {

namespace {

constexpr const char* kNotACall = "malformed call: expected {cmd, args}";

// The page's call always resolves with {"ok":true,"value":…} or {"ok":false,"error":"…"}; the
// bridge script turns the second into a rejection with the plain error text.
json::OJson reply_envelope(const Answer& a) {
  json::OJson out = json::OJson::object();
  out["ok"] = a.has_value();
  if (a)
    out["value"] = *a;
  else
    out["error"] = a.error();
  return out;
}

void return_envelope(WebKitScriptMessageReply* reply, JSCContext* context, const Answer& a) {
  // Replied as JSON text: the bridge's carrier hands it on as it is and the page parses it once.
  // The dump replaces what it cannot encode, so the text is always valid JSON.
  JSCValue* value = jsc_value_new_string(context, json::dump_for_page(reply_envelope(a)).c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// One page call waiting for its answer. The reply and the JS context stay referenced until the
// call is answered; a call that is dropped unanswered is rejected rather than left hanging.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  bool answered = false;

  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(const Answer& a) {
    if (answered) return;
    answered = true;
    return_envelope(reply, context, a);
  }

  ~PendingReply() {
    auto finish = [reply = reply, context = context, answered = answered] {
      if (!answered) return_envelope(reply, context, fail("background task failed"));
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (g_main_context_is_owner(g_main_context_default()))
      finish();
    else
      run_on_main(finish);
  }
};

// The message's whole text: a NUL inside it stays in (and fails the parse) instead of ending it.
std::string message_text(JSCValue* message) {
  if (!jsc_value_is_string(message)) return "";
  GBytes* bytes = jsc_value_to_string_as_bytes(message);
  if (!bytes) return "";
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", data ? size : 0);
  g_bytes_unref(bytes);
  return text;
}

}  // namespace

void GuiShell::add_bridge(WebKitUserContentManager* ucm, ShellWindow* w) {
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, scripts::kBridgeHandler,
                                                                          scripts::kBridgeWorld);
  g_signal_connect(ucm, (std::string("script-message-with-reply-received::") + scripts::kBridgeHandler).c_str(),
                   G_CALLBACK(&GuiShell::on_bridge_message), w);
  WebKitUserScript* carrier =
      webkit_user_script_new_for_world(scripts::kBridgeCarrier, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, scripts::kBridgeWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, carrier);
  webkit_user_script_unref(carrier);
  WebKitUserScript* bridge = webkit_user_script_new(scripts::kBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, bridge);
  webkit_user_script_unref(bridge);
}

gboolean GuiShell::on_bridge_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                     gpointer data) {
  auto* w = static_cast<ShellWindow*>(data);
  GuiShell* self = w->shell;
  // Only the main window's embedded page is answered; anything else gets no answer at all. The
  // handler lives in the bridge's own script world, which only the top frame's carrier enters.
  const char* uri = webkit_web_view_get_uri(w->view);
  if (!w->has_bridge || !is_embedded_page(uri)) return FALSE;

  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  Responder respond = [pending](Answer a) { pending->answer(a); };

  std::string text = message_text(message);
  // A raw NUL has no place in a call's JSON text (the parser would take it for the text's end).
  if (text.find('\0') != std::string::npos) {
    respond(fail(kNotACall));
    return TRUE;
  }
  auto parsed = json::parse_strict(text, json::kMaxPayloadDepth);
  if (!parsed) {
    respond(fail("malformed call: " + parsed.error()));
    return TRUE;
  }
  auto cmd = parsed->find("cmd");
  if (cmd == parsed->end() || !cmd->is_string()) {
    respond(fail(kNotACall));
    return TRUE;
  }
  std::string name = cmd->get<std::string>();
  json::Json args = json::Json::object();
  if (auto given = parsed->find("args"); given != parsed->end()) args = std::move(*given);

  if (self->services_.is_service_call(name)) {
    self->services_.call(*w, true, name, args, respond);
    return TRUE;
  }
  self->dispatch_(name, std::move(args), respond);
  return TRUE;
}

}  // namespace vm
