#pragma once
// Routing of the page's named commands: the catalogue table and dispatch_command.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/app.hpp"
#include "base/result.hpp"
#include "shell/core/json_read.hpp"

namespace vm {

// What a call resolves with (a JSON value) or rejects with (a text).
using Answer = Result<json::OJson>;
using Responder = std::function<void(Answer)>;

// Arguments read from the payload, in the command's parameter order.
class CommandArgs {
 public:
  explicit CommandArgs(std::vector<std::optional<std::string>> values) : values_(std::move(values)) {}
  const std::string& text(std::size_t i) const { return *values_.at(i); }  // required text
  const std::optional<std::string>& opt(std::size_t i) const { return values_.at(i); }

 private:
  std::vector<std::optional<std::string>> values_;
};

// Injected values. A handler uses only those its row declares.
struct CommandEnv {
  const Settings& settings;
  const std::shared_ptr<HttpClient>& http;
  AppHandle* app;
};

enum class ArgKind { Text, OptionalText };
enum class RunsAs { Task, Immediate };
enum Inject : unsigned { kNone = 0, kApp = 1, kHttp = 2 };

struct ArgSpec {
  const char* key;
  ArgKind kind;
};

using Handler = std::function<Answer(const CommandArgs&, const CommandEnv&)>;

struct CommandSpec {
  const char* name;
  std::vector<ArgSpec> args;  // read order
  unsigned inject;
  RunsAs runs_as;
  Handler handler;
};

const std::vector<CommandSpec>& command_catalogue();
const CommandSpec* find_command(const std::string& name);

// The shell's answer to a call that no command handles.
std::string command_not_found_text(const std::string& name);

// Reads the arguments of `spec` from `payload`; the first failing key rejects the call.
Result<CommandArgs> read_command_args(const CommandSpec& spec, const json::Json& payload);

// Routes one call. Returns false, without answering, when no command has that name. Immediate
// commands answer before returning; the others answer later on the main loop. The payload is
// moved along, never copied (a copy recurses once per level of nesting).
bool dispatch_command(const AppState& state, const std::string& name, json::Json payload, Responder respond);

// Conversions from a handler's result to the answer.
inline Answer to_answer(const Status& r) {
  if (!r) return fail(r.error());
  return json::OJson(nullptr);
}
template <class T>
Answer to_answer(const Result<std::optional<T>>& r) {
  if (!r) return fail(r.error());
  if (!*r) return json::OJson(nullptr);
  return json::OJson(**r);
}
template <class T>
Answer to_answer(const Result<T>& r) {
  if (!r) return fail(r.error());
  return json::OJson(*r);
}

}  // namespace vm
