import type { MouseEvent } from "react";
import { Power, PowerOff, Trash2 } from "lucide-react";
import { modThumbnail, type ModMeta } from "../../lib/modMeta";
import { formatModAge, formatModSize, parseModVersion, prettyModName } from "./modDisplay";
import type { ModInfo } from "../../lib/types";

export interface ModCardProps {
  mod: ModInfo;
  meta: ModMeta;
  /** The click is passed on so that the view can tell the clicks of a double click apart. */
  onToggle: (e: MouseEvent, filename: string) => void;
  onRemove: (e: MouseEvent, filename: string) => void;
}

export default function ModCard({ mod, meta, onToggle, onRemove }: ModCardProps) {
  const name = prettyModName(mod.filename);
  const version = parseModVersion(mod.filename);
  const thumbnail = modThumbnail(meta, mod.filename);
  const on = mod.enabled;

  return (
    <article
      aria-label={name}
      className={`card-surface group flex flex-col gap-4 p-5 ${on ? "" : "opacity-60"}`}
    >
      <div className="relative flex aspect-square items-center justify-center overflow-hidden rounded-xl bg-surface-elevated transition-colors group-hover:bg-surface-hover">
        {thumbnail ? (
          <img src={thumbnail} alt={name} className="h-full w-full object-cover" />
        ) : (
          <div className="flex h-16 w-16 items-center justify-center rounded-2xl bg-lime/15 text-2xl font-bold text-white/90">
            {name.charAt(0).toUpperCase()}
          </div>
        )}
        {!on && (
          <div className="absolute inset-0 flex items-center justify-center bg-black/40">
            <PowerOff size={20} className="text-white" aria-hidden />
          </div>
        )}
      </div>
      <div className="min-w-0">
        <h3 className={`truncate text-sm font-bold ${on ? "text-white" : "text-text-muted"}`} title={mod.filename}>
          {name}
        </h3>
        <div className="mt-1 flex items-center gap-2 text-xs text-text-secondary">
          {version !== null && (
            <span className="rounded bg-lime-dim px-1.5 py-0.5 text-[10px] font-bold text-lime">v{version}</span>
          )}
          <span>{formatModSize(mod.size)}</span>
        </div>
        <div className="mt-1 text-[10px] text-text-muted">{formatModAge(mod.last_modified)}</div>
      </div>
      <div className="mt-auto flex items-center justify-between">
        <button
          type="button"
          aria-label={`${on ? "Disable" : "Enable"} ${name}`}
          data-card-switch
          onClick={(e) => onToggle(e, mod.filename)}
          className={`flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-xs font-semibold transition-colors ${
            on
              ? "bg-lime-dim text-lime hover:bg-lime hover:text-black"
              : "bg-surface-elevated text-text-muted"
          }`}
        >
          {on ? <Power size={14} aria-hidden /> : <PowerOff size={14} aria-hidden />}
          {on ? "On" : "Off"}
        </button>
        <button
          type="button"
          aria-label={`Remove ${name}`}
          onClick={(e) => onRemove(e, mod.filename)}
          className="rounded-lg p-1.5 text-text-muted opacity-0 transition group-hover:opacity-100 hover:text-red-400 focus:opacity-100"
        >
          <Trash2 size={16} aria-hidden />
        </button>
      </div>
    </article>
  );
}
