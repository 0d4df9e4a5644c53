import { useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { Box, Download } from "lucide-react";
import {
  NO_VERSIONS_TEXT,
  VERSIONS_FAILED_TEXT,
  PICKER_DOWNLOAD_FAILED_TEXT,
  fileSizeText,
  preselectFile,
  versionHeading,
  versionsFailureText,
} from "./browse";
import { getModrinthVersions } from "../../lib/commands";
import { pressOnce, useBackdropClose } from "../../lib/pressGuard";
import { useModal } from "../../lib/useModal";
import type { ModrinthSearchResult, ModrinthVersion, ModrinthVersionFile } from "../../lib/types";

export interface VersionPickerProps {
  mod: ModrinthSearchResult;
  onClose: () => void;
  onInstall: (mod: ModrinthSearchResult, file: ModrinthVersionFile) => Promise<void>;
}

/** Lists every version of a Modrinth project and installs the chosen file. */
export default function VersionPicker({ mod, onClose, onInstall }: VersionPickerProps) {
  const [versions, setVersions] = useState<ModrinthVersion[]>([]);
  const [loading, setLoading] = useState(true);
  const [installing, setInstalling] = useState(false);
  const [selected, setSelected] = useState<ModrinthVersionFile | null>(null);
  const [error, setError] = useState("");
  const installingRef = useRef(false);
  const panel = useRef<HTMLDivElement>(null);
  useModal(panel, { onEscape: onClose });
  const backdrop = useBackdropClose(onClose, { openedByPress: true });

  useEffect(() => {
    getModrinthVersions(mod.project_id)
      .then(
        (list) => {
          if (!Array.isArray(list)) {
            setError(VERSIONS_FAILED_TEXT);
            return;
          }
          if (list.length === 0) {
            setError(NO_VERSIONS_TEXT);
            return;
          }
          setVersions(list);
          setSelected(preselectFile(list));
        },
        (e: unknown) => {
          console.error("Version fetch error:", e);
          setError(versionsFailureText(e));
        },
      )
      .finally(() => setLoading(false));
  }, [mod.project_id]);

  const install = async () => {
    if (!selected || installingRef.current) return;
    installingRef.current = true;
    setInstalling(true);
    setError("");
    try {
      await onInstall(mod, selected);
      onClose();
    } catch {
      setError(PICKER_DOWNLOAD_FAILED_TEXT);
    } finally {
      installingRef.current = false;
      setInstalling(false);
    }
  };

  const installLabel = installing ? "Downloading..." : selected ? `Install ${selected.filename}` : "Select a file";

  // Drawn into the document body: the view's fade-in keeps its end state, which makes the view
  // a stacking context of its own and would leave the sidebar above the backdrop.
  return createPortal(
    <div
      className="animate-fade-in fixed inset-0 z-50 flex items-center justify-center bg-black/70 px-6 py-6 backdrop-blur-sm"
      {...backdrop}
      data-testid="picker-backdrop"
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label={`Versions of ${mod.name}`}
        tabIndex={-1}
        onClick={(e) => e.stopPropagation()}
        className="animate-scale-in flex max-h-full w-full max-w-[32rem] flex-col gap-4 rounded-2xl border border-border-light bg-surface p-6"
      >
        <div className="flex shrink-0 items-start justify-between gap-4">
          <div className="min-w-0">
            <h2 className="truncate text-lg font-bold text-white">{mod.name}</h2>
            <p className="text-xs text-text-muted">by {mod.author} · Modrinth</p>
          </div>
          <button type="button" aria-label="Close" onClick={(e) => pressOnce(e, onClose)} className="text-text-muted hover:text-white">
            ✕
          </button>
        </div>

        {error !== "" && (
          <div role="alert" className="shrink-0 rounded-xl border border-red-500/20 bg-red-500/10 p-3 text-sm text-red-400">
            {error}
          </div>
        )}

        {loading ? (
          <div className="flex flex-col gap-2" aria-label="Loading versions">
            {[0, 1, 2].map((i) => (
              <div key={i} className="skeleton h-10" />
            ))}
          </div>
        ) : versions.length === 0 ? (
          <p className="py-4 text-center text-sm text-text-muted">No compatible versions found</p>
        ) : (
          <div className="flex max-h-64 min-h-0 flex-col gap-3 overflow-y-auto">
            {versions.map((version) => (
              <div key={version.id} className="flex flex-col gap-1">
                <div className="text-[10px] font-semibold uppercase tracking-wider text-text-muted">
                  {versionHeading(version)}
                </div>
                {version.files.map((file) => {
                  const chosen = selected?.filename === file.filename;
                  return (
                    <button
                      key={`${file.url}|${file.filename}`}
                      type="button"
                      aria-pressed={chosen}
                      onClick={() => setSelected(file)}
                      className={`focus-inset flex items-center gap-2 rounded-lg border px-3 py-2 text-left text-xs ${
                        chosen
                          ? "border-lime/40 bg-lime-dim text-lime"
                          : "border-border bg-surface-elevated text-text-secondary hover:bg-surface-hover"
                      }`}
                    >
                      <Box size={14} aria-hidden />
                      <span className="min-w-0 flex-1 truncate">{file.filename}</span>
                      <span className="text-text-muted">{fileSizeText(file.size)}</span>
                      {file.primary && (
                        <span className="rounded bg-lime-dim px-1.5 py-0.5 text-[10px] font-bold text-lime">PRIMARY</span>
                      )}
                    </button>
                  );
                })}
              </div>
            ))}
          </div>
        )}

        <button
          type="button"
          onClick={(e) => pressOnce(e, install)}
          disabled={!selected || installing}
          className="flex w-full shrink-0 items-center justify-center gap-2 rounded-xl bg-lime py-2.5 text-sm font-bold text-black hover:bg-lime-hover disabled:opacity-50"
        >
          <Download size={16} aria-hidden />
          <span className="truncate">{installLabel}</span>
        </button>
      </div>
    </div>,
    document.body,
  );
}
