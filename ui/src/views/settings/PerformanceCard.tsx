import { Cpu, Download, MemoryStick, Settings2, Zap, type LucideIcon } from "lucide-react";
import { installedCountText, perfModIcon, perfVersionOptions, type PerfModIcon } from "./settings";
import { pressOnce } from "../../lib/pressGuard";
import type { PerfModStatus } from "../../lib/types";

const icons: Record<PerfModIcon, LucideIcon> = {
  cpu: Cpu,
  zap: Zap,
  "memory-stick": MemoryStick,
  "settings-2": Settings2,
};

export interface PerformanceCardProps {
  mods: PerfModStatus[];
  loading: boolean;
  installing: string | null;
  error: string;
  gameVersion: string;
  onGameVersion: (version: string) => void;
  onDismissError: () => void;
  onInstall: (slug: string) => void;
  onInstallAll: () => void;
}

function PerfTile({ mod, busy, onInstall }: { mod: PerfModStatus; busy: boolean; onInstall: () => void }) {
  const iconKey = perfModIcon(mod.slug);
  const Icon = icons[iconKey];
  return (
    <div
      aria-label={mod.name}
      className={`flex h-12 items-center gap-3 rounded-xl border px-3 ${
        mod.installed ? "border-lime/20 bg-lime-dim" : "border-border bg-surface-elevated"
      }`}
    >
      <Icon size={16} className={mod.installed ? "text-lime" : "text-text-muted"} aria-hidden data-icon={iconKey} />
      <span className={`min-w-0 flex-1 truncate text-sm font-medium ${mod.installed ? "text-lime" : "text-white"}`}>
        {mod.name}
      </span>
      {mod.installed ? (
        <span className="rounded bg-lime-dim px-1.5 py-0.5 text-[10px] font-bold text-lime">INSTALLED</span>
      ) : (
        <button
          type="button"
          aria-label={`Install ${mod.name}`}
          disabled={busy}
          onClick={(e) => pressOnce(e, onInstall)}
          className="flex h-7 w-7 items-center justify-center rounded-lg bg-lime text-black hover:bg-lime-hover disabled:opacity-50"
        >
          <Download size={14} aria-hidden />
        </button>
      )}
    </div>
  );
}

export default function PerformanceCard(p: PerformanceCardProps) {
  const busy = p.installing !== null;
  return (
    <section aria-label="Performance Optimization" className="card-surface flex flex-col gap-4 p-6">
      <div className="flex items-center gap-2">
        <Zap size={18} className="text-lime" aria-hidden />
        <h2 className="flex-1 text-base font-bold text-white">Performance Optimization</h2>
        <span className="text-xs text-text-muted">{installedCountText(p.mods)}</span>
      </div>
      <div className="flex items-center gap-3">
        <label htmlFor="perf-game-version" className="text-sm text-text-secondary">
          Game version:
        </label>
        <div className="relative">
          {/* drawn by the page: the web view's native list ignores the dark theme */}
          <select
            id="perf-game-version"
            value={p.gameVersion}
            onChange={(e) => p.onGameVersion(e.target.value)}
            className="appearance-none rounded-xl border border-border bg-surface-elevated py-2 pl-3 pr-8 text-sm text-text-primary outline-none focus:border-border-focus"
          >
            {perfVersionOptions(p.gameVersion).map((v) => (
              <option key={v} value={v}>
                {v}
              </option>
            ))}
          </select>
          <span className="pointer-events-none absolute right-3 top-1/2 -translate-y-1/2 text-xs text-text-muted" aria-hidden>
            ▾
          </span>
        </div>
        {p.mods.some((m) => !m.installed) && (
          <button
            type="button"
            disabled={busy}
            onClick={(e) => pressOnce(e, p.onInstallAll)}
            className="ml-auto rounded-xl bg-lime px-4 py-2 text-sm font-bold text-black hover:bg-lime-hover disabled:opacity-50"
          >
            Install All
          </button>
        )}
      </div>
      {p.error !== "" && (
        <div role="alert" className="flex items-center justify-between gap-4 rounded-xl border border-red-500/20 bg-red-500/10 px-4 py-3 text-sm text-red-400">
          <span>{p.error}</span>
          <button type="button" onClick={p.onDismissError} className="shrink-0 font-semibold hover:underline">
            Dismiss
          </button>
        </div>
      )}
      <div className="grid grid-cols-2 gap-3">
        {p.loading
          ? [0, 1, 2, 3, 4, 5].map((i) => <div key={i} className="skeleton h-12" data-testid="perf-skeleton" />)
          : p.mods.map((mod) => (
              <PerfTile key={mod.slug} mod={mod} busy={busy} onInstall={() => p.onInstall(mod.slug)} />
            ))}
      </div>
    </section>
  );
}
