/*
 * Shared argument readers and small JSON and GTK helpers used by the service ops. arg treats a
 * non-object argument set, an absent key and an explicit null all as missing. text_arg and
 * opt_text_arg build on it and return errors naming both the key and the op, while bool_arg yields
 * false for anything but a true boolean.
 */
#include "shell/gui/services/ops.hpp"

namespace vm::services {

Answer null_answer() { return OJson(nullptr); }

const Json* arg(const Json& args, const char* key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() || it->is_null() ? nullptr : &*it;
}

Result<std::string> text_arg(const Json& args, const char* key, const std::string& op) {
  const Json* v = arg(args, key);
  if (!v) return fail(std::string("invalid args `") + key + "` for " + op + ": missing required key " + key);
  auto s = json::as_string(*v);
  if (!s) return fail(std::string("invalid args `") + key + "` for " + op + ": " + s.error());
  return s;
}

Result<std::optional<std::string>> opt_text_arg(const Json& args, const char* key, const std::string& op) {
  // An absent or null key is not an error, but a present non-string value is.
  if (!arg(args, key)) return std::optional<std::string>();
  auto s = text_arg(args, key, op);
  if (!s) return fail(s.error());
  return std::optional<std::string>(*s);
}

bool bool_arg(const Json& args, const char* key) {
  const Json* v = arg(args, key);
  return v && v->is_boolean() && v->get<bool>();
}

GtkWindow* gtk_win(ShellWindow& w) { return GTK_WINDOW(w.window); }

int scale_of(ShellWindow& w) { return gtk_widget_get_scale_factor(w.window); }

OJson size_json(int width, int height) { return OJson{{"width", width}, {"height", height}}; }
OJson position_json(int x, int y) { return OJson{{"x", x}, {"y", y}}; }

}  // namespace vm::services
