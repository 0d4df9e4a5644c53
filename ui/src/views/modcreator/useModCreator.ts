// State of the Mod Creator view: the project's files, the problems of the open file, the tree's
// context menu, Save and Build, each from a hook of its own.
import { useCallback, useMemo, useState } from "react";
import { checkJavaSource, countSeverities } from "./javaChecker";
import type { ContextAction, ContextMenuState, ContextTargetType } from "./FileTreeContextMenu";
import { useBuild } from "./useBuild";
import { useProjectFiles } from "./useProjectFiles";
import { useSave } from "./useSave";

export function useModCreator(showDiagnostics: boolean, setShowDiagnostics: (v: boolean) => void) {
  const files = useProjectFiles();
  const { project, openFileId, current, create, remove, startRename } = files;
  const build = useBuild(project, showDiagnostics, setShowDiagnostics);
  const saving = useSave({ project, openFileId });

  const diagnostics = useMemo(
    () => (current.language === "java" ? checkJavaSource(current.content) : []),
    [current.language, current.content],
  );
  const counts = useMemo(() => countSeverities(diagnostics), [diagnostics]);

  const [contextMenu, setContextMenu] = useState<ContextMenuState | null>(null);
  const openContextMenu = useCallback((x: number, y: number, targetId: string | null, targetType: ContextTargetType) => {
    setContextMenu({ x, y, targetId, targetType });
  }, []);
  const closeContextMenu = useCallback(() => setContextMenu(null), []);

  const onContextAction = useCallback(
    (action: ContextAction, targetId: string | null) => {
      if (action === "new-file") create(targetId, false);
      else if (action === "new-folder") create(targetId, true);
      else if (action === "rename" && targetId !== null) startRename(targetId);
      else if (action === "delete" && targetId !== null) remove(targetId);
    },
    [create, remove, startRename],
  );

  return {
    ...files,
    ...build,
    diagnostics,
    counts,
    contextMenu,
    openContextMenu,
    closeContextMenu,
    onContextAction,
    ...saving,
  };
}
