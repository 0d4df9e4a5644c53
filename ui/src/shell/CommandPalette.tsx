import { useMemo, useRef } from "react";
import { Box, CodeXml, Globe, House, Layers, Search, Settings, Upload, X, type LucideIcon } from "lucide-react";
import { paletteEntries, paletteTag, type PaletteIconKey } from "./palette";
import type { Navigate } from "../lib/pages";
import { pressOnce, useBackdropClose } from "../lib/pressGuard";
import { useModal } from "../lib/useModal";
import { usePalette } from "./usePalette";

export const paletteIcons: Record<PaletteIconKey, LucideIcon> = {
  home: House,
  box: Box,
  layers: Layers,
  globe: Globe,
  upload: Upload,
  code2: CodeXml,
  settings: Settings,
};

export interface CommandPaletteProps {
  onNavigate: Navigate;
  onClose: () => void;
}

function KeyCap({ children }: { children: string }) {
  return <kbd className="rounded bg-surface-elevated px-1.5 py-0.5 font-mono">{children}</kbd>;
}

export default function CommandPalette({ onNavigate, onClose }: CommandPaletteProps) {
  const entries = useMemo(() => paletteEntries(onNavigate), [onNavigate]);
  const { query, setQuery, filtered, selectedIndex, inputRef, handleKeyDown, run } = usePalette(entries, onClose);

  const panel = useRef<HTMLDivElement>(null);
  useModal(panel, { onEscape: onClose, initialFocus: inputRef });
  // Opened from the keyboard only: no click of the opening press can follow.
  const backdrop = useBackdropClose(onClose);

  return (
    <div
      data-testid="palette-backdrop"
      className="animate-fade-in fixed inset-0 z-[100] bg-black/50 px-4 pt-[15vh] backdrop-blur-sm"
      {...backdrop}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label="Command palette"
        tabIndex={-1}
        onClick={(e) => e.stopPropagation()}
        className="animate-scale-in mx-auto w-full max-w-[512px] overflow-hidden rounded-2xl border border-border bg-surface shadow-2xl"
      >
        <div className="flex items-center gap-3 border-b border-border px-4 py-3">
          <Search size={16} className="shrink-0 text-text-muted" aria-hidden />
          <input
            ref={inputRef}
            value={query}
            onChange={(e) => setQuery(e.target.value)}
            onKeyDown={handleKeyDown}
            placeholder="Search commands..."
            aria-label="Search commands"
            className="flex-1 bg-transparent text-sm text-text-primary outline-none placeholder:text-text-muted"
          />
          <button type="button" aria-label="Close" onClick={onClose} className="text-text-muted hover:text-white">
            <X size={16} />
          </button>
        </div>
        <div role="listbox" aria-label="Commands" className="max-h-[400px] overflow-y-auto p-2">
          {filtered.length === 0 ? (
            <div className="flex flex-col items-center gap-3 py-10 text-sm text-text-muted">
              <Search size={32} className="opacity-30" aria-hidden />
              No results found
            </div>
          ) : (
            filtered.map((entry, i) => {
              const Icon = paletteIcons[entry.icon];
              const selected = i === selectedIndex;
              return (
                <div
                  key={entry.id}
                  role="option"
                  aria-selected={selected}
                  onClick={(e) => pressOnce(e, () => run(entry))}
                  className={`flex cursor-pointer items-center gap-3 rounded-xl px-3 py-2.5 ${
                    selected ? "bg-surface-elevated text-white" : "text-text-secondary hover:bg-white/5"
                  }`}
                >
                  <Icon size={16} strokeWidth={2} className="shrink-0 text-text-muted" aria-hidden />
                  <div className="min-w-0 flex-1">
                    <div className="font-medium">{entry.label}</div>
                    <div className="text-sm text-text-muted">{entry.description}</div>
                  </div>
                  <span className="text-[10px] text-text-muted">{paletteTag(entry.id)}</span>
                </div>
              );
            })
          )}
        </div>
        <div className="flex items-center gap-4 border-t border-border px-4 py-2 text-[10px] text-text-muted">
          <span className="flex items-center gap-1">
            <KeyCap>↓</KeyCap>
            <KeyCap>↑</KeyCap> to navigate
          </span>
          <span className="flex items-center gap-1">
            <KeyCap>Enter</KeyCap> to select
          </span>
          <span className="flex items-center gap-1">
            <KeyCap>Esc</KeyCap> to close
          </span>
        </div>
      </div>
    </div>
  );
}
