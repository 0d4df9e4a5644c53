// The Mod Creator's project as kept in web storage: its entries and the open
// file. A stored value that does not read back whole is not used at all.
import type { EntryLanguage, Project, ProjectEntry } from "./modProject";

export interface SavedProject {
  project: Project;
  openFileId: string;
}

const isString = (v: unknown): v is string => typeof v === "string";
const isLanguage = (v: unknown): v is EntryLanguage => v === "java" || v === "json" || v === "";

function toEntry(v: unknown): ProjectEntry | null {
  if (typeof v !== "object" || v === null || Array.isArray(v)) return null;
  const r = v as Record<string, unknown>;
  if (!isString(r.id) || !isString(r.name) || !isString(r.path) || !isString(r.content) || !isLanguage(r.language)) {
    return null;
  }
  const entry: ProjectEntry = { id: r.id, name: r.name, path: r.path, content: r.content, language: r.language };
  if (r.isFolder === undefined || r.isFolder === false) return entry;
  if (r.isFolder !== true || !Array.isArray(r.children) || !r.children.every(isString) || typeof r.expanded !== "boolean") {
    return null;
  }
  return { ...entry, isFolder: true, children: [...r.children], expanded: r.expanded };
}

/** The stored form: `{ openFileId, entries }`. */
export function savedProjectJson({ project, openFileId }: SavedProject): unknown {
  return { openFileId, entries: project };
}

/** Reads the stored form back; null when any part of it is malformed or two entries share an id. */
export function readSavedProject(value: unknown): SavedProject | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const { openFileId, entries } = value as Record<string, unknown>;
  if (!isString(openFileId) || !Array.isArray(entries)) return null;
  const project: ProjectEntry[] = [];
  const ids = new Set<string>();
  for (const item of entries) {
    const entry = toEntry(item);
    if (!entry || ids.has(entry.id)) return null;
    ids.add(entry.id);
    project.push(entry);
  }
  return { project, openFileId };
}
