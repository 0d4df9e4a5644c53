import { dashboardFigures } from "./dashboard";
import type { Navigate } from "../../lib/pages";
import type { ModInfo } from "../../lib/types";
import AccountRow from "./AccountRow";
import QuickStats from "./QuickStats";
import {
  ActiveProfileCard,
  DirectoryCard,
  FabricCard,
  QuickActionsCard,
  RecentActivityCard,
} from "./SmallCards";

export interface DashboardProps {
  mcDir: string;
  fabricInstalled: boolean;
  mods: ModInfo[];
  activeProfileName: string;
  onNavigate: Navigate;
}

export default function Dashboard({ mcDir, fabricInstalled, mods, activeProfileName, onNavigate }: DashboardProps) {
  const figures = dashboardFigures(mods);
  return (
    <div className="animate-fade-in flex flex-col gap-8">
      <div className="animate-fade-in-up">
        <h1 className="text-[30px] font-bold tracking-[-0.03em] text-white">Dashboard</h1>
        <p className="text-text-secondary">Hello, builder. Ready to go?</p>
      </div>
      <div className="grid grid-cols-1 gap-5 lg:grid-cols-4">
        <QuickStats figures={figures} />
        <DirectoryCard mcDir={mcDir} />
        <FabricCard installed={fabricInstalled} />
        <ActiveProfileCard name={activeProfileName} onNavigate={onNavigate} />
        <QuickActionsCard onNavigate={onNavigate} />
        <RecentActivityCard recent={figures.recent} />
      </div>
      <AccountRow />
    </div>
  );
}
