import SeverityCounts from "./SeverityCounts";
import { languageLabel } from "../../lib/modCreatorView";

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
      <div className="flex items-center gap-4">
        <span>{languageLabel(language)}</span>
        <span>UTF-8</span>
        <span>Spaces: 4</span>
      </div>
      {editorFocused && (
        <span className="truncate px-3" data-testid="status-hint">
          {EDITOR_EXIT_HINT}
        </span>
      )}
      <div className="flex items-center gap-3">
        <SeverityCounts errors={errors} warnings={warnings} cleanText="No issues" />
      </div>
    </footer>
  );
}
