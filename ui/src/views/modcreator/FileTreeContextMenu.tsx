import { useEffect, useRef, useState } from "react";
import { FilePlus, FolderPlus, Pencil, Trash2, type LucideIcon } from "lucide-react";
import { pressOnce } from "../../lib/pressGuard";
import { useMenu } from "../../lib/useModal";

export type ContextTargetType = "root" | "folder" | "file";
export type ContextAction = "new-file" | "new-folder" | "rename" | "delete";

export interface ContextMenuState {
  x: number;
  y: number;
  targetId: string | null;
  targetType: ContextTargetType;
}

export interface ContextMenuItem {
  label: string;
  icon: LucideIcon;
  action: ContextAction;
  danger: boolean;
}

const NEW_FILE: ContextMenuItem = { label: "New File", icon: FilePlus, action: "new-file", danger: false };
const NEW_FOLDER: ContextMenuItem = { label: "New Folder", icon: FolderPlus, action: "new-folder", danger: false };
const RENAME: ContextMenuItem = { label: "Rename", icon: Pencil, action: "rename", danger: false };
const DELETE: ContextMenuItem = { label: "Delete", icon: Trash2, action: "delete", danger: true };

export const contextMenuItems: Record<ContextTargetType, ContextMenuItem[]> = {
  root: [NEW_FILE, NEW_FOLDER],
  folder: [NEW_FILE, NEW_FOLDER, RENAME, DELETE],
  file: [RENAME, DELETE],
};

// Wait before listening, so the press that opened the menu does not close it again.
const LISTEN_DELAY_MS = 10;

interface FileTreeContextMenuProps {
  state: ContextMenuState | null;
  onClose: () => void;
  onAction: (action: ContextAction, targetId: string | null, targetType: ContextTargetType) => void;
  /** The row the menu belongs to (the tree's own stop for the root menu): the focus returns there. */
  rowOf: (targetId: string | null) => HTMLElement | null | undefined;
  /** Receives the focus on closing when that row is gone. */
  fallbackFocus?: () => HTMLElement | null | undefined;
}

export default function FileTreeContextMenu({ state, ...props }: FileTreeContextMenuProps) {
  // A new state is a new menu: its focus starts again at the first entry.
  return state ? <OpenMenu key={`${state.targetId}:${state.x}:${state.y}`} state={state} {...props} /> : null;
}

function OpenMenu({ state, onClose, onAction, rowOf, fallbackFocus }: FileTreeContextMenuProps & { state: ContextMenuState }) {
  const menu = useRef<HTMLDivElement>(null);
  // A right-click does not move the focus: the row, not what held the focus before, gets it back.
  const [row] = useState(() => ({ current: rowOf(state.targetId) ?? null }));
  useMenu(menu, { onClose, opener: row, focusFirst: true, fallbackFocus });

  useEffect(() => {
    const onPointerDown = (e: MouseEvent) => {
      if (menu.current && e.target instanceof Node && menu.current.contains(e.target)) return;
      onClose();
    };
    const onKeyDown = (e: KeyboardEvent) => {
      if (e.key === "Escape") onClose();
    };
    let listening = false;
    const timer = window.setTimeout(() => {
      listening = true;
      document.addEventListener("mousedown", onPointerDown);
      document.addEventListener("keydown", onKeyDown);
    }, LISTEN_DELAY_MS);
    return () => {
      window.clearTimeout(timer);
      if (listening) {
        document.removeEventListener("mousedown", onPointerDown);
        document.removeEventListener("keydown", onKeyDown);
      }
    };
  }, [state, onClose]);

  return (
    <div
      ref={menu}
      role="menu"
      className="animate-scale-in fixed z-[1000] min-w-48 rounded-lg border border-border-light bg-surface-elevated py-1 shadow-2xl"
      style={{ left: state.x, top: state.y }}
    >
      {contextMenuItems[state.targetType].map((item) => (
        <button
          key={item.action}
          type="button"
          role="menuitem"
          tabIndex={-1}
          className={`focus-inset flex w-full items-center gap-2 px-3 py-1.5 text-left text-xs hover:bg-surface-hover ${
            item.danger ? "text-red-400" : "text-text-secondary hover:text-text-primary"
          }`}
          // The menu closes over the tree: its rows must not take the rest of a double click.
          onClick={(e) =>
            pressOnce(e, () => {
              onAction(item.action, state.targetId, state.targetType);
              onClose();
            })
          }
        >
          <item.icon size={14} />
          {item.label}
        </button>
      ))}
    </div>
  );
}
