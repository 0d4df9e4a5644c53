// The Mod Creator's project in memory: its files and folders, the open file and the entry being
// renamed, wired to the pure project operations.
import { useCallback, useEffect, useState } from "react";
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
import { keepSession, openSession } from "./projectSession";
import { useLatest } from "./useLatest";

export function useProjectFiles() {
  const [project, setProject] = useState<Project>(() => openSession().current.project);
  const [openFileId, setOpenFileId] = useState<string>(() => openSession().current.openFileId);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const current = currentEntry(project, openFileId);
  const latest = useLatest({ project, openFileId, currentId: current.id });

  // The project outlives the view: the next visit of this page life shows it as it was left.
  useEffect(() => keepSession({ project, openFileId }), [project, openFileId]);

  const create = useCallback(
    (parentId: string | null, isFolder: boolean) => {
      const { project: next, entry } = createEntry(latest.current.project, parentId, isFolder, nextEntryId(), Date.now());
      setProject(next);
      if (!isFolder) setOpenFileId(entry.id);
      setRenamingId(entry.id);
    },
    [latest],
  );

  const remove = useCallback(
    (id: string) => {
      const result = deleteEntry(latest.current.project, id, latest.current.openFileId);
      setProject(result.project);
      setOpenFileId(result.openFileId);
    },
    [latest],
  );

  const startRename = useCallback((id: string) => setRenamingId(id), []);
  const rename = useCallback((id: string, name: string) => {
    setProject((p) => renameEntry(p, id, name));
    setRenamingId(null);
  }, []);
  const cancelRename = useCallback(() => setRenamingId(null), []);
  const move = useCallback((dragged: string, target: string) => setProject((p) => moveEntry(p, dragged, target)), []);
  const toggle = useCallback((id: string) => setProject((p) => toggleFolder(p, id)), []);

  const edit = useCallback(
    (text: string) => {
      // The starter fallback shown with no file left belongs to no project: its edits go nowhere.
      const id = latest.current.currentId;
      setProject((p) => p.map((e) => (e.id === id ? { ...e, content: text } : e)));
    },
    [latest],
  );

  return {
    project,
    openFileId,
    current,
    renamingId,
    open: setOpenFileId,
    create,
    remove,
    startRename,
    rename,
    cancelRename,
    move,
    toggle,
    edit,
  };
}
