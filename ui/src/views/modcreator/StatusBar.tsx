import { CircleAlert, CircleCheck, TriangleAlert } from "lucide-react";
import { languageLabel } from "../../lib/modCreatorView";

interface StatusBarProps {
  language: string;
  errors: number;
  warnings: number;
}

export default function StatusBar({ language, errors, warnings }: StatusBarProps) {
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
      <div className="flex items-center gap-3">
        {errors > 0 && (
          <span className="flex items-center gap-1 text-red-400">
            <CircleAlert size={12} />
            {errors}
          </span>
        )}
        {warnings > 0 && (
          <span className="flex items-center gap-1 text-yellow-400">
            <TriangleAlert size={12} />
            {warnings}
          </span>
        )}
        {errors === 0 && warnings === 0 && (
          <span className="flex items-center text-lime">
            <CircleCheck size={12} /> No issues
          </span>
        )}
      </div>
    </footer>
  );
}
