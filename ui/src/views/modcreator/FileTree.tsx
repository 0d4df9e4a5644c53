import { useEffect, useRef, useState, type DragEvent, type KeyboardEvent, type MouseEvent } from "react";
import { ChevronDown, ChevronRight, FilePlus, Folder, FolderOpen, FolderPlus, Sparkles } from "lucide-react";
import type { Project, ProjectEntry } from "./modProject";
import { treeRows, type TreeRow as Row } from "./modCreatorView";
import { pressOnce } from "../../lib/pressGuard";
import { useRefocusAfterDelete } from "../../lib/useRefocusAfterDelete";
import FileIcon from "./FileIcon";
import RenameInput from "./RenameInput";
import type { ContextAction, ContextTargetType } from "./FileTreeContextMenu";
import { focusItem, useRovingItem } from "./rovingFocus";

interface FileTreeProps {
  project: Project;
  openFileId: string;
  renamingId: string | null;
  onOpen: (id: string) => void;
  onToggleFolder: (id: string) => void;
  onRename: (id: string, name: string) => void;
  onCancelRename: () => void;
  onMove: (draggedId: string, targetId: string) => void;
  onCreate: (isFolder: boolean) => void;
  onContextMenu: (x: number, y: number, targetId: string | null, targetType: ContextTargetType) => void;
  /** Rename and delete from the keyboard, with the context menu's rules. */
  onAction: (action: ContextAction, targetId: string) => void;
}

interface TreeRowProps extends Omit<FileTreeProps, "project" | "onCreate" | "onAction"> {
  entry: ProjectEntry;
  depth: number;
  isDragTarget: boolean;
  setDragTarget: (id: string | null) => void;
  tabStop: boolean;
  onRowFocus: (id: string) => void;
}

function TreeRow({ entry, depth, isDragTarget, setDragTarget, tabStop, onRowFocus, ...tree }: TreeRowProps) {
  const isFolder = !!entry.isFolder;
  const isOpen = !isFolder && entry.id === tree.openFileId;
  const renaming = tree.renamingId === entry.id;

  const onDragStart = (e: DragEvent<HTMLDivElement>) => {
    e.dataTransfer.setData("text/plain", entry.id);
    e.dataTransfer.effectAllowed = "move";
    e.dataTransfer.setDragImage?.(e.currentTarget, 12, 12);
  };
  const onDragOver = (e: DragEvent<HTMLDivElement>) => {
    e.preventDefault();
    if (isFolder) {
      e.dataTransfer.dropEffect = "move";
      setDragTarget(entry.id);
    }
  };
  const onDrop = (e: DragEvent<HTMLDivElement>) => {
    e.preventDefault();
    setDragTarget(null);
    tree.onMove(e.dataTransfer.getData("text/plain"), entry.id);
  };
  const onContextMenu = (e: MouseEvent<HTMLDivElement>) => {
    e.preventDefault();
    e.stopPropagation();
    tree.onContextMenu(e.clientX, e.clientY, entry.id, isFolder ? "folder" : "file");
  };

  return (
    <div
      role="treeitem"
      data-id={entry.id}
      aria-level={depth + 1}
      aria-selected={isOpen}
      aria-expanded={isFolder ? !!entry.expanded : undefined}
      tabIndex={tabStop ? 0 : -1}
      onFocus={(e) => e.target === e.currentTarget && onRowFocus(entry.id)}
      draggable={!renaming}
      className={`focus-inset flex h-7 cursor-pointer items-center gap-1.5 pr-2 text-xs ${
        isOpen ? "bg-surface-elevated text-white" : "text-text-secondary hover:bg-surface-hover"
      } ${isDragTarget ? "bg-lime-dim ring-1 ring-lime ring-inset" : ""}`}
      style={{ paddingLeft: depth * 16 + 8 }}
      onClick={() => (isFolder ? tree.onToggleFolder(entry.id) : tree.onOpen(entry.id))}
      onContextMenu={onContextMenu}
      onDragStart={onDragStart}
      onDragOver={onDragOver}
      onDragLeave={() => setDragTarget(null)}
      onDrop={onDrop}
    >
      {isFolder ? (
        <>
          {entry.expanded ? <ChevronDown size={12} className="shrink-0" /> : <ChevronRight size={12} className="shrink-0" />}
          {entry.expanded ? (
            <FolderOpen size={13} className="shrink-0 text-lime" />
          ) : (
            <Folder size={13} className="shrink-0 text-lime opacity-60" />
          )}
        </>
      ) : (
        <>
          <span className="w-3 shrink-0" />
          <FileIcon language={entry.language} />
        </>
      )}
      {renaming ? (
        <RenameInput
          currentName={entry.name}
          onConfirm={(name) => tree.onRename(entry.id, name)}
          onCancel={tree.onCancelRename}
        />
      ) : (
        <span className="truncate">{entry.name}</span>
      )}
    </div>
  );
}

