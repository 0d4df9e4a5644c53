#pragma once
// Where the game and Java are: the game directory and the Java lookup.
#include <string>
#include <vector>

#include "base/result.hpp"

namespace vm {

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

}  // namespace vm
