// The Mod Creator's project for the page's whole life: kept in memory while
// the view is left, and in web storage when the player saves it.
import { starterMainFile, starterProject } from "./modProject";
import { readSavedProject, savedProjectText, type SavedProject } from "./savedProject";
import { STORAGE_KEYS, readJson, writeText } from "../../lib/storage";

export type LoadTrouble = { unread: "all" } | { unread: number };

interface Session {
  current: SavedProject;
  /** The text storage holds, as far as the page knows it; null when no project the page shows matches it. */
  stored: string | null;
  /** What could not be read from storage, until the player saves or dismisses it. */
  trouble: LoadTrouble | null;
}

let session: Session | null = null;

// Reading never writes: a damaged project stays in storage as it is until the player saves.
function loadSession(): Session {
  const starter = { project: starterProject, openFileId: starterMainFile.id };
  const stored = readJson(STORAGE_KEYS.modCreatorProject);
  if (!stored.ok) return { current: starter, stored: null, trouble: stored.absent ? null : { unread: "all" } };
  const read = readSavedProject(stored.value);
  if (!read.saved) return { current: starter, stored: null, trouble: { unread: "all" } };
  return {
    current: read.saved,
    stored: read.intact ? savedProjectText(read.saved) : null,
    trouble: read.unread > 0 ? { unread: read.unread } : null,
  };
}

function live(): Session {
  session ??= loadSession();
  return session;
}

/** The page's session: that of an earlier visit, else the saved project, else the starter project. */
export function openSession(): Readonly<Session> {
  return live();
}

export function keepSession(current: SavedProject): void {
  live().current = current;
}

/** Writes the project under its storage key; gives the text written, or null when the write failed. */
export function saveSession(current: SavedProject): string | null {
  const text = savedProjectText(current);
  if (!writeText(STORAGE_KEYS.modCreatorProject, text)) return null;
  Object.assign(live(), { stored: text, trouble: null });
  return text;
}

export function dismissLoadTrouble(): void {
  live().trouble = null;
}

/** Forgets the project held in memory, as a new start of the page does. */
export function forgetSession(): void {
  session = null;
}
