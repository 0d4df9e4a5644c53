// The native floors include one way, bottom up: every quoted include of src/ names a header of the
// file's own floor or of one it stands on, and a command area includes no other area.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/support.hpp"

namespace {

namespace stdfs = std::filesystem;

// A floor and the floors its files may include besides their own. The command areas are one floor
// each ("commands/<area>"); main.cpp and the tools stand on everything.
struct Floor {
  std::string prefix;
  std::vector<std::string> below;
};

const std::vector<Floor>& floors() {
  static const std::vector<Floor> table = {
      {"base/", {}},
      {"shell/embedded_assets.hpp", {}},
      {"shell/core/", {"base/", "shell/embedded_assets.hpp"}},
      {"models/", {"base/", "shell/core/"}},
      {"game/", {"base/", "shell/core/", "models/"}},
      {"commands/", {"base/", "shell/core/", "models/", "game/"}},
      {"shell/gui/", {"base/", "shell/core/", "shell/embedded_assets.hpp"}},
      {"app/", {"base/", "shell/core/", "shell/embedded_assets.hpp", "models/", "game/", "commands/", "shell/gui/"}},
  };
  return table;
}

// The floor of a path relative to src/: its table prefix, with the area for commands/<area>/.
std::string floor_of(const std::string& path) {
  for (const Floor& f : floors()) {
    if (!path.starts_with(f.prefix)) continue;
    if (f.prefix != "commands/") return f.prefix;
    size_t slash = path.find('/', f.prefix.size());
    return slash == std::string::npos ? f.prefix : path.substr(0, slash + 1);
  }
  return "";
}

bool may_include(const std::string& from_floor, const std::string& to_floor) {
  if (from_floor.empty()) return true;  // main.cpp, tools/
  if (from_floor == to_floor) return true;
  for (const Floor& f : floors()) {
    if (!from_floor.starts_with(f.prefix)) continue;
    for (const std::string& below : f.below)
      if (to_floor.starts_with(below)) return true;
    return false;
  }
  return false;
}

// "<file>:<line> includes <header>" for every include that runs up or sideways, in path order.
std::vector<std::string> floor_violations(const stdfs::path& src) {
  static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<stdfs::path> files;
  for (const auto& entry : stdfs::recursive_directory_iterator(src))
    if (entry.is_regular_file() && (entry.path().extension() == ".cpp" || entry.path().extension() == ".hpp"))
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> out;
  for (const stdfs::path& file : files) {
    std::string rel = stdfs::relative(file, src).generic_string();
    std::string from = floor_of(rel);
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) continue;
      std::string header = m[1];
      if (!stdfs::exists(src / header)) continue;  // a header beside the file or generated
      std::string to = floor_of(header);
      if (!may_include(from, to))
        out.push_back("src/" + rel + ":" + std::to_string(number) + " includes " + header);
    }
  }
  return out;
}

void write(const stdfs::path& path, const std::string& text) {
  stdfs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST(Floors, NoIncludeRunsUpOrBetweenAreas) {
  std::vector<std::string> found = floor_violations(stdfs::path(VELMORINTH_SOURCE_DIR) / "src");
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST(Floors, NamesEachIncludeThatRunsUpOrSideways) {
  vmtest::TempDir dir;
  stdfs::path src = stdfs::path(dir.path()) / "src";
  for (const char* header : {"base/result.hpp", "shell/core/fs.hpp", "models/mod_info.hpp", "game/mod_files.hpp",
                             "commands/minecraft/mods.hpp", "commands/preset/preset.hpp", "shell/gui/start.hpp",
                             "app/run.hpp"})
    write(src / header, "#pragma once\n");
  write(src / "commands/preset/preset.cpp",
        "#include \"commands/preset/preset.hpp\"\n\n#include \"game/mod_files.hpp\"\n"
        "#include \"commands/minecraft/mods.hpp\"\n");
  write(src / "game/mod_files.cpp", "#include \"game/mod_files.hpp\"\n  # include \"commands/preset/preset.hpp\"\n");
  write(src / "shell/core/fs.cpp", "#include \"shell/core/fs.hpp\"\n#include \"models/mod_info.hpp\"\n");
  write(src / "shell/gui/window.cpp", "#include \"shell/core/fs.hpp\"\n#include \"game/mod_files.hpp\"\n");
  write(src / "models/mod_info.cpp", "#include \"base/result.hpp\"\n#include \"app/run.hpp\"\n#include <string>\n");
  write(src / "app/run.cpp", "#include \"shell/gui/start.hpp\"\n#include \"commands/preset/preset.hpp\"\n");
  write(src / "main.cpp", "#include \"app/run.hpp\"\n");

  EXPECT_EQ(floor_violations(src), (std::vector<std::string>{
                                        "src/commands/preset/preset.cpp:4 includes commands/minecraft/mods.hpp",
                                        "src/game/mod_files.cpp:2 includes commands/preset/preset.hpp",
                                        "src/models/mod_info.cpp:2 includes app/run.hpp",
                                        "src/shell/core/fs.cpp:2 includes models/mod_info.hpp",
                                        "src/shell/gui/window.cpp:2 includes game/mod_files.hpp",
                                    }));
}

}  // namespace