const ROW = '[role="treeitem"]';

/** The key handling of the tree: arrows move and fold, Enter or Space opens or folds, F2 renames, Delete deletes. */
function treeKeys(
  rows: Row[],
  i: number,
  tree: Pick<FileTreeProps, "onOpen" | "onToggleFolder" | "onAction">,
  focusRow: (index: number) => void,
  deleting: (index: number) => void,
): Record<string, () => void> {
  const { entry, depth } = rows[i];
  const activate = () => (entry.isFolder ? tree.onToggleFolder(entry.id) : tree.onOpen(entry.id));
  return {
    ArrowDown: () => focusRow(i + 1),
    ArrowUp: () => focusRow(i - 1),
    Home: () => focusRow(0),
    End: () => focusRow(rows.length - 1),
    ArrowRight: () => {
      if (!entry.isFolder) return;
      if (!entry.expanded) tree.onToggleFolder(entry.id);
      else if (rows[i + 1]?.depth > depth) focusRow(i + 1);
    },
    ArrowLeft: () => {
      if (entry.isFolder && entry.expanded) return tree.onToggleFolder(entry.id);
      for (let p = i - 1; p >= 0; p--) if (rows[p].depth < depth) return focusRow(p);
    },
    Enter: activate,
    " ": activate,
    F2: () => tree.onAction("rename", entry.id),
    Delete: () => {
      deleting(i);
      tree.onAction("delete", entry.id);
    },
  };
}

export default function FileTree({ project, onCreate, onAction, ...tree }: FileTreeProps) {
  const [dragTarget, setDragTarget] = useState<string | null>(null);
  const rows = treeRows(project);
  const roving = useRovingItem(
    rows.map((r) => r.entry.id),
    tree.openFileId,
  );
  const { container, deleting } = useRefocusAfterDelete(ROW, rows.length);
  const focusRow = (index: number) => focusItem(container.current, ROW, index);

  // Back to the row once its name field is gone, unless the player moved elsewhere.
  const renamed = useRef<string | null>(null);
  useEffect(() => {
    const id = renamed.current;
    renamed.current = tree.renamingId;
    if (id === null || tree.renamingId !== null) return;
    if (document.activeElement && document.activeElement !== document.body) return;
    const rowEls = container.current?.querySelectorAll<HTMLElement>(ROW) ?? [];
    [...rowEls].find((row) => row.dataset.id === id)?.focus();
  }, [tree.renamingId, container]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    // The name field handles its own keys.
    if (!(e.target instanceof HTMLElement) || e.target.getAttribute("role") !== "treeitem") return;
    const i = rows.findIndex((r) => r.entry.id === (e.target as HTMLElement).dataset.id);
    if (i < 0) return;
    const act = treeKeys(rows, i, { ...tree, onAction }, focusRow, deleting)[e.key];
    if (!act) return;
    e.preventDefault();
    act();
  };

  return (
    <nav
      aria-label="Explorer"
      className="flex w-56 shrink-0 flex-col border-r border-border bg-surface"
      onContextMenu={(e) => {
        e.preventDefault();
        tree.onContextMenu(e.clientX, e.clientY, null, "root");
      }}
    >
      <div className="flex h-9 shrink-0 items-center gap-2 border-b border-border px-3">
        <Sparkles size={13} className="text-lime" />
        <span className="text-[10px] font-semibold uppercase tracking-widest text-text-muted">Explorer</span>
        <span className="ml-auto flex items-center gap-1">
          <button
            type="button"
            title="New file"
            className="rounded p-1 text-text-muted hover:bg-surface-hover hover:text-text-primary"
            onClick={(e) => pressOnce(e, () => onCreate(false))}
          >
            <FilePlus size={13} />
          </button>
          <button
            type="button"
            title="New folder"
            className="rounded p-1 text-text-muted hover:bg-surface-hover hover:text-text-primary"
            onClick={(e) => pressOnce(e, () => onCreate(true))}
          >
            <FolderPlus size={13} />
          </button>
        </span>
      </div>
      <div
        ref={container}
        role="tree"
        aria-label="Project files"
        className="flex-1 overflow-y-auto py-1"
        onKeyDown={onKeyDown}
      >
        {rows.map(({ entry, depth }) => (
          <TreeRow
            key={entry.id}
            entry={entry}
            depth={depth}
            isDragTarget={dragTarget === entry.id}
            setDragTarget={setDragTarget}
            tabStop={entry.id === roving.current}
            onRowFocus={roving.onItemFocus}
            {...tree}
          />
        ))}
      </div>
    </nav>
  );
}
