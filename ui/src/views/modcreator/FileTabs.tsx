import type { KeyboardEvent } from "react";
import { Plus, X } from "lucide-react";
import { pressOnce } from "../../lib/pressGuard";
import { useRefocusAfterDelete } from "../../lib/useRefocusAfterDelete";
import FileIcon from "./FileIcon";
import { focusItem, useRovingItem } from "./rovingFocus";
import type { OpenFilesProps } from "./openFiles";

const TAB = '[role="tab"]';

type FileTabsProps = OpenFilesProps & {
  /** class of the New file button */
  buttonClass: string;
};

/**
 * The strip of file tabs: one Tab stop, arrow keys between tabs, Enter or Space opens, F2 renames
 * and Delete deletes the file (as the tab's x button does, which is left out of the Tab order).
 */
export default function FileTabs(props: FileTabsProps) {
  const { files, openFileId, onOpen, onDelete, onStartRename } = props;
  const ids = files.map((f) => f.id);
  const roving = useRovingItem(ids, openFileId);
  // With the last tab deleted the focus goes to the New file button.
  const { container, empty, deleting } = useRefocusAfterDelete(TAB, files.length);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const id = e.target instanceof HTMLElement && e.target.getAttribute("role") === "tab" ? e.target.dataset.id : undefined;
    const i = id === undefined ? -1 : ids.indexOf(id);
    if (id === undefined || i < 0) return;
    const keys: Record<string, () => void> = {
      ArrowRight: () => focusItem(container.current, TAB, (i + 1) % ids.length),
      ArrowLeft: () => focusItem(container.current, TAB, (i - 1 + ids.length) % ids.length),
      Home: () => focusItem(container.current, TAB, 0),
      End: () => focusItem(container.current, TAB, ids.length - 1),
      Enter: () => onOpen(id),
      " ": () => onOpen(id),
      F2: () => onStartRename(id),
      Delete: () => {
        deleting(i);
        onDelete(id);
      },
    };
    const act = keys[e.key];
    if (!act) return;
    e.preventDefault();
    act();
  };

  return (
    <div
      ref={container}
      role="tablist"
      aria-label="Open files"
      className="flex min-w-0 flex-1 items-center gap-1 overflow-x-auto"
      onKeyDown={onKeyDown}
    >
      {files.map((file) => (
        <div
          key={file.id}
          role="tab"
          data-id={file.id}
          aria-selected={file.id === openFileId}
          tabIndex={file.id === roving.current ? 0 : -1}
          onFocus={() => roving.onItemFocus(file.id)}
          className={`focus-inset group flex shrink-0 cursor-pointer items-center gap-1.5 rounded-md px-2.5 py-1 text-xs ${
            file.id === openFileId ? "bg-surface-elevated text-text-primary" : "text-text-secondary hover:bg-surface-hover"
          }`}
          onClick={() => onOpen(file.id)}
        >
          <FileIcon language={file.language} size={12} />
          <span className="whitespace-nowrap">{file.name}</span>
          <button
            type="button"
            tabIndex={-1}
            aria-label={`Delete ${file.name}`}
            className="rounded p-0.5 opacity-0 group-hover:opacity-100 hover:bg-white/10"
            onClick={(e) => {
              e.stopPropagation();
              // The next tab slides under the pointer: a double click must not delete it too.
              pressOnce(e, () => onDelete(file.id));
            }}
          >
            <X size={11} />
          </button>
        </div>
      ))}
      <button
        ref={(el) => {
          empty.current = el;
        }}
        type="button"
        title="New file"
        className={props.buttonClass}
        onClick={(e) => pressOnce(e, props.onNewFile)}
      >
        <Plus size={14} />
      </button>
    </div>
  );
}
