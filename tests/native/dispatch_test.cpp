// Routing of named commands: names, argument reading and rejection texts.
#include <gtest/gtest.h>

#include "support/support.hpp"

namespace {

using vmtest::call;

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
  vm::Answer answer = call(t.state, c.name, c.payload);
  if (c.expected_error) {
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), c.expected_error);
  } else if (!answer) {
    // Reached the command: whatever it answers, it is not an argument rejection.
    EXPECT_EQ(answer.error().find("invalid args"), std::string::npos) << answer.error();
    EXPECT_EQ(answer.error().find(" not found"), std::string::npos) << answer.error();
  }
}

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
      std::string n = info.param.label;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Catalogue, HasTheTwentyThreeCommandsOnceEach) {
  const auto& table = vm::command_catalogue();
  ASSERT_EQ(table.size(), 23u);
  std::set<std::string> names;
  for (const auto& c : table) names.insert(c.name);
  EXPECT_EQ(names.size(), 23u);
  for (const char* immediate : {"get_mc_profile", "logout_mc_profile"})
    EXPECT_EQ(vm::find_command(immediate)->runs_as, vm::RunsAs::Immediate) << immediate;
}

TEST(Catalogue, ImmediateCommandAnswersBeforeDispatchReturns) {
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

}  // namespace
