import { Bug, CircleAlert, Info, TriangleAlert } from "lucide-react";
import SeverityCounts from "./SeverityCounts";
import { countSeverities, type Diagnostic } from "./javaChecker";

function severityIcon(severity: Diagnostic["severity"]) {
  if (severity === "error") return <CircleAlert size={13} className="shrink-0 text-red-400" />;
  if (severity === "warning") return <TriangleAlert size={13} className="shrink-0 text-yellow-400" />;
  return <Info size={13} className="shrink-0 text-lime" />;
}

function messageColour(severity: Diagnostic["severity"]): string {
  if (severity === "error") return "text-red-400";
  if (severity === "warning") return "text-yellow-400";
  return "text-text-secondary";
}

export default function ProblemsPanel({ diagnostics }: { diagnostics: readonly Diagnostic[] }) {
  const { errors, warnings } = countSeverities(diagnostics);
  return (
    <aside aria-label="Problems" className="flex w-72 shrink-0 flex-col border-l border-border bg-surface">
      <div className="flex h-9 shrink-0 items-center gap-2 border-b border-border px-3">
        <Bug size={13} className="text-text-muted" />
        <span className="text-[10px] font-semibold uppercase tracking-widest text-text-muted">Problems</span>
        <span className="ml-auto flex items-center gap-2 text-xs" data-testid="problems-summary">
          <SeverityCounts errors={errors} warnings={warnings} cleanText="OK" />
        </span>
      </div>
      <ul className="flex-1 overflow-y-auto py-1">
        {diagnostics.map((d, i) => (
          <li key={i} className="flex items-start gap-2 px-3 py-1.5">
            <span className="mt-0.5">{severityIcon(d.severity)}</span>
            <div className="min-w-0 flex-1">
              <p className={`truncate text-xs ${messageColour(d.severity)}`}>{d.message}</p>
              {d.line > 0 && (
                <p className="text-[10px] text-text-muted">
                  Ln {d.line}, Col {d.col}
                </p>
              )}
            </div>
          </li>
        ))}
      </ul>
    </aside>
  );
}
