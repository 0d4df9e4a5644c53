import { Sparkles } from "lucide-react";
import type { DashboardFigures } from "./dashboard";
import CountUp from "./CountUp";
import DashboardCard from "./DashboardCard";

function Bar({ fill, colour, label }: { fill: number; colour: string; label: string }) {
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={Math.round(fill)}
      className="mt-3 h-1.5 overflow-hidden rounded-full bg-surface-elevated"
    >
      <div className={`h-full rounded-full transition-[width] duration-700 ${colour}`} style={{ width: `${fill}%` }} />
    </div>
  );
}

export default function QuickStats({ figures }: { figures: DashboardFigures }) {
  return (
    <DashboardCard icon={Sparkles} label="Quick Stats" className="relative overflow-hidden lg:col-span-2 lg:row-span-2">
      <div className="glow-disc pointer-events-none absolute -right-40 -top-40 h-96 w-96" />
      <div className="grid grid-cols-2 gap-6">
        <div>
          <CountUp value={figures.installed} className="text-[40px] font-extrabold leading-none tracking-[-0.03em] text-white" />
          <div className="mt-2 text-sm text-text-secondary">Installed mods</div>
          <Bar fill={figures.share} colour="bg-lime" label="Active share" />
          <div className="mt-2 text-[10px] text-text-muted">
            {figures.active} active · {figures.share}%
          </div>
        </div>
        <div>
          <div className="flex items-baseline gap-1">
            <CountUp value={figures.totalMb} className="text-[40px] font-extrabold leading-none tracking-[-0.03em] text-white" />
            <span className="text-base font-semibold text-text-muted">MB</span>
          </div>
          <div className="mt-2 text-sm text-text-secondary">Total mod size</div>
          <Bar fill={figures.sizeFill} colour="bg-blue-500" label="Total size" />
        </div>
      </div>
    </DashboardCard>
  );
}
