// Figures of the Dashboard, worked out from the shell's start-up mod list.
import type { ModInfo } from "../../lib/types";

const MIB = 1_048_576;
export const SIZE_BAR_FULL_MB = 500;

export interface DashboardFigures {
  installed: number;
  active: number;
  /** whole percent of counted files that are switched on */
  share: number;
  /** total size in whole megabytes */
  totalMb: number;
  /** fill of the size bar in percent, 0 to 100 */
  sizeFill: number;
  /** the five newest files, newest first */
  recent: ModInfo[];
}

const isModFile = (name: string) => name.endsWith(".jar") || name.endsWith(".jar.disabled");

export function dashboardFigures(mods: readonly ModInfo[]): DashboardFigures {
  const counted = mods.filter((m) => isModFile(m.filename));
  const active = counted.filter((m) => m.enabled).length;
  // Whole numbers only: 23 of 40 is 57.5 %, which floating point would give as 57.49999….
  const share = counted.length === 0 ? 0 : Math.floor((200 * active + counted.length) / (2 * counted.length));
  const megabytes = counted.reduce((sum, m) => sum + m.size, 0) / MIB;
  // Array sort is stable, so equal times keep the list's order.
  const recent = [...mods].sort((a, b) => b.last_modified - a.last_modified).slice(0, 5);
  return {
    installed: mods.length,
    active,
    share,
    totalMb: Math.round(megabytes),
    sizeFill: Math.min(100, (megabytes / SIZE_BAR_FULL_MB) * 100),
    recent,
  };
}

/** Local time of day as "9:05" or "14:30". */
export function formatClock(secondsSinceEpoch: number): string {
  const d = new Date(secondsSinceEpoch * 1000);
  return `${d.getHours()}:${String(d.getMinutes()).padStart(2, "0")}`;
}
