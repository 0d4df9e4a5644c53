// How a mod file is shown: readable name, version, size and age.

function stripModSuffix(filename: string): string {
  if (filename.endsWith(".jar.disabled")) return filename.slice(0, -".jar.disabled".length);
  if (filename.endsWith(".jar")) return filename.slice(0, -".jar".length);
  return filename;
}

/** "sodium-fabric_extra.jar.disabled" gives "sodium fabric extra". */
export function prettyModName(filename: string): string {
  return stripModSuffix(filename).replace(/[-_]/g, " ").replace(/\s+/g, " ").trim();
}

// A version that ends the name: the leftmost start from which the rest is a
// version (x.y[.z], optionally "+" and a second such version).
const TRAILING_VERSION = /\d+\.\d+(?:\.\d+)?(?:\+\d+\.\d+(?:\.\d+)?)?$/;
// Otherwise the first x.y[.z] anywhere.
const ANY_VERSION = /\d+\.\d+(?:\.\d+)?/;

/** The version read from a mod file name, or null. */
export function parseModVersion(filename: string): string | null {
  const base = stripModSuffix(filename);
  const trailing = TRAILING_VERSION.exec(base);
  if (trailing) return trailing[0];
  const first = ANY_VERSION.exec(base);
  return first ? first[0] : null;
}

const MIB = 1_048_576;

export function formatModSize(bytes: number): string {
  return bytes >= MIB ? `${(bytes / MIB).toFixed(1)} MB` : `${(bytes / 1024).toFixed(1)} KB`;
}

const DAY_MS = 86_400_000;

/** Age of a file changed at `lastModified` (seconds since the epoch). */
export function formatModAge(lastModified: number, now: number = Date.now()): string {
  const days = Math.floor((now - lastModified * 1000) / DAY_MS);
  if (days < 1) return "Today";
  if (days < 2) return "Yesterday";
  if (days < 7) return `${days}d ago`;
  if (days < 30) return `${Math.floor(days / 7)}w ago`;
  return new Date(lastModified * 1000).toLocaleDateString();
}

/** Mods whose readable name contains the filter text, both in lower case; the text is not trimmed. */
export function filterMods<T extends { filename: string }>(mods: readonly T[], filter: string): T[] {
  const needle = filter.toLowerCase();
  return mods.filter((m) => prettyModName(m.filename).toLowerCase().includes(needle));
}

/** File name of a chosen path: the part after the last "/" or "\", else "mod.jar". */
export function installNameOf(path: string): string {
  const last = path.split(/[/\\]/).pop() ?? "";
  return last !== "" ? last : "mod.jar";
}
