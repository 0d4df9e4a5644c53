// Routing of named commands: names, argument reading and rejection texts.
#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "support/support.hpp"

namespace {

using vmtest::call;

// One routing case: a label for the test name, the command name, its JSON payload and the exact
// rejection text.
struct RouteCase {
  const char* label;
  const char* name;
  const char* payload;
  const char* expected_error;  // nullptr: the call reaches the command
};

class Routing : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routing, RejectsOrRoutes) {
  vmtest::TempHome home;
  vmtest::TestState t;
  const RouteCase& c = GetParam();
  // Each case runs in a fresh temporary home and state, because a command that is reached does
  // real work there.
  vm::Answer answer = call(t.state, c.name, c.payload);
  // With an expected error the text must match exactly, naming the offending key and the command.
  if (c.expected_error) {
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), c.expected_error);
  } else if (!answer) {
    // Reached the command: whatever it answers, it is not an argument rejection.
    EXPECT_EQ(answer.error().find("invalid args"), std::string::npos) << answer.error();
    // A reached command may still fail for its own reasons, so only the two rejection texts are
    // ruled out.
    EXPECT_EQ(answer.error().find(" not found"), std::string::npos) << answer.error();
  }
}

// These cases show that names match exactly: case matters and no spaces are trimmed, which gives
// the doubled space in "toggle_mod  not found". Keys are checked in the command's order, so a
// missing query is reported before the wrong loader. A null optional key counts as absent, and
// unknown keys are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, Routing,
    ::testing::Values(
        RouteCase{"unknown", "frobnicate", "{}", "Command frobnicate not found"},
        RouteCase{"case differs", "List_installed_mods", "{}", "Command List_installed_mods not found"},
        RouteCase{"trailing blank", "toggle_mod ", "{}", "Command toggle_mod  not found"},
        RouteCase{"missing key", "toggle_mod", "{}",
                  "invalid args `modFilename` for command `toggle_mod`: command toggle_mod missing required key modFilename"},
        RouteCase{"number for text", "toggle_mod", R"({"modFilename": 5})",
                  "invalid args `modFilename` for command `toggle_mod`: invalid type: integer `5`, expected a string"},
        RouteCase{"null for required", "uninstall_mod", R"({"modFilename": null})",
                  "invalid args `modFilename` for command `uninstall_mod`: invalid type: null, expected a string"},
        RouteCase{"wrong optional", "search_modrinth", R"({"query": "x", "gameVersion": true})",
                  "invalid args `gameVersion` for command `search_modrinth`: invalid type: boolean `true`, expected a string"},
        RouteCase{"first failing key wins", "search_modrinth", R"({"loader": 3})",
                  "invalid args `query` for command `search_modrinth`: command search_modrinth missing required key query"},
        RouteCase{"second key checked after first", "install_mod", R"({"sourcePath": "/x", "modFilename": [1]})",
                  "invalid args `modFilename` for command `install_mod`: invalid type: sequence, expected a string"},
        RouteCase{"float", "uninstall_mod", R"({"modFilename": 1.5})",
                  "invalid args `modFilename` for command `uninstall_mod`: invalid type: floating point `1.5`, expected a string"},
        RouteCase{"optional null is absent", "launch_minecraft", R"({"profileId": null})", nullptr},
        RouteCase{"extra keys ignored", "get_mc_profile", R"({"client": 1, "x": 2})", nullptr}),
    [](const auto& info) {
      // gtest names may hold only letters, digits and underscores, so "case differs" becomes
      // "case_differs".
      std::string n = info.param.label;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Comparing the table size with the size of the name set shows that no command name appears twice.
TEST(CommandTable, HasTheTwentyThreeCommandsOnceEach) {
  const auto& table = vm::command_table();
  ASSERT_EQ(table.size(), 23u);
  std::set<std::string> names;
  for (const auto& c : table) names.insert(c.name);
  EXPECT_EQ(names.size(), 23u);
  // Both profile commands must run Immediate; find_command's result is dereferenced directly, so
  // each name has to be present.
  for (const char* immediate : {"get_mc_profile", "logout_mc_profile"})
    EXPECT_EQ(vm::find_command(immediate)->runs_as, vm::RunsAs::Immediate) << immediate;
}

// An Immediate command calls its responder inside dispatch_command, so answered is already true
// when dispatch returns, without any main-loop iteration.
TEST(CommandTable, ImmediateCommandAnswersBeforeDispatchReturns) {
  vmtest::TempHome home;
  vmtest::TestState t;
  bool answered = false;
  ASSERT_TRUE(vm::dispatch_command(t.state, "get_mc_profile", vm::json::Json::object(), [&](vm::Answer a) {
    answered = true;
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->is_null());
  }));
  EXPECT_TRUE(answered);
}

