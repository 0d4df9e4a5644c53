import { useEffect, useRef, useState } from "react";
import { useLocalStorage } from "../../lib/useLocalStorage";
import { decreasedFontSize, increasedFontSize, loadTroubleText } from "./modCreatorView";
import CodeEditor from "./CodeEditor";
import FileTree from "./FileTree";
import FileTreeContextMenu from "./FileTreeContextMenu";
import ProblemsPanel from "./ProblemsPanel";
import StatusBar from "./StatusBar";
import Toolbar from "./Toolbar";
import NoticeStrip from "./NoticeStrip";
import { useModCreator } from "./useModCreator";

const isBoolean = (v: unknown): v is boolean => typeof v === "boolean";
// Anything but a finite number would end up as "NaNpx" and be stored back as null.
const isFiniteNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

/** Keeps the browser's own context menu out of the editor view. */
function useSuppressContextMenu() {
  useEffect(() => {
    const onContextMenu = (e: MouseEvent) => {
      if (e.target instanceof Element && e.target.closest("[data-mod-creator]")) e.preventDefault();
    };
    document.addEventListener("contextmenu", onContextMenu);
    return () => document.removeEventListener("contextmenu", onContextMenu);
  }, []);
}

export default function ModCreator() {
  const [showFileTree, setShowFileTree] = useLocalStorage("modcreator:showFileTree", true, isBoolean);
  const [showDiagnostics, setShowDiagnostics] = useLocalStorage("modcreator:showDiagnostics", true, isBoolean);
  const [fontSize, setFontSize] = useLocalStorage("modcreator:fontSize", 13, isFiniteNumber);
  const mc = useModCreator(showDiagnostics, setShowDiagnostics);
  useSuppressContextMenu();

  // While the editor has the focus, Tab indents; the status bar says how to leave it.
  const [editorFocused, setEditorFocused] = useState(false);
  const startRename = (id: string) => {
    if (!showFileTree) setShowFileTree(true);
    mc.startRename(id);
  };

  // A menu whose row was deleted hands the focus to the tree's own stop, or to its New file button.
  const view = useRef<HTMLDivElement>(null);
  const treeFocus = () =>
    view.current?.querySelector<HTMLElement>('[role="tree"] [tabindex="0"]') ??
    view.current?.querySelector<HTMLElement>('nav[aria-label="Explorer"] button[title="New file"]');
  const rowOf = (id: string | null) =>
    id === null ? treeFocus() : [...(view.current?.querySelectorAll<HTMLElement>('[role="treeitem"]') ?? [])].find((r) => r.dataset.id === id);

  const files = mc.project.filter((e) => !e.isFolder);
  const currentIsFile = !mc.current.isFolder;

  return (
    <div
      ref={view}
      data-mod-creator
      className="-m-6 flex h-[calc(100%+3rem)] flex-col overflow-hidden bg-surface-base"
    >
      <Toolbar
        files={files}
        openFileId={mc.openFileId}
        showFileTree={showFileTree}
        fontSize={fontSize}
        errors={mc.counts.errors}
        warnings={mc.counts.warnings}
        building={mc.building}
        saveState={mc.saveState}
        onToggleFileTree={() => setShowFileTree(!showFileTree)}
        onOpen={mc.open}
        onDelete={mc.remove}
        onStartRename={startRename}
        onNewFile={() => mc.create(null, false)}
        onFontDown={() => setFontSize(decreasedFontSize(fontSize))}
        onFontUp={() => setFontSize(increasedFontSize(fontSize))}
        onToggleDiagnostics={() => setShowDiagnostics(!showDiagnostics)}
        onBuild={mc.runBuild}
        onSave={mc.save}
      />
      {mc.loadTrouble !== null && (
        <NoticeStrip
          text={loadTroubleText(mc.loadTrouble)}
          failed
          role="alert"
          dismissLabel="Dismiss storage notice"
          onDismiss={mc.dismissLoadTrouble}
        />
      )}
      {mc.buildResult !== null && (
        <NoticeStrip
          text={mc.buildResult}
          failed={mc.buildResult.startsWith("Build failed")}
          role="status"
          dismissLabel="Dismiss build result"
          onDismiss={mc.clearBuildResult}
        />
      )}
      <div className="flex min-h-0 flex-1">
        {showFileTree && (
          <FileTree
            project={mc.project}
            openFileId={mc.openFileId}
            renamingId={mc.renamingId}
            onOpen={mc.open}
            onToggleFolder={mc.toggle}
            onRename={mc.rename}
            onCancelRename={mc.cancelRename}
            onMove={mc.move}
            onCreate={(isFolder) => mc.create(null, isFolder)}
            onContextMenu={mc.openContextMenu}
            onAction={mc.onContextAction}
          />
        )}
        <div className="flex min-w-0 flex-1 flex-col">
          <div
            className="min-h-0 flex-1 overflow-hidden"
            onFocus={() => setEditorFocused(true)}
            onBlur={(e) => {
              if (!(e.relatedTarget instanceof Node && e.currentTarget.contains(e.relatedTarget))) setEditorFocused(false);
            }}
          >
            {currentIsFile && (
              <CodeEditor
                key={mc.openFileId}
                value={mc.current.content}
                language={mc.current.language}
                fontSize={fontSize}
                onChange={mc.edit}
              />
            )}
          </div>
          <StatusBar
            language={mc.current.language}
            errors={mc.counts.errors}
            warnings={mc.counts.warnings}
            editorFocused={editorFocused}
          />
        </div>
        {showDiagnostics && <ProblemsPanel diagnostics={mc.diagnostics} />}
      </div>
      <FileTreeContextMenu
        state={mc.contextMenu}
        onClose={mc.closeContextMenu}
        onAction={mc.onContextAction}
        rowOf={rowOf}
        fallbackFocus={treeFocus}
      />
    </div>
  );
}
