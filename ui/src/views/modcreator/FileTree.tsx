import { useState, type DragEvent, type MouseEvent } from "react";
import { ChevronDown, ChevronRight, FilePlus, Folder, FolderOpen, FolderPlus, Sparkles } from "lucide-react";
import type { Project, ProjectEntry } from "../../lib/modProject";
import { treeRows } from "../../lib/modCreatorView";
import FileIcon from "./FileIcon";
import RenameInput from "./RenameInput";
import type { ContextTargetType } from "./FileTreeContextMenu";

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
}

interface TreeRowProps extends Omit<FileTreeProps, "project" | "onCreate"> {
  entry: ProjectEntry;
  depth: number;
  isDragTarget: boolean;
  setDragTarget: (id: string | null) => void;
}

function TreeRow({ entry, depth, isDragTarget, setDragTarget, ...tree }: TreeRowProps) {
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
      aria-selected={isOpen}
      aria-expanded={isFolder ? !!entry.expanded : undefined}
      draggable={!renaming}
      className={`flex h-7 cursor-pointer items-center gap-1.5 pr-2 text-xs ${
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

export default function FileTree({ project, onCreate, ...tree }: FileTreeProps) {
  const [dragTarget, setDragTarget] = useState<string | null>(null);
  const rows = treeRows(project);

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
            onClick={() => onCreate(false)}
          >
            <FilePlus size={13} />
          </button>
          <button
            type="button"
            title="New folder"
            className="rounded p-1 text-text-muted hover:bg-surface-hover hover:text-text-primary"
            onClick={() => onCreate(true)}
          >
            <FolderPlus size={13} />
          </button>
        </span>
      </div>
      <div role="tree" aria-label="Project files" className="flex-1 overflow-y-auto py-1">
        {rows.map(({ entry, depth }) => (
          <TreeRow
            key={entry.id}
            entry={entry}
            depth={depth}
            isDragTarget={dragTarget === entry.id}
            setDragTarget={setDragTarget}
            {...tree}
          />
        ))}
      </div>
    </nav>
  );
}