// Regression: before any thread owned the main context, work handed to it from a worker ran on
// the worker itself; a responder that quit the main loop then quit a loop not yet running.
TEST(RunOnMain, WorkFromAWorkerWaitsForTheMainThreadEvenWhenNobodyOwnsTheContext) {
  // Precondition for the regression: no thread owns the default main context at this point.
  ASSERT_FALSE(g_main_context_is_owner(g_main_context_default()));
  std::optional<std::thread::id> ran_on;
  std::thread worker([&] { vm::run_on_main([&] { ran_on = std::this_thread::get_id(); }); });
  // After the worker has joined, the closure must still be pending, because run_on_main queued it
  // instead of running it on the worker.
  worker.join();
  EXPECT_FALSE(ran_on.has_value()) << "ran on the worker";
  while (!ran_on) g_main_context_iteration(g_main_context_default(), TRUE);
  EXPECT_EQ(*ran_on, std::this_thread::get_id());
}

// nested_arrays(3) gives "[[[]]]", exactly three levels.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(PayloadDepth, ParsingStopsPastTheLimit) {
  struct Case {
    std::size_t depth;
    bool accepted;
  } cases[] = {{2, true}, {512, true}, {513, false}, {100000, false}};
  for (const Case& c : cases) {
    auto bare = vm::json::parse_strict(nested_arrays(c.depth), vm::json::kMaxPayloadDepth);
    // The wrapping object adds one level, so depth - 1 arrays inside it reach the same total;
    // depth 513 is the object plus 512 arrays.
    auto in_object = vm::json::parse_strict("{\"a\":" + nested_arrays(c.depth - 1) + "}", vm::json::kMaxPayloadDepth);
    for (const auto* parsed : {&bare, &in_object}) {
      EXPECT_EQ(parsed->has_value(), c.accepted) << c.depth;
      if (!c.accepted) {
        EXPECT_EQ(parsed->error(), "nested more than 512 levels deep") << c.depth;
      }
    }
  }
}

// Regression: the dispatcher copied the payload into the task, which recursed once per level
// and overflowed the stack for 100,000 levels.
TEST(PayloadDepth, ADeepPayloadIsMovedToItsTaskNeverCopied) {
  vmtest::TempHome home;
  vmtest::TestState t;
  vm::json::Json payload = vm::json::Json::object();
  // The unlimited parse builds 100000 levels under a key that list_installed_mods never reads.
  payload["ignored"] = vm::json::Json::parse(nested_arrays(100000));
  bool done = false;
  // Starting from a failure means an answer that never arrived would show in the later assertion.
  vm::Answer answer = vm::fail("no answer");
  // The payload is moved in, so the dispatcher never has to copy the deep tree.
  ASSERT_TRUE(vm::dispatch_command(t.state, "list_installed_mods", std::move(payload), [&](vm::Answer a) {
    answer = std::move(a);
    done = true;
  }));
  while (!done) g_main_context_iteration(g_main_context_default(), TRUE);
  ASSERT_TRUE(answer) << answer.error();
  // A temporary home with no mods lists as an empty array.
  EXPECT_EQ(*answer, vm::json::OJson::array());
}

}  // namespace
