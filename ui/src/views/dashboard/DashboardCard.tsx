import type { ReactNode } from "react";
import type { LucideIcon } from "lucide-react";

export interface DashboardCardProps {
  icon: LucideIcon;
  label: string;
  className?: string;
  children: ReactNode;
}

export default function DashboardCard({ icon: Icon, label, className = "", children }: DashboardCardProps) {
  return (
    <section aria-label={label} className={`card-surface p-6 ${className}`}>
      <header className="mb-4 flex items-center gap-2">
        <Icon size={18} className="text-lime" aria-hidden />
        <h2 className="text-[11px] font-semibold uppercase tracking-widest text-text-muted">{label}</h2>
      </header>
      {children}
    </section>
  );
}
