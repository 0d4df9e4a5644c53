// The Save button's work: writes the project to web storage and tells the outcome for a moment.
import { useCallback, useEffect, useRef, useState } from "react";
import type { SavedProject } from "./savedProject";
import type { Project } from "./modProject";
import { saveSession } from "./projectSession";
import { useLatest } from "./useLatest";

/** How long the Save button tells the outcome of a press. */
export const SAVE_NOTICE_MS = 2000;

export type SaveState = "idle" | "saved" | "failed";

export function useSave({ project, openFileId }: SavedProject) {
  // The outcome of the last Save, with the project it wrote.
  const [saveNotice, setSaveNotice] = useState<{ state: SaveState; project: Project }>({ state: "idle", project });
  const latest = useLatest({ project, openFileId });
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const save = useCallback(() => {
    const { project: p, openFileId: open } = latest.current;
    setSaveNotice({ state: saveSession({ project: p, openFileId: open }) ? "saved" : "failed", project: p });
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setSaveNotice((n) => ({ ...n, state: "idle" })), SAVE_NOTICE_MS);
  }, [latest]);

  // "Saved" holds only for the project it wrote: any change since then is not in storage.
  const saveState: SaveState = saveNotice.state === "saved" && saveNotice.project !== project ? "idle" : saveNotice.state;

  return { saveState, save };
}
