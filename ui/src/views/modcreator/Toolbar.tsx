import { Bug, Check, Minus, PanelLeftClose, PanelLeftOpen, Play, Plus, Save, Type } from "lucide-react";
import { plural } from "./modCreatorView";
import FileTabs from "./FileTabs";
import type { OpenFilesProps } from "./openFiles";
import type { SaveState } from "./useSave";

export interface ToolbarProps extends OpenFilesProps {
  showFileTree: boolean;
  fontSize: number;
  errors: number;
  warnings: number;
  building: boolean;
  saveState: SaveState;
  onToggleFileTree: () => void;
  onFontDown: () => void;
  onFontUp: () => void;
  onToggleDiagnostics: () => void;
  onBuild: () => void;
  onSave: () => void;
}

/** Save keeps the project in web storage; "Saved" while what is shown is what storage holds. */
function SaveButton({ state, onSave }: { state: SaveState; onSave: () => void }) {
  return (
    <button
      type="button"
      onClick={onSave}
      className="flex shrink-0 items-center gap-1.5 rounded-md border border-border px-3 py-1.5 text-xs text-text-secondary hover:bg-surface-hover hover:text-text-primary"
    >
      {state === "saved" ? (
        <>
          <Check size={13} className="text-lime" />
          <span className="text-lime">Saved</span>
        </>
      ) : state === "failed" ? (
        <>
          <Save size={13} className="text-red-400" />
          <span className="text-red-400">Not saved</span>
        </>
      ) : (
        <>
          <Save size={13} />
          Save
        </>
      )}
    </button>
  );
}

function DiagnosticsLabel({ errors, warnings }: { errors: number; warnings: number }) {
  if (errors > 0) return <span className="text-red-400">{plural(errors, "error")}</span>;
  if (warnings > 0) return <span className="text-yellow-400">{plural(warnings, "warning")}</span>;
  return <span className="text-lime">Clean</span>;
}

const iconButton =
  "flex h-7 w-7 shrink-0 items-center justify-center rounded-md text-text-muted hover:bg-surface-hover hover:text-text-primary";

export default function Toolbar(props: ToolbarProps) {
  const { files, openFileId, showFileTree, fontSize, errors, warnings, building } = props;
  return (
    <div className="flex h-12 shrink-0 items-center gap-2 border-b border-border bg-surface px-2">
      <button type="button" title="Toggle file explorer" className={iconButton} onClick={props.onToggleFileTree}>
        {showFileTree ? <PanelLeftClose size={16} /> : <PanelLeftOpen size={16} />}
      </button>

      <FileTabs
        files={files}
        openFileId={openFileId}
        onOpen={props.onOpen}
        onDelete={props.onDelete}
        onStartRename={props.onStartRename}
        onNewFile={props.onNewFile}
        buttonClass={iconButton}
      />

      <div className="flex shrink-0 items-center gap-1 text-xs text-text-muted">
        <button type="button" title="Decrease font size" className={iconButton} onClick={props.onFontDown}>
          <Minus size={13} />
        </button>
        <span className="flex items-center gap-1" aria-label="Font size">
          <Type size={13} />
          {fontSize}
        </span>
        <button type="button" title="Increase font size" className={iconButton} onClick={props.onFontUp}>
          <Plus size={13} />
        </button>
      </div>

      <button
        type="button"
        className="flex shrink-0 items-center gap-1.5 rounded-md px-2.5 py-1.5 text-xs hover:bg-surface-hover"
        onClick={props.onToggleDiagnostics}
      >
        <Bug size={13} className="text-text-muted" />
        <DiagnosticsLabel errors={errors} warnings={warnings} />
      </button>

      <SaveButton state={props.saveState} onSave={props.onSave} />

      <button
        type="button"
        disabled={building}
        className="flex shrink-0 items-center gap-1.5 rounded-md bg-lime px-3 py-1.5 text-xs font-semibold text-black hover:bg-lime-hover disabled:cursor-not-allowed disabled:opacity-60"
        onClick={props.onBuild}
      >
        <Play size={13} fill="currentColor" />
        {building ? "Building…" : "Build"}
      </button>
    </div>
  );
}
