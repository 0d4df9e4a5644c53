// The command tool velmorinth-invoke as a separate process: its answers, its argument limits, and
// that it always ends once it has answered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/support.hpp"

extern char** environ;

namespace {

using vmtest::read_file;

struct ToolRun {
  int exit_code = -1;  // -1: still running at the deadline (killed)
  std::string out;
  std::string err;
};

// Runs the tool (under `prefix`, e.g. taskset) with its output in files of `dir`; kills it if it
// has not ended after `limit`.
ToolRun run_tool(const std::string& dir, const std::vector<std::string>& args, std::chrono::seconds limit,
             const std::vector<std::string>& prefix = {}) {
  std::vector<std::string> argv = prefix;
  argv.push_back(VELMORINTH_BINARY_DIR "/velmorinth-invoke");
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  std::string out_path = dir + "/out", err_path = dir + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ToolRun run;
  if (spawned != 0) {
    run.err = "could not start " + argv[0];
    return run;
  }
  auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.out = read_file(out_path);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  return run;
}

std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct InvokeTool : ::testing::Test {
  vmtest::TempHome home;
  vmtest::TempDir out;
};

TEST_F(InvokeTool, AnswersOnStandardOutputAndRefusalsOnStandardError) {
  vmtest::write_file(home.path() + "/.minecraft/mods/a.jar", "jar");
  ToolRun listed = run_tool(out.path(), {"list_installed_mods"}, std::chrono::seconds(60));
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  EXPECT_NE(listed.out.find("\"filename\":\"a.jar\""), std::string::npos) << listed.out;

  ToolRun refused = run_tool(out.path(), {"uninstall_mod", R"({"modFilename":"../a.jar"})"}, std::chrono::seconds(60));
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "Invalid mod filename\n");
  EXPECT_EQ(refused.out, "");
}

// Regression: a write past the file-size limit ended the tool with SIGXFSZ and left a hidden
// temporary file in the mods folder.
TEST_F(InvokeTool, AWritePastTheFileSizeLimitFailsWithTheSystemTextAndLeavesNothing) {
  const std::string source = home.path() + "/big.jar";
  vmtest::write_file(source, std::string(1 << 20, 'x'));
  ToolRun run = run_tool(out.path(), {"install_mod", R"({"sourcePath":")" + source + R"(","modFilename":"big.jar"})"},
                         std::chrono::seconds(60), {"prlimit", "--fsize=65536", "--"});
  EXPECT_EQ(run.exit_code, 1) << "128 + 25: ended by SIGXFSZ";
  EXPECT_EQ(run.err, "File too large (os error 27)\n");
  EXPECT_TRUE(std::filesystem::is_empty(home.path() + "/.minecraft/mods"));
}

TEST_F(InvokeTool, ArgumentsNestedPastTheLimitAreRefusedCleanly) {
  // A command line holds at most 128 KiB per argument: 65,000 levels are about as deep as it gets.
  struct Case {
    std::size_t depth;
    int exit_code;
    std::string err;
  } cases[] = {{512, 0, ""},
               {513, 2, "arguments refused: nested more than 512 levels deep\n"},
               {65000, 2, "arguments refused: nested more than 512 levels deep\n"}};
  for (const Case& c : cases) {
    std::string args = "{\"ignored\":" + nested_arrays(c.depth - 1) + "}";
    ToolRun run = run_tool(out.path(), {"list_installed_mods", args}, std::chrono::seconds(60));
    EXPECT_EQ(run.exit_code, c.exit_code) << c.depth << ": " << run.err;
    EXPECT_EQ(run.err, c.err) << c.depth;
    EXPECT_EQ(run.out, c.exit_code == 0 ? "[]\n" : "") << c.depth;
  }
}

// Regression: an answer handed back before the main loop ran was run on the worker thread, whose
// quit was lost; the tool printed its answer and then waited forever (most often on one core with
// a large payload).
TEST_F(InvokeTool, EndsAfterEveryAnswerAlsoOnOneCoreWithALargePayload) {
  vmtest::write_file(home.path() + "/.minecraft/mods/a.jar", "jar");
  // A long answer keeps the responder busy while the main thread heads for its loop.
  for (int i = 0; i < 500; ++i)
    vmtest::write_file(home.path() + "/.minecraft/mods/a-mod-with-a-rather-long-file-name-" + std::to_string(i) + ".jar", "");
  std::string large = "{\"ignored\":\"" + std::string(120 * 1024, 'x') + "\"}";
  const std::vector<std::string> one_core = {"taskset", "-c", "0"};
  int hung = 0, failed = 0;
  for (int i = 0; i < 100; ++i) {
    ToolRun run = run_tool(out.path(), {"list_installed_mods", i % 4 == 3 ? "{}" : large}, std::chrono::seconds(20),
                       i % 2 == 0 ? one_core : std::vector<std::string>{});
    if (run.exit_code == -1) {
      ++hung;
      break;
    }
    if (run.exit_code != 0 || run.out.find("a.jar") == std::string::npos) ++failed;
  }
  EXPECT_EQ(hung, 0);
  EXPECT_EQ(failed, 0);
}

}  // namespace
