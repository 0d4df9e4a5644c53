import { Check, ChevronRight, Folder, Box, Layers, Plus, Star, TrendingUp, X, Zap } from "lucide-react";
import { formatClock } from "./dashboard";
import { openMinecraftDir } from "../../lib/commands";
import type { Navigate } from "../../lib/pages";
import { pressOnce } from "../../lib/pressGuard";
import type { ModInfo } from "../../lib/types";
import DashboardCard from "./DashboardCard";

const linkButton = "mt-4 flex items-center gap-1 text-sm font-medium text-lime hover:text-lime-hover";

export function DirectoryCard({ mcDir }: { mcDir: string }) {
  return (
    <DashboardCard icon={Folder} label="Directory">
      <div className="truncate font-mono text-sm text-text-secondary" title={mcDir || undefined}>
        {mcDir || "Not detected"}
      </div>
      <button type="button" className={linkButton} onClick={(e) => pressOnce(e, () => openMinecraftDir().catch(() => undefined))}>
        Open folder <ChevronRight size={14} aria-hidden />
      </button>
    </DashboardCard>
  );
}

export function FabricCard({ installed }: { installed: boolean }) {
  return (
    <DashboardCard icon={Zap} label="Fabric">
      <div className="flex items-center gap-2 text-sm font-medium text-white">
        {installed ? (
          <>
            <Check size={16} className="text-lime" aria-hidden /> Installed
          </>
        ) : (
          <>
            <X size={16} className="text-red-400" aria-hidden /> Not installed
          </>
        )}
      </div>
    </DashboardCard>
  );
}

export function ActiveProfileCard({ name, onNavigate }: { name: string; onNavigate: Navigate }) {
  return (
    <DashboardCard icon={Layers} label="Active Profile">
      <div className="flex items-center gap-2">
        <span className="animate-glow-wave h-2.5 w-2.5 rounded-full bg-lime" />
        <span className="min-w-0 break-words text-base font-bold text-white">{name}</span>
      </div>
      <button type="button" className={linkButton} onClick={(e) => pressOnce(e, () => onNavigate("profiles"))}>
        Switch profile <ChevronRight size={14} aria-hidden />
      </button>
    </DashboardCard>
  );
}

const actionButton =
  "flex min-w-0 items-center justify-center gap-1.5 whitespace-nowrap rounded-xl bg-surface-elevated px-2 py-2.5 text-sm text-text-secondary transition hover:bg-surface-hover hover:text-white active:scale-[0.97]";

export function QuickActionsCard({ onNavigate }: { onNavigate: Navigate }) {
  return (
    <DashboardCard icon={Star} label="Quick Actions">
      {/* Side by side while both labels fit, else one above the other: icons never shrink. */}
      <div className="grid grid-cols-[repeat(auto-fit,minmax(6rem,1fr))] gap-2">
        <button type="button" className={actionButton} onClick={(e) => pressOnce(e, () => onNavigate("browse"))}>
          <Plus size={16} className="shrink-0" aria-hidden /> Add Mod
        </button>
        <button type="button" className={actionButton} onClick={(e) => pressOnce(e, () => onNavigate("mod-creator"))}>
          <Box size={16} className="shrink-0" aria-hidden /> Create
        </button>
      </div>
    </DashboardCard>
  );
}

const dotColours = ["bg-lime", "bg-blue-500", "bg-purple-500", "bg-lime", "bg-blue-500"];

export function RecentActivityCard({ recent }: { recent: ModInfo[] }) {
  return (
    <DashboardCard icon={TrendingUp} label="Recent Activity" className="lg:col-span-2">
      {recent.length === 0 ? (
        <div className="text-sm text-text-muted">No recent activity</div>
      ) : (
        <ul className="flex flex-col gap-3">
          {recent.map((mod, i) => (
            <li key={`${mod.filename}-${i}`} className="flex items-center gap-3">
              <span className={`h-2 w-2 shrink-0 rounded-full ${dotColours[i]}`} />
              <span className="min-w-0 flex-1 truncate text-sm font-medium text-white">{mod.filename}</span>
              <span className="text-[10px] text-text-muted">{formatClock(mod.last_modified)}</span>
            </li>
          ))}
        </ul>
      )}
    </DashboardCard>
  );
}
