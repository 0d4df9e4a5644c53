// The Mod Creator's in-memory project: entries, the starter project and the
// operations on it as pure functions (each returns a new list, never mutates).

import { STARTER_FABRIC_MOD_JSON, STARTER_MYMOD_JAVA } from "./modStarterFiles";

export type EntryLanguage = "java" | "json" | "";

export interface ProjectEntry {
  id: string;
  name: string;
  /** "/"-separated location; internal only, never shown. */
  path: string;
  content: string;
  language: EntryLanguage;
  isFolder?: boolean;
  children?: string[];
  expanded?: boolean;
}

export type Project = readonly ProjectEntry[];

let entryCounter = 0;

/** One counter for the page's whole life: ids continue across visits of the view. */
export function nextEntryId(): string {
  entryCounter += 1;
  return `file_${entryCounter}`;
}

// Far below 2^53: counting on from here stays exact, and the counter never reaches an id above it.
const MAX_RESERVED_ID = 1e15;

/** Moves the counter past every "file_N" id read back from storage, so new ids stay unique. */
export function reserveEntryIds(ids: Iterable<string>): void {
  for (const id of ids) {
    const m = /^file_(\d+)$/.exec(id);
    const n = m ? Number(m[1]) : 0;
    if (n <= MAX_RESERVED_ID) entryCounter = Math.max(entryCounter, n);
  }
}

function folder(id: string, name: string, path: string, children: string[]): ProjectEntry {
  return { id, name, path, content: "", language: "", isFolder: true, children, expanded: true };
}

function makeStarterProject(): Project {
  // The ids are handed out in this order (java, main, src, resources, then the files).
  const javaId = nextEntryId();
  const mainId = nextEntryId();
  const srcId = nextEntryId();
  const resourcesId = nextEntryId();
  const myModId = nextEntryId();
  const fabricId = nextEntryId();
  return [
    folder(srcId, "src", "src", [mainId]),
    folder(mainId, "main", "src/main", [javaId, resourcesId]),
    folder(javaId, "java", "src/main/java", [myModId]),
    folder(resourcesId, "resources", "src/main/resources", [fabricId]),
    {
      id: myModId,
      name: "MyMod.java",
      path: "src/main/java/com/example/MyMod.java",
      content: STARTER_MYMOD_JAVA,
      language: "java",
    },
    {
      id: fabricId,
      name: "fabric.mod.json",
      path: "src/main/resources/fabric.mod.json",
      content: STARTER_FABRIC_MOD_JSON,
      language: "json",
    },
  ];
}

export const starterProject: Project = makeStarterProject();

/** The starter's MyMod.java entry; the editor falls back to it when no file is left. */
export const starterMainFile: ProjectEntry = starterProject[4];

export function fileLanguage(name: string): EntryLanguage {
  return name.endsWith(".json") ? "json" : "java";
}

export function newFileContent(name: string): string {
  const className = name.replace(".java", "");
  return `package com.example;\n\npublic class ${className} {\n\n}\n`;
}

function findEntry(project: Project, id: string): ProjectEntry | undefined {
  return project.find((e) => e.id === id);
}

/**
 * Adds a file or folder under `parentId` (or at the root) with the given id.
 * `now` (ms since the epoch) names new folders.
 */
export function createEntry(
  project: Project,
  parentId: string | null,
  isFolder: boolean,
  id: string,
  now: number,
): { project: ProjectEntry[]; entry: ProjectEntry } {
  const parent = parentId === null ? undefined : findEntry(project, parentId);
  const basePath = parent ? parent.path : "";
  const name = isFolder ? `new_folder_${now}` : `NewFile${project.length}.java`;
  const path = basePath ? `${basePath}/${name}` : name;
  const entry: ProjectEntry = isFolder
    ? { id, name, path, content: "", language: "", isFolder: true, children: [], expanded: true }
    : { id, name, path, content: newFileContent(name), language: fileLanguage(name), isFolder: false };

  const next = project.map((e) =>
    parent && e.id === parent.id && e.isFolder
      ? { ...e, children: [...(e.children ?? []), id], expanded: true }
      : e,
  );
  next.push(entry);
  return { project: next, entry };
}

