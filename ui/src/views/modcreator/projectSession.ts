// The Mod Creator's project for the page's whole life: kept in memory while
// the view is left, and in web storage when the player saves it.
import { reserveEntryIds, starterMainFile, starterProject } from "./modProject";
import { readSavedProject, savedProjectJson, type SavedProject } from "./savedProject";
import { STORAGE_KEYS, readJson, writeJson } from "../../lib/storage";

let session: SavedProject | null = null;

/** The project to show: that of an earlier visit, else the saved one, else the starter project. */
export function openSession(): SavedProject {
  if (!session) {
    const stored = readJson(STORAGE_KEYS.modCreatorProject);
    const saved = stored.ok ? readSavedProject(stored.value) : null;
    if (saved) reserveEntryIds(saved.project);
    session = saved ?? { project: starterProject, openFileId: starterMainFile.id };
  }
  return session;
}

export function keepSession(current: SavedProject): void {
  session = current;
}

/** Writes the project under its storage key; gives whether it was stored. */
export function saveSession(current: SavedProject): boolean {
  return writeJson(STORAGE_KEYS.modCreatorProject, savedProjectJson(current));
}

/** Forgets the project held in memory, as a new start of the page does. */
export function forgetSession(): void {
  session = null;
}
