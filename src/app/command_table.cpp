/*
 * Routes the page's named commands to their handlers through one static table. Each row gives the
 * argument keys in read order, the values to inject (HTTP client, app handle), whether it runs at
 * once or as a background task, and the handler. dispatch_command finds the row by name,
 * read_command_args pulls the arguments out of the JSON payload in row order, and run_command
 * builds the environment, calls the handler and turns exceptions into failed answers. Task rows
 * run on state.runtime and post their answer back to the main loop with run_on_main.
 */
#include "app/command_table.hpp"

#include <exception>

#include "commands/catalogues/marketplace.hpp"
#include "commands/catalogues/modrinth.hpp"
#include "commands/catalogues/perf_mods.hpp"
#include "commands/minecraft/game_dir.hpp"
#include "commands/minecraft/launch.hpp"
#include "commands/minecraft/mods.hpp"
#include "commands/signin/microsoft_login.hpp"
#include "commands/signin/account.hpp"
#include "commands/preset/preset.hpp"

namespace vm {

namespace {

using A = const CommandArgs&;
using E = const CommandEnv&;
// Short aliases keep each row on one line: T keys must be present as text, O keys may be missing
// or null.
constexpr ArgKind T = ArgKind::Text;
constexpr ArgKind O = ArgKind::OptionalText;
constexpr RunsAs Task = RunsAs::Task;
constexpr RunsAs Now = RunsAs::Immediate;

}  // namespace

// A handler's index into its arguments is the key's position in its row, so install_mod's text(0)
// is sourcePath and text(1) is modFilename; reordering keys means changing the handler too. A
// handler that dereferences e.app or e.http must declare kApp or kHttp, or it gets a null handle
// or an empty client.
const std::vector<CommandSpec>& command_table() {
  // name, argument keys in read order, injected values, how it runs, handler.
  static const std::vector<CommandSpec> table = {
      {"detect_minecraft_dir", {}, kNone, Task, [](A, E) { return to_answer(detect_minecraft_dir()); }},
      {"detect_fabric_dir", {}, kNone, Task, [](A, E) { return to_answer(detect_fabric_dir()); }},
      {"open_minecraft_dir", {}, kApp, Task, [](A, E e) { return to_answer(open_minecraft_dir(*e.app)); }},
      {"launch_minecraft", {{"profileId", O}}, kNone, Task, [](A a, E) { return to_answer(launch_minecraft(a.opt(0))); }},
      {"list_installed_mods", {}, kNone, Task, [](A, E) { return to_answer(list_installed_mods()); }},
      {"install_mod", {{"sourcePath", T}, {"modFilename", T}}, kNone, Task, [](A a, E) { return to_answer(install_mod(a.text(0), a.text(1))); }},
      {"uninstall_mod", {{"modFilename", T}}, kNone, Task, [](A a, E) { return to_answer(uninstall_mod(a.text(0))); }},
      {"toggle_mod", {{"modFilename", T}}, kNone, Task, [](A a, E) { return to_answer(toggle_mod(a.text(0))); }},
      {"install_preset_mod", {}, kApp, Task, [](A, E e) { return to_answer(install_preset_mod(*e.app)); }},
      {"is_preset_installed", {}, kNone, Task, [](A, E) { return to_answer(is_preset_installed()); }},
      {"check_preset_health", {}, kNone, Task, [](A, E) { return to_answer(check_preset_health()); }},
      {"get_mc_profile", {}, kNone, Now, [](A, E) { return to_answer(get_mc_profile()); }},
      {"logout_mc_profile", {}, kNone, Now, [](A, E) { return to_answer(logout_mc_profile()); }},
      {"microsoft_login", {}, kApp | kHttp, Task, [](A, E e) { return to_answer(microsoft_login(e.settings, *e.http, e.app)); }},
      {"search_modrinth", {{"query", T}, {"gameVersion", O}, {"loader", O}}, kHttp, Task, [](A a, E e) { return to_answer(search_modrinth(*e.http, e.settings, a.text(0), a.opt(1), a.opt(2))); }},
      {"get_modrinth_versions", {{"projectId", T}, {"gameVersion", O}, {"loader", O}}, kHttp, Task, [](A a, E e) { return to_answer(get_modrinth_versions(*e.http, e.settings, a.text(0), a.opt(1), a.opt(2))); }},
      {"download_modrinth_mod", {{"url", T}, {"filename", T}}, kHttp, Task, [](A a, E e) { return to_answer(download_modrinth_mod(*e.http, e.settings, a.text(0), a.text(1))); }},
      {"check_perf_mods", {}, kHttp, Task, [](A, E) { return to_answer(check_perf_mods()); }},
      {"install_perf_mod", {{"slug", T}, {"gameVersion", T}}, kHttp, Task, [](A a, E e) { return to_answer(install_perf_mod(*e.http, e.settings, a.text(0), a.text(1))); }},
      {"get_marketplace_mods", {}, kHttp, Task, [](A, E e) { return to_answer(get_marketplace_mods(*e.http, e.settings)); }},
      {"download_marketplace_mod", {{"modId", T}}, kHttp, Task, [](A a, E e) { return to_answer(download_marketplace_mod(*e.http, e.settings, a.text(0))); }},
      {"publish_mod", {{"filePath", T}, {"name", T}, {"description", T}, {"modType", T}, {"author", T}}, kHttp, Task, [](A a, E e) { return to_answer(publish_mod(*e.http, e.settings, a.text(0), a.text(1), a.text(2), a.text(3), a.text(4))); }},
      {"download_mod", {{"url", T}, {"filename", T}}, kHttp, Task, [](A a, E e) { return to_answer(download_mod(*e.http, a.text(0), a.text(1))); }},
  };
  return table;
}

// Linear scan over the static table; the returned pointer stays valid for the whole process, which
// the task path in dispatch_command relies on when it captures it.
const CommandSpec* find_command(const std::string& name) {
  for (const CommandSpec& spec : command_table())
    if (name == spec.name) return &spec;
  return nullptr;
}

std::string command_not_found_text(const std::string& name) { return "Command " + name + " not found"; }

// Keys are read in row order and the first failure rejects the call. For example, install_mod with
// {"sourcePath":"a"} fails with "invalid args `modFilename` for command `install_mod`: command
// install_mod missing required key modFilename".
Result<CommandArgs> read_command_args(const CommandSpec& spec, const json::Json& payload) {
  std::vector<std::optional<std::string>> values;
  values.reserve(spec.args.size());
  for (const ArgSpec& arg : spec.args) {
    auto reject = [&](const std::string& reason) {
      return fail(std::string("invalid args `") + arg.key + "` for command `" + spec.name + "`: " + reason);
    };
    const json::Json* value = nullptr;
    // A payload that is not an object is treated as having no keys, so it passes for commands with
    // no arguments and fails on the first required key otherwise.
    if (payload.is_object()) {
      auto it = payload.find(arg.key);
      if (it != payload.end()) value = &*it;
    }
    // For optional keys an explicit null and a missing key both become nullopt; any other value
    // must still be text.
    if (arg.kind == ArgKind::OptionalText && (!value || value->is_null())) {
      values.emplace_back(std::nullopt);
      continue;
    }
    if (!value) return reject(std::string("command ") + spec.name + " missing required key " + arg.key);
    // Present values go through json::as_string, and its error text becomes the reason.
    auto text = json::as_string(*value);
    if (!text) return reject(text.error());
    values.emplace_back(std::move(*text));
  }
  return CommandArgs(std::move(values));
}

namespace {

// Argument errors become failed answers here, so the responder is still called for bad input; only
// an unknown name leaves the call unanswered.
Answer run_command(const CommandSpec& spec, const json::Json& payload, const AppState& state) {
  auto args = read_command_args(spec, payload);
  if (!args) return fail(args.error());
  // The handler gets what its row declares and nothing else.
  static const std::shared_ptr<HttpClient> kNoClient;
  // Both branches of the conditional are lvalues of the same type, so env.http binds to state.http
  // itself or to kNoClient, without copying the shared pointer.
  CommandEnv env{state.settings, spec.inject & kHttp ? state.http : kNoClient, spec.inject & kApp ? state.app : nullptr};
  try {
    return spec.handler(*args, env);
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("background task failed");
  }
}

}  // namespace

// Immediate rows run and answer on the caller's thread before returning.
bool dispatch_command(const AppState& state, const std::string& name, json::Json payload, Responder respond) {
  const CommandSpec* spec = find_command(name);
  if (!spec) return false;
  if (spec->runs_as == RunsAs::Immediate) {
    respond(run_command(*spec, payload, state));
    return true;
  }
  // The state outlives every task: it lives as long as the process.
  state.runtime->spawn([spec, payload = std::move(payload), &state, respond = std::move(respond)]() mutable {
    Answer answer = run_command(*spec, payload, state);
    // The answer goes back to the main loop, so respond is only ever called there for task
    // commands.
    run_on_main([respond = std::move(respond), answer = std::move(answer)]() mutable { respond(std::move(answer)); });
  });
  return true;
}

}  // namespace vm
