// Display names and pictures of downloaded mods, keyed by file name, stored
// whole under `mod_meta`. Each change reads the map, changes one key and
// writes the map back; an unreadable map drops the change.
import { STORAGE_KEYS, readJson, writeJson } from "./storage";

export interface ModMetaEntry {
  name: string;
  thumbnailUrl: string;
}

export type ModMeta = Record<string, ModMetaEntry>;

function isMap(v: unknown): v is Record<string, unknown> {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

/** The stored map; an absent key gives an empty map, an unreadable one null. */
export function readModMeta(): ModMeta | null {
  const stored = readJson(STORAGE_KEYS.modMeta);
  if (!stored.ok) return stored.absent ? {} : null;
  return isMap(stored.value) ? (stored.value as ModMeta) : null;
}

/** The picture address remembered for a file name, if any. */
export function modThumbnail(meta: ModMeta, filename: string): string | undefined {
  if (!Object.prototype.hasOwnProperty.call(meta, filename)) return undefined;
  const entry: unknown = meta[filename];
  if (!isMap(entry)) return undefined;
  const url = entry.thumbnailUrl;
  return typeof url === "string" && url !== "" ? url : undefined;
}

/** Stores an entry under a file name, replacing one that is there. Gives the new map, or null when dropped. */
export function setModMetaEntry(filename: string, entry: ModMetaEntry): ModMeta | null {
  const meta = readModMeta();
  if (!meta) return null;
  // fromEntries defines own properties, so a name such as "__proto__" stays an ordinary key.
  const next: ModMeta = Object.fromEntries([
    ...Object.entries(meta).filter(([k]) => k !== filename),
    [filename, { name: entry.name, thumbnailUrl: entry.thumbnailUrl }],
  ]);
  return writeJson(STORAGE_KEYS.modMeta, next) ? next : null;
}

/** Removes the entry of a file name. Gives the new map, or null when the map could not be read or written. */
export function removeModMetaEntry(filename: string): ModMeta | null {
  const meta = readModMeta();
  if (!meta) return null;
  const next: ModMeta = Object.fromEntries(Object.entries(meta).filter(([k]) => k !== filename));
  return writeJson(STORAGE_KEYS.modMeta, next) ? next : null;
}

/** The file name under which a marketplace download is remembered: the stored path's last segment, else the mod's name. */
export function marketplaceMetaKey(storedPath: string, modName: string): string {
  const segment = storedPath.split(/[/\\]/).pop() ?? "";
  return segment !== "" ? segment : modName;
}
