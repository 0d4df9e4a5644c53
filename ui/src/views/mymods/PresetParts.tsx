import { Download, Info } from "lucide-react";

export const PRESET_NAME = "Velmorinth Engine";

export function RepairBanner({ installing, onFix }: { installing: boolean; onFix: () => void }) {
  return (
    <div role="alert" className="flex items-center gap-4 rounded-2xl border border-amber-500/20 bg-amber-500/5 p-4">
      <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-amber-500/15">
        <Info size={20} className="text-amber-400" aria-hidden />
      </div>
      <div className="min-w-0 flex-1">
        <div className="text-sm font-bold text-amber-400">Fabric API missing</div>
        <p className="text-sm text-text-secondary">
          Velmorinth Engine is installed but its dependency (Fabric API) is missing. This will cause crashes.
        </p>
      </div>
      <button
        type="button"
        onClick={onFix}
        disabled={installing}
        className="shrink-0 rounded-xl bg-amber-500 px-4 py-2 text-sm font-bold text-black hover:bg-amber-400 disabled:opacity-50"
      >
        {installing ? "Fixing..." : "Fix now"}
      </button>
    </div>
  );
}

export function PresetCard({ installing, onInstall }: { installing: boolean; onInstall: () => void }) {
  return (
    <section aria-label={PRESET_NAME} className="card-surface-elevated flex items-center gap-5 p-5">
      <img
        src="/velmorinth-preset.png"
        alt={PRESET_NAME}
        className="h-20 w-20 shrink-0 rounded-2xl object-cover"
      />
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-2">
          <h2 className="text-base font-bold text-white">{PRESET_NAME}</h2>
          <span className="rounded bg-lime-dim px-1.5 py-0.5 text-[10px] font-bold text-lime">PRESET</span>
        </div>
        <p className="mt-1 line-clamp-2 text-sm text-text-secondary">
          Full utility client with ESP, aim assist, radar, and 50+ modules. Includes Fabric API automatically.
        </p>
        <div className="mt-1 flex gap-1.5 text-[10px] text-text-muted">
          <span>v1.0.0</span>
          <span>·</span>
          <span>470 KB</span>
          <span>·</span>
          <span>Fabric 1.21.4</span>
        </div>
      </div>
      <button
        type="button"
        onClick={onInstall}
        disabled={installing}
        className="flex shrink-0 items-center gap-2 rounded-xl bg-lime px-4 py-2 text-sm font-bold text-black hover:bg-lime-hover disabled:opacity-50"
      >
        <Download size={16} aria-hidden />
        {installing ? "Installing..." : "Install"}
      </button>
    </section>
  );
}

export function ErrorBox({ text, onDismiss }: { text: string; onDismiss: () => void }) {
  return (
    <div role="alert" className="flex items-center justify-between gap-4 rounded-xl border border-red-500/20 bg-red-500/5 px-4 py-3">
      <span className="text-sm text-red-400">{text}</span>
      <button type="button" onClick={onDismiss} className="shrink-0 text-sm text-red-400 hover:text-red-300">
        Dismiss
      </button>
    </div>
  );
}

export function MyModsSkeleton() {
  return (
    <div className="flex flex-col gap-7" aria-busy="true" data-testid="mods-loading">
      <div className="skeleton h-10 w-48" />
      <div className="skeleton h-12 w-full" />
      <div className="grid grid-cols-2 gap-5 lg:grid-cols-3 xl:grid-cols-4">
        {[0, 1, 2, 3].map((i) => (
          <div key={i} className="card-surface flex flex-col gap-3 p-5">
            <div className="skeleton aspect-square w-full" />
            <div className="skeleton h-4 w-3/4" />
            <div className="skeleton h-3 w-1/2" />
          </div>
        ))}
      </div>
    </div>
  );
}