/** The id and every id below it (folders' children, recursively). */
export function collectSubtree(project: Project, id: string): Set<string> {
  const collected = new Set<string>();
  const pending = [id];
  while (pending.length > 0) {
    const current = pending.pop() as string;
    if (collected.has(current)) continue;
    collected.add(current);
    const entry = findEntry(project, current);
    if (entry?.isFolder) pending.push(...(entry.children ?? []));
  }
  return collected;
}

export function firstFile(project: Project): ProjectEntry | undefined {
  return project.find((e) => !e.isFolder);
}

/**
 * Removes an entry with all its descendants. When the open file goes with
 * it, the first remaining file opens; with no file left the open id stays.
 */
export function deleteEntry(
  project: Project,
  id: string,
  openFileId: string,
): { project: Project; openFileId: string } {
  if (!findEntry(project, id)) return { project, openFileId };
  const removed = collectSubtree(project, id);
  const next = project
    .filter((e) => !removed.has(e.id))
    .map((e) =>
      e.isFolder && e.children?.includes(id)
        ? { ...e, children: e.children.filter((c) => c !== id) }
        : e,
    );
  let open = openFileId;
  if (removed.has(openFileId)) {
    const first = firstFile(next);
    if (first) open = first.id;
  }
  return { project: next, openFileId: open };
}

function replaceLastSegment(path: string, name: string): string {
  const slash = path.lastIndexOf("/");
  return slash === -1 ? name : `${path.slice(0, slash + 1)}${name}`;
}

/** Renames one entry; a blank name changes nothing. The name is kept as typed. */
export function renameEntry(project: Project, id: string, newName: string): Project {
  if (newName.trim() === "") return project;
  if (!findEntry(project, id)) return project;
  return project.map((e) =>
    e.id === id
      ? {
          ...e,
          name: newName,
          path: replaceLastSegment(e.path, newName),
          language: e.isFolder ? "" : fileLanguage(newName),
        }
      : e,
  );
}

/** The folder whose children hold `id`, if any. */
export function parentOf(project: Project, id: string): ProjectEntry | undefined {
  return project.find((e) => e.isFolder && e.children?.includes(id));
}

/** Whether `draggedId` may be dropped on `targetId` (a folder outside the dragged subtree). */
export function canMoveInto(project: Project, draggedId: string, targetId: string): boolean {
  if (!draggedId || draggedId === targetId) return false;
  const target = findEntry(project, targetId);
  if (!target?.isFolder || !findEntry(project, draggedId)) return false;
  const seen = new Set<string>();
  let current: ProjectEntry | undefined = target;
  while (current && !seen.has(current.id)) {
    if (current.id === draggedId) return false;
    seen.add(current.id);
    current = parentOf(project, current.id);
  }
  return true;
}

/** Moves an entry into a folder, rewriting its path and, for a folder, its descendants' paths. */
export function moveEntry(project: Project, draggedId: string, targetId: string): Project {
  if (!canMoveInto(project, draggedId, targetId)) return project;
  const target = findEntry(project, targetId) as ProjectEntry;
  const dragged = findEntry(project, draggedId) as ProjectEntry;
  const oldPath = dragged.path;
  const newPath = `${target.path}/${dragged.name}`;
  const oldPrefix = `${oldPath}/`;
  const newPrefix = `${newPath}/`;

  const next = project.map((e) => {
    let entry = e;
    if (entry.isFolder && entry.children?.includes(draggedId)) {
      entry = { ...entry, children: entry.children.filter((c) => c !== draggedId) };
    }
    if (entry.id === draggedId) {
      entry = { ...entry, path: newPath };
    } else if (dragged.isFolder && entry.path.startsWith(oldPrefix)) {
      entry = { ...entry, path: newPrefix + entry.path.slice(oldPrefix.length) };
    }
    return entry;
  });
  return next.map((e) =>
    e.id === targetId ? { ...e, children: [...(e.children ?? []), draggedId], expanded: true } : e,
  );
}

export function toggleFolder(project: Project, id: string): Project {
  return project.map((e) => (e.id === id && e.isFolder ? { ...e, expanded: !e.expanded } : e));
}

/** The open entry; else the first file; else the starter's MyMod.java, outside any project. */
export function currentEntry(project: Project, openFileId: string): ProjectEntry {
  return findEntry(project, openFileId) ?? firstFile(project) ?? starterMainFile;
}
