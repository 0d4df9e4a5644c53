// The Save button's work: writes the project to web storage and tells whether what is shown is
// what storage holds.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { savedProjectText, type SavedProject } from "./savedProject";
import { dismissLoadTrouble, openSession, saveSession } from "./projectSession";
import { useLatest } from "./useLatest";

/** How long the Save button tells of a failed write. */
export const SAVE_NOTICE_MS = 2000;

export type SaveState = "idle" | "saved" | "failed";

export function useSave({ project, openFileId }: SavedProject) {
  // The text storage holds: written by the last Save, or read back whole when the page started.
  const [stored, setStored] = useState(() => openSession().stored);
  const [trouble, setTrouble] = useState(() => openSession().trouble);
  const [failed, setFailed] = useState(false);
  const latest = useLatest({ project, openFileId });
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const save = useCallback(() => {
    const written = saveSession(latest.current);
    window.clearTimeout(timer.current);
    setFailed(written === null);
    if (written === null) {
      timer.current = window.setTimeout(() => setFailed(false), SAVE_NOTICE_MS);
      return;
    }
    setStored(written);
    setTrouble(null);
  }, [latest]);

  const dismissTrouble = useCallback(() => {
    dismissLoadTrouble();
    setTrouble(null);
  }, []);

  // "Saved" holds exactly while the files and the open file are those storage holds.
  const shown = useMemo(() => savedProjectText({ project, openFileId }), [project, openFileId]);
  const saveState: SaveState = failed ? "failed" : shown === stored ? "saved" : "idle";

  return { saveState, save, loadTrouble: trouble, dismissLoadTrouble: dismissTrouble };
}
