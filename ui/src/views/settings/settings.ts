// Pure rules and tables of the Settings view.
import { GAME_VERSIONS } from "../../lib/commands";
import type { PerfModStatus } from "../../lib/types";

export interface JvmPreset {
  name: string;
  description: string;
  args: string;
}

export const jvmPresets: readonly JvmPreset[] = [
  {
    name: "Balanced",
    description: "Good FPS with stable memory",
    args: "-Xmx2G -XX:+UseG1GC -XX:+ParallelRefProcEnabled -XX:MaxGCPauseMillis=200 -XX:+UnlockExperimentalVMOptions -XX:+DisableExplicitGC -XX:G1NewSizePercent=30 -XX:G1MaxNewSizePercent=40 -XX:G1HeapRegionSize=8M -XX:G1ReservePercent=20 -XX:G1HeapWastePercent=5 -XX:G1MixedGCCountTarget=4 -XX:InitiatingHeapOccupancyPercent=15 -XX:G1MixedGCLiveThresholdPercent=90 -XX:G1RSetUpdatingPauseTimePercent=5 -XX:SurvivorRatio=32 -XX:+PerfDisableSharedMem -XX:MaxTenuringThreshold=1",
  },
  {
    name: "Max FPS",
    description: "Maximum framerate, uses more RAM",
    args: "-Xmx4G -XX:+UseG1GC -XX:+ParallelRefProcEnabled -XX:MaxGCPauseMillis=130 -XX:+UnlockExperimentalVMOptions -XX:+DisableExplicitGC -XX:G1NewSizePercent=28 -XX:G1MaxNewSizePercent=40 -XX:G1HeapRegionSize=16M -XX:G1ReservePercent=15 -XX:G1HeapWastePercent=5 -XX:G1MixedGCCountTarget=4 -XX:InitiatingHeapOccupancyPercent=10 -XX:G1MixedGCLiveThresholdPercent=85 -XX:G1RSetUpdatingPauseTimePercent=5 -XX:SurvivorRatio=32 -XX:+PerfDisableSharedMem -XX:MaxTenuringThreshold=1 -XX:-UseBiasedLocking -XX:+UseFastAccessorMethods",
  },
  {
    name: "Low-end PC",
    description: "Minimal RAM usage, best for 4GB systems",
    args: "-Xmx1G -XX:+UseG1GC -XX:+ParallelRefProcEnabled -XX:MaxGCPauseMillis=50 -XX:+UnlockExperimentalVMOptions -XX:+DisableExplicitGC -XX:G1NewSizePercent=50 -XX:G1MaxNewSizePercent=80 -XX:G1HeapRegionSize=4M -XX:G1ReservePercent=10 -XX:G1HeapWastePercent=10 -XX:G1MixedGCCountTarget=3 -XX:InitiatingHeapOccupancyPercent=10 -XX:G1MixedGCLiveThresholdPercent=80 -XX:SurvivorRatio=16 -XX:+PerfDisableSharedMem -XX:MaxTenuringThreshold=1",
  },
];

// Performance mods are installed for fewer releases than Browse filters by: these three are left out.
const NOT_FOR_PERF_MODS: readonly string[] = ["1.19.3", "1.19.1", "1.18.1"];

/** Game versions offered for performance-mod installs, newest first. */
export const perfGameVersions: readonly string[] = GAME_VERSIONS.filter((v) => !NOT_FOR_PERF_MODS.includes(v));

export const DEFAULT_PERF_GAME_VERSION = "1.21.4";
export const FABRIC_INSTALLER_URL = "https://fabricmc.net/use/installer/";
export const APP_VERSION = "0.1.0";
export const UPDATE_CHECK_MS = 1500;
export const COPIED_MS = 2000;
export const LATEST_VERSION_TEXT = "You're on the latest version";

export const isText = (v: unknown): v is string => typeof v === "string";
export const isBoolean = (v: unknown): v is boolean => typeof v === "boolean";
export const isNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

/** The preset at a stored index; none for any index the view never stores. */
export function presetAt(index: number): JvmPreset | undefined {
  return Number.isInteger(index) && index >= 0 && index < jvmPresets.length ? jvmPresets[index] : undefined;
}

/** The versions to list: the offered ones, plus a stored one that is not among them so the list shows what is sent. */
export function perfVersionOptions(stored: string): string[] {
  return perfGameVersions.includes(stored) ? [...perfGameVersions] : [...perfGameVersions, stored];
}

export type PerfModIcon = "cpu" | "zap" | "memory-stick" | "settings-2";

export function perfModIcon(slug: string): PerfModIcon {
  if (slug === "sodium") return "cpu";
  if (slug === "lithium" || slug === "modernfix") return "zap";
  if (slug === "ferritecore") return "memory-stick";
  return "settings-2";
}

/** "2/6 installed" */
export function installedCountText(mods: readonly PerfModStatus[]): string {
  return `${mods.filter((m) => m.installed).length}/${mods.length} installed`;
}

export const singleInstallFailureText = (slug: string) => `Failed to install ${slug}. Check your connection.`;
export const installAllFailureText = (names: readonly string[]) => `Failed to install: ${names.join(", ")}`;

/**
 * Installs each missing mod in list order, one after the other, telling
 * `onCurrent` which slug runs. A failure is remembered by display name and
 * the run goes on. Gives the names that failed, in list order.
 */
export async function installEach(
  mods: readonly PerfModStatus[],
  install: (slug: string) => Promise<unknown>,
  onCurrent: (slug: string) => void,
): Promise<string[]> {
  const failed: string[] = [];
  for (const mod of mods.filter((m) => !m.installed)) {
    onCurrent(mod.slug);
    try {
      await install(mod.slug);
    } catch {
      failed.push(mod.name);
    }
  }
  return failed;
}
