#pragma once
// Routing of the page's named commands: the command table and dispatch_command.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "shell/core/answer.hpp"
#include "shell/core/app_handle.hpp"
#include "shell/core/json_read.hpp"

namespace vm {

// Arguments read from the payload, in the command's parameter order.
class CommandArgs {
 public:
  explicit CommandArgs(std::vector<std::optional<std::string>> values) : values_(std::move(values)) {}
  const std::string& text(std::size_t i) const { return *values_.at(i); }  // required text
  const std::optional<std::string>& opt(std::size_t i) const { return values_.at(i); }

 private:
  std::vector<std::optional<std::string>> values_;
};

// Injected values: the settings, and the HTTP client and the app handle where the command's row
// declares them (otherwise an empty client and a null handle).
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
  unsigned inject;  // Inject flags: what the handler gets besides the settings
  RunsAs runs_as;
  Handler handler;
};

const std::vector<CommandSpec>& command_table();
const CommandSpec* find_command(const std::string& name);

// The shell's answer to a call that no command handles.
std::string command_not_found_text(const std::string& name);

// Reads the arguments of `spec` from `payload`; the first failing key rejects the call.
Result<CommandArgs> read_command_args(const CommandSpec& spec, const json::Json& payload);

// Routes one call. Returns false, without answering, when no command has that name. Immediate
// commands answer before returning; the others answer later on the main loop. The payload is
// moved along, never copied (a copy recurses once per level of nesting).
bool dispatch_command(const AppState& state, const std::string& name, json::Json payload, Responder respond);

}  // namespace vm
