/*
 * Finds the game directory among fixed home-relative locations, and finds a Java executable by
 * asking `which`, then fixed paths, then the version folders under a JVM root. The JVM folders are
 * sorted newest first with natural_less, where digit runs compare as numbers, and trim_white
 * cleans the `which` output before it is used. Nothing is cached; every call probes the file
 * system again.
 */
#include "game/locate.hpp"

#include <algorithm>
#include <cctype>

#include "shell/core/dirs.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/process.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

Result<std::string> get_mc_dir() {
  auto home = dirs::home_dir();
  if (!home) return fail(dirs::kNoHomeDir);
  static const char* const candidates[] = {
      ".minecraft",
      ".var/app/com.mojang.Minecraft/data/minecraft",
      "snap/minecraft/current/.minecraft",
  };
  // Candidates are tried in the listed order, so a plain ~/.minecraft wins over the Flatpak and
  // Snap copies when more than one exists.
  for (const char* candidate : candidates) {
    std::string path = fs::join(*home, candidate);
    if (fs::exists(path)) return path;
  }
  // When no candidate exists, the default path is returned anyway without being created.
  return fs::join(*home, ".minecraft");
}

namespace {

// Natural order: runs of digits compare as numbers, everything else byte by byte.
bool natural_less(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  auto digit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      size_t ie = i, je = j;
      while (ie < a.size() && digit(a[ie])) ++ie;
      while (je < b.size() && digit(b[je])) ++je;
      // Leading zeros are stripped below, keeping at least one digit, so "007" and "7" become the
      // same run; at equal length, comparing the digit text matches numeric order.
      std::string_view na = a.substr(i, ie - i), nb = b.substr(j, je - j);
      while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
      // Example: with "17" and "8" the lengths are 2 and 1, so 8 is less and java-8 sorts before
      // java-17 in ascending order.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      // Equal numbers such as "07" and "7" skip past both runs; the tie is settled only at the
      // end.
      i = ie, j = je;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i, ++j;
  }
  // The loop stops once either string is used up, so the string with fewer characters left is the
  // lesser: "java" has 0 left against "java-8" with 2.
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  // This is reached only when both strings ran out together. A full byte comparison then breaks
  // ties between numerically equal runs: "java-07" is less than "java-7" because '0' < '7'.
  return a < b;
}

std::string trim_white(std::string text) {
  auto white = [](unsigned char ch) { return std::isspace(ch) != 0; };
  size_t start = 0;
  while (start < text.size() && white(static_cast<unsigned char>(text[start]))) ++start;
  size_t end = text.size();
  while (end > start && white(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(start, end - start);
}

}  // namespace

std::vector<std::string> jvm_java_candidates(const std::string& root) {
  auto entries = fs::read_dir(root);
  // A missing or unreadable root gives no candidates rather than an error.
  if (!entries) return {};
  std::vector<std::string> names;
  for (const auto& e : *entries) names.push_back(e.name);
  // The comparator takes its arguments swapped, so the sort is descending: java-21, java-17,
  // java-8.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return natural_less(b, a); });
  std::vector<std::string> out;
  for (const auto& name : names) out.push_back(fs::join(fs::join(root, name), "bin/java"));
  return out;
}

Result<std::string> find_java(const JavaLookup& lookup) {
  // The output of `which` counts only when it exited normally with status 0; any other outcome
  // falls through to the fixed paths.
  if (auto which = run_and_wait({lookup.which_program, "java"}, true); which && which->exited && which->status == 0) {
    // The output is decoded leniently and its trailing newline trimmed; this path is returned
    // without checking that it exists, unlike the later candidates.
    std::string path = trim_white(lossy_utf8(which->out));
    if (!path.empty()) return path;
  }
  for (const std::string& path : lookup.fixed)
    if (fs::exists(path)) return path;
  for (const std::string& path : jvm_java_candidates(lookup.jvm_root))
    if (fs::exists(path)) return path;
  return fail(kJavaNotFound);
}

}  // namespace vm
