/*
 * Lists, copies in, removes and toggles the mod jars of the game's mods folder, which
 * game_mods_dir resolves afresh on each call. Enabled mods end in ".jar" and disabled ones in
 * ".jar.disabled"; the listing reports both kinds and skips every other file, and toggling moves a
 * file between the two names through switch_mod_file. Operating-system failures come back as their
 * errno text. Uninstalling also removes the copy kept in the mod store folder.
 */
#include "commands/minecraft/mods.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "game/mod_files.hpp"
#include "shell/core/dirs.hpp"
#include "shell/core/fs.hpp"
#include "shell/core/utf8.hpp"

namespace vm {

namespace {

// Both paths name the same file (links followed).
bool same_file(const std::string& a, const std::string& b) {
  // Device and inode numbers are compared, not path strings, so a source reached through a symlink
  // or another spelling of the same path still matches; when either stat fails the two count as
  // different, and the copy goes ahead.
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

Result<std::vector<ModInfo>> list_installed_mods() {
  auto mods = game_mods_dir();
  if (!mods) return fail(mods.error());
  // A mods folder that was never created means no mods, not an error.
  if (!fs::exists(*mods)) return std::vector<ModInfo>{};
  // Metadata is read relative to the open folder: no path walk per entry (5,000 mods stay fast).
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(mods->c_str()), ::closedir);
  if (!dir) return fail(fs::os_error_text(errno));
  std::vector<ModInfo> out;
  for (;;) {
    // readdir returns null both at the end and on failure, so errno is cleared first to tell the
    // two apart afterwards.
    errno = 0;
    dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) return fail(fs::os_error_text(errno));
      break;
    }
    std::string_view raw = entry->d_name;
    if (raw == "." || raw == "..") continue;
    // The lossy UTF-8 name is only for display and suffix tests; fstatat below still uses the raw
    // d_name, so the real file is found.
    std::string name = lossy_utf8(raw);
    // "x.jar.disabled" fails this test and is kept as disabled by the next line; a file with any
    // other ending is skipped.
    bool enabled = name.ends_with(".jar");
    if (!enabled && !name.ends_with(".jar.disabled")) continue;
    struct stat st;
    // Flags 0 follows symlinks, so a linked mod reports its target's size and time; one failed
    // stat aborts the whole listing.
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0) return fail(fs::os_error_text(errno));
    if (st.st_mtim.tv_sec < 0) return fail(kTimeBeforeEpoch);
    out.push_back(ModInfo{std::move(name), static_cast<std::uint64_t>(st.st_size),
                          static_cast<std::int64_t>(st.st_mtim.tv_sec), enabled});
  }
  return out;
}

Status install_mod(const std::string& source_path, const std::string& mod_filename) {
  if (auto ok = check_mod_filename(mod_filename); !ok) return ok;
  // The system would read the path only up to the NUL: another file than the one picked.
  if (source_path.find('\0') != std::string::npos) return fail(kInvalidSourcePath);
  auto mods = game_mods_dir();
  if (!mods) return fail(mods.error());
  // The mods folder is created on demand, so installing works before the game has ever made it.
  if (auto made = fs::create_dir_all(*mods); !made) return made;
  std::string target = fs::join(*mods, mod_filename);
  // Picking the file that already lies there under that name: nothing to copy.
  if (same_file(source_path, target)) return {};
  return fs::copy_file(source_path, target);
}

Status uninstall_mod(const std::string& mod_filename) {
  if (auto ok = check_mod_filename(mod_filename); !ok) return ok;
  auto mods = game_mods_dir();
  if (!mods) return fail(mods.error());
  std::string game_file = fs::join(*mods, mod_filename);
  // Each copy is removed only if present, so a mod missing from both folders uninstalls without
  // error; a failed removal in the mods folder returns before the store copy is touched.
  if (fs::exists(game_file))
    if (auto removed = fs::remove_file(game_file); !removed) return removed;
  auto store = mod_store_dir();
  if (!store) return fail(store.error());
  std::string store_file = fs::join(*store, mod_filename);
  if (fs::exists(store_file))
    if (auto removed = fs::remove_file(store_file); !removed) return removed;
  return {};
}

Result<std::string> toggle_mod(const std::string& mod_filename) {
  auto mods = game_mods_dir();
  if (!mods) return fail(mods.error());
  if (auto ok = check_mod_filename(mod_filename); !ok) return fail(ok.error());
  std::string new_name;
  // The direction follows the current suffix, and a name with neither suffix is refused without
  // touching the disk.
  if (mod_filename.ends_with(".jar.disabled"))
    new_name = enabled_name(mod_filename);
  else if (mod_filename.ends_with(".jar"))
    new_name = disabled_name(mod_filename);
  else
    return fail(kInvalidModFilename);

  auto switched = switch_mod_file(*mods, mod_filename, new_name);
  if (!switched) return fail(switched.error());
  // switch_mod_file can succeed without renaming (false); that case gets its own message naming
  // both file names.
  if (!*switched) return fail(switch_blocked_text(mod_filename, new_name));
  return new_name;
}

}  // namespace vm
