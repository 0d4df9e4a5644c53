#pragma once
// The game directory, the Java lookup and the three small game-directory commands.
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

class AppHandle;

// The game directory: the first existing of ~/.minecraft, the Flatpak and the Snap locations,
// else ~/.minecraft. Fails only without a home directory. Never cached.
Result<std::string> get_mc_dir();

inline constexpr const char* kJavaNotFound = "Could not find `java` executable. Please install Java.";

// Where find_java looks; the defaults are the real ones, tests point them elsewhere.
struct JavaLookup {
  std::string which_program = "which";
  std::vector<std::string> fixed = {"/usr/bin/java", "/usr/local/bin/java"};
  std::string jvm_root = "/usr/lib/jvm";  // <root>/*/bin/java, newest version first
};

// What `which java` reports, else the first existing fixed path, else <jvm_root>/*/bin/java.
Result<std::string> find_java(const JavaLookup& lookup = {});

// <root>/<folder>/bin/java for every folder name under root, newest version first
// (digit runs compare as numbers: java-21 before java-17 before java-8). Existence is not tested.
std::vector<std::string> jvm_java_candidates(const std::string& root);

// Commands.
Result<std::string> detect_minecraft_dir();
Result<bool> detect_fabric_dir();
Status open_minecraft_dir(AppHandle& app);

}  // namespace vm
