// State of the Mod Creator view: the in-memory project, the open file, renaming,
// the context menu and the build, wired to the pure project operations.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { checkJavaSource, countSeverities } from "./javaChecker";
import { buildCounts, buildResultText } from "./modCreatorView";
import {
  createEntry,
  currentEntry,
  deleteEntry,
  moveEntry,
  nextEntryId,
  renameEntry,
  toggleFolder,
  type Project,
} from "./modProject";
import type { ContextAction, ContextMenuState, ContextTargetType } from "./FileTreeContextMenu";
import { keepSession, openSession, saveSession } from "./projectSession";

export const BUILD_WAIT_MS = 600;
/** How long the Save button tells the outcome of a press. */
export const SAVE_NOTICE_MS = 2000;

export type SaveState = "idle" | "saved" | "failed";

export function useModCreator(showDiagnostics: boolean, setShowDiagnostics: (v: boolean) => void) {
  const [project, setProject] = useState<Project>(() => openSession().project);
  const [openFileId, setOpenFileId] = useState<string>(() => openSession().openFileId);
  // The outcome of the last Save, with the project it wrote.
  const [saveNotice, setSaveNotice] = useState<{ state: SaveState; project: Project }>({ state: "idle", project });
  const [contextMenu, setContextMenu] = useState<ContextMenuState | null>(null);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const [building, setBuilding] = useState(false);
  const [buildResult, setBuildResult] = useState<string | null>(null);

  // Latest values for callbacks that run later (the build timer) or must stay stable.
  const current = currentEntry(project, openFileId);
  const latest = useRef({ project, openFileId, currentId: current.id, showDiagnostics });
  latest.current = { project, openFileId, currentId: current.id, showDiagnostics };

  // The project outlives the view: the next visit of this page life shows it as it was left.
  useEffect(() => keepSession({ project, openFileId }), [project, openFileId]);

  const diagnostics = useMemo(
    () => (current.language === "java" ? checkJavaSource(current.content) : []),
    [current.language, current.content],
  );
  const counts = useMemo(() => countSeverities(diagnostics), [diagnostics]);

  const create = useCallback((parentId: string | null, isFolder: boolean) => {
    const { project: next, entry } = createEntry(latest.current.project, parentId, isFolder, nextEntryId(), Date.now());
    setProject(next);
    if (!isFolder) setOpenFileId(entry.id);
    setRenamingId(entry.id);
  }, []);

  const remove = useCallback((id: string) => {
    const result = deleteEntry(latest.current.project, id, latest.current.openFileId);
    setProject(result.project);
    setOpenFileId(result.openFileId);
  }, []);

  const rename = useCallback((id: string, name: string) => {
    setProject((p) => renameEntry(p, id, name));
    setRenamingId(null);
  }, []);

  const cancelRename = useCallback(() => setRenamingId(null), []);
  const move = useCallback((dragged: string, target: string) => setProject((p) => moveEntry(p, dragged, target)), []);
  const toggle = useCallback((id: string) => setProject((p) => toggleFolder(p, id)), []);

  const edit = useCallback((text: string) => {
    // The starter fallback shown with no file left belongs to no project: its edits go nowhere.
    const id = latest.current.currentId;
    setProject((p) => p.map((e) => (e.id === id ? { ...e, content: text } : e)));
  }, []);

  const openContextMenu = useCallback((x: number, y: number, targetId: string | null, targetType: ContextTargetType) => {
    setContextMenu({ x, y, targetId, targetType });
  }, []);
  const closeContextMenu = useCallback(() => setContextMenu(null), []);

  const onContextAction = useCallback(
    (action: ContextAction, targetId: string | null) => {
      if (action === "new-file") create(targetId, false);
      else if (action === "new-folder") create(targetId, true);
      else if (action === "rename" && targetId !== null) setRenamingId(targetId);
      else if (action === "delete" && targetId !== null) remove(targetId);
    },
    [create, remove],
  );

  const buildTimer = useRef<number | undefined>(undefined);
  const saveTimer = useRef<number | undefined>(undefined);
  useEffect(
    () => () => {
      window.clearTimeout(buildTimer.current);
      window.clearTimeout(saveTimer.current);
    },
    [],
  );

  const save = useCallback(() => {
    const { project: p, openFileId: open } = latest.current;
    setSaveNotice({ state: saveSession({ project: p, openFileId: open }) ? "saved" : "failed", project: p });
    window.clearTimeout(saveTimer.current);
    saveTimer.current = window.setTimeout(() => setSaveNotice((n) => ({ ...n, state: "idle" })), SAVE_NOTICE_MS);
  }, []);

  // "Saved" holds only for the project it wrote: any change since then is not in storage.
  const saveState: SaveState = saveNotice.state === "saved" && saveNotice.project !== project ? "idle" : saveNotice.state;

  const runBuild = useCallback(() => {
    setBuilding(true);
    setBuildResult(null);
    const { errors, warnings } = buildCounts(latest.current.project);
    buildTimer.current = window.setTimeout(() => {
      setBuilding(false);
      setBuildResult(buildResultText(errors, warnings));
      if (!latest.current.showDiagnostics) setShowDiagnostics(true);
    }, BUILD_WAIT_MS);
  }, [setShowDiagnostics]);

  return {
    project,
    openFileId,
    current,
    diagnostics,
    counts,
    contextMenu,
    renamingId,
    building,
    buildResult,
    open: setOpenFileId,
    create,
    remove,
    rename,
    cancelRename,
    move,
    toggle,
    edit,
    openContextMenu,
    closeContextMenu,
    onContextAction,
    runBuild,
    saveState,
    save,
    clearBuildResult: () => setBuildResult(null),
  };
}
