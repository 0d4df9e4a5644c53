import SeverityCounts from "./SeverityCounts";
import { languageLabel } from "./modCreatorView";

interface StatusBarProps {
  language: string;
  errors: number;
  warnings: number;
  /** While true, the bar tells how to leave the editor (Tab indents there). */
  editorFocused: boolean;
}

export const EDITOR_EXIT_HINT = "Esc then Tab leaves the editor";

export default function StatusBar({ language, errors, warnings, editorFocused }: StatusBarProps) {
  return (
    <footer
      aria-label="Status bar"
      className="flex h-[28px] shrink-0 items-center justify-between border-t border-border bg-surface px-3 text-[11px] text-text-muted"
    >
      {/* The fixed texts keep one line; a narrow bar cuts the hint instead. */}
      <div className="flex shrink-0 items-center gap-4 whitespace-nowrap">
        <span>{languageLabel(language)}</span>
        <span>UTF-8</span>
        <span>Spaces: 4</span>
      </div>
      {editorFocused && (
        <span className="min-w-0 truncate px-3" title={EDITOR_EXIT_HINT} data-testid="status-hint">
          {EDITOR_EXIT_HINT}
        </span>
      )}
      <div className="flex shrink-0 items-center gap-3 whitespace-nowrap">
        <SeverityCounts errors={errors} warnings={warnings} cleanText="No issues" />
      </div>
    </footer>
  );
}
