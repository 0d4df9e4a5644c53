// The Mod Creator's project as kept in web storage: its entries and the open file. A stored
// project is read entry by entry, so one damaged entry never costs the player the others.
import {
  fileLanguage,
  nextEntryId,
  reserveEntryIds,
  type EntryLanguage,
  type Project,
  type ProjectEntry,
} from "./modProject";

export interface SavedProject {
  project: Project;
  openFileId: string;
}

export interface ReadProject {
  /** The readable part; null when the value is no project or none of its entries can be read. */
  saved: SavedProject | null;
  /** Entries left out because they could not be read. */
  unread: number;
  /** Everything read back as stored: nothing left out, no id, link or open file mended. */
  intact: boolean;
}

const isString = (v: unknown): v is string => typeof v === "string";
const isLanguage = (v: unknown): v is EntryLanguage => v === "java" || v === "json" || v === "";
const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);

/** An entry as read, before ids and links are checked against the other entries. */
interface ReadEntry {
  /** The stored id; null when missing or empty, and the entry then gets a new one. */
  id: string | null;
  entry: ProjectEntry;
  mended: boolean;
}

// A name, and for a file its text, are what the player made; every other field can be rebuilt.
function readEntry(v: unknown): ReadEntry | null {
  if (!isRecord(v) || !isString(v.name)) return null;
  const folder = v.isFolder === true;
  if (!folder && v.isFolder !== undefined && v.isFolder !== false) return null;
  if (!folder && !isString(v.content)) return null;

  const id = isString(v.id) && v.id !== "" ? v.id : null;
  const path = isString(v.path) ? v.path : v.name;
  let mended = id === null || !isString(v.path);
  const base = { id: id ?? "", name: v.name, path };
  if (!folder) {
    const language = isLanguage(v.language) ? v.language : fileLanguage(v.name);
    mended ||= language !== v.language;
    const entry: ProjectEntry = { ...base, content: v.content as string, language };
    if (v.isFolder === false) entry.isFolder = false;
    return { id, entry, mended };
  }
  const children = Array.isArray(v.children) ? v.children.filter(isString) : [];
  const expanded = typeof v.expanded === "boolean" ? v.expanded : true;
  mended ||= !Array.isArray(v.children) || children.length !== v.children.length || expanded !== v.expanded;
  mended ||= v.content !== "" || v.language !== "";
  return { id, entry: { ...base, content: "", language: "", isFolder: true, children, expanded }, mended };
}

/**
 * Gives every entry an id of its own: the first entry keeps a stored id, a later one with the
 * same id or one without an id gets a new id (and, held by no folder, shows at the root).
 */
function assignIds(read: ReadEntry[]): { entries: ProjectEntry[]; mended: boolean } {
  const seen = new Set<string>();
  const keeps = read.map((r) => {
    if (r.id === null || seen.has(r.id)) return false;
    seen.add(r.id);
    return true;
  });
  reserveEntryIds(seen);
  const entries = read.map((r, i) => (keeps[i] ? r.entry : { ...r.entry, id: nextEntryId() }));
  return { entries, mended: keeps.includes(false) };
}

/**
 * Makes the folders' children a tree: a child id naming no readable entry is dropped, an entry
 * stays in the first folder (project order) that lists it, and a folder cycle is cut where it
 * closes. An entry that loses its folder this way (its folder unreadable, too) shows at the root.
 */
function mendLinks(entries: ProjectEntry[]): { entries: ProjectEntry[]; mended: boolean } {
  const ids = new Set(entries.map((e) => e.id));
  const holder = new Map<string, string>();
  const children = new Map<string, string[]>();
  for (const e of entries) {
    if (!e.isFolder) continue;
    const kept: string[] = [];
    for (const c of e.children ?? []) {
      if (!ids.has(c) || c === e.id || holder.has(c)) continue;
      holder.set(c, e.id);
      kept.push(c);
    }
    children.set(e.id, kept);
  }
  for (const e of entries) {
    // Walk up from each entry; coming back to it means a cycle: it leaves its folder.
    const seen = new Set<string>();
    for (let up = holder.get(e.id); up !== undefined && !seen.has(up); up = holder.get(up)) {
      if (up === e.id) {
        const from = holder.get(e.id) as string;
        children.set(from, (children.get(from) ?? []).filter((c) => c !== e.id));
        holder.delete(e.id);
        break;
      }
      seen.add(up);
    }
  }
  let mended = false;
  const next = entries.map((e) => {
    const kept = children.get(e.id);
    if (!kept || kept.length === e.children?.length) return e;
    mended = true;
    return { ...e, children: kept };
  });
  return { entries: next, mended };
}

/** The stored form: `{ openFileId, entries }`. */
export function savedProjectJson({ project, openFileId }: SavedProject): unknown {
  return { openFileId, entries: project };
}

/** The text Save writes; two projects with one text are the same to storage. */
export function savedProjectText(saved: SavedProject): string {
  return JSON.stringify(savedProjectJson(saved));
}

/** Reads the stored form back entry by entry, mending ids and links rather than dropping entries. */
export function readSavedProject(value: unknown): ReadProject {
  if (!isRecord(value) || !Array.isArray(value.entries)) return { saved: null, unread: 0, intact: false };
  const read = value.entries.map(readEntry).filter((r): r is ReadEntry => r !== null);
  const unread = value.entries.length - read.length;
  if (read.length === 0 && unread > 0) return { saved: null, unread, intact: false };

  const withIds = assignIds(read);
  const linked = mendLinks(withIds.entries);
  const project = linked.entries;
  // The open file names a file of the project; failing that the first file opens, as after a delete.
  const stored = value.openFileId;
  const files = project.filter((e) => !e.isFolder);
  const names = (id: unknown) => project.some((e) => e.id === id);
  let openFileId: string;
  if (files.some((f) => f.id === stored)) openFileId = stored as string;
  else if (files.length > 0) openFileId = files[0].id;
  else openFileId = isString(stored) && !names(stored) ? stored : "";

  const mended = read.some((r) => r.mended) || withIds.mended || linked.mended || openFileId !== stored;
  return { saved: { project, openFileId }, unread, intact: unread === 0 && !mended };
}
