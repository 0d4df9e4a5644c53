// Mod profiles: the record, the built-in set and the stored list.
// Part of the main script so the built-in times are those of the page's start.
import { STORAGE_KEYS, readJson, readText, writeJson } from "./storage";

export type ProfileIcon = "cube" | "zap" | "compass" | "palette" | "swords";

/** How a profile's names pick files: exactly, or by name less ".jar" as a prefix (the built-in lists). */
export type ListMatch = "exact" | "prefix";

export interface Profile {
  id: string;
  name: string;
  description: string;
  modFilenames: string[];
  icon: ProfileIcon | string;
  color: string;
  createdAt: number;
  lastUsed: number;
  /**
   * Kept by copies, so a copy of a built-in profile picks the files its original picks. Absent in
   * profiles made in the dialog and in copies stored without it: `profileListMatch` decides.
   */
  listMatch?: ListMatch;
}

export const DEFAULT_ACTIVE_PROFILE_ID = "performance";

/** Ids of the built-in profiles, whose lists name mods by the start of their file names. */
export const BUILT_IN_PROFILE_IDS = ["default", "performance", "pvp"] as const;

export function isBuiltInProfileId(id: string): boolean {
  return (BUILT_IN_PROFILE_IDS as readonly string[]).includes(id);
}

const loadedAt = Date.now();

const builtInTemplate: readonly Profile[] = [
  {
    id: "default",
    name: "Default",
    description: "Bare vanilla experience",
    modFilenames: [],
    icon: "cube",
    color: "#52525b",
    createdAt: loadedAt,
    lastUsed: loadedAt,
  },
  {
    id: "performance",
    name: "Performance",
    description: "Maximum FPS with optimization mods",
    modFilenames: ["sodium.jar", "lithium.jar", "ferritecore.jar", "modernfix.jar", "starlight.jar"],
    icon: "zap",
    color: "#a3e635",
    createdAt: loadedAt - 1000,
    lastUsed: loadedAt - 1000,
  },
  {
    id: "pvp",
    name: "PvP",
    description: "Competitive PvP modpack",
    modFilenames: ["sodium.jar", "tessalin-hud.jar", "lithium.jar"],
    icon: "swords",
    color: "#ef4444",
    createdAt: loadedAt - 4000,
    lastUsed: loadedAt - 4000,
  },
];

/** Fresh copies of the built-in profiles; their times are fixed for this run of the page. */
export function builtInProfiles(): Profile[] {
  return builtInTemplate.map((p) => ({ ...p, modFilenames: [...p.modFilenames] }));
}

/** "profile_" + milliseconds + "_" + four base-36 characters. */
export function generateProfileId(now: number = Date.now(), random: number = Math.random()): string {
  const digits = random.toString(36).split(".")[1] ?? "";
  return `profile_${now}_${digits.slice(0, 4)}`;
}

function isStringArray(v: unknown): v is string[] {
  return Array.isArray(v) && v.every((s) => typeof s === "string");
}

/** A stored element is usable when it has at least an id, a name and a file list. */
function toProfile(v: unknown): Profile | null {
  if (typeof v !== "object" || v === null || Array.isArray(v)) return null;
  const r = v as Record<string, unknown>;
  if (typeof r.id !== "string" || typeof r.name !== "string" || !isStringArray(r.modFilenames)) return null;
  const num = (x: unknown) => (typeof x === "number" && Number.isFinite(x) ? x : 0);
  const profile: Profile = {
    id: r.id,
    name: r.name,
    description: typeof r.description === "string" ? r.description : "",
    modFilenames: [...r.modFilenames],
    icon: typeof r.icon === "string" ? r.icon : "cube",
    color: typeof r.color === "string" ? r.color : "#52525b",
    createdAt: num(r.createdAt),
    lastUsed: num(r.lastUsed),
  };
  if (r.listMatch === "exact" || r.listMatch === "prefix") profile.listMatch = r.listMatch;
  return profile;
}

const sameNames = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((n, i) => n === b[i]);

/** How a profile's file names pick the files Launch keeps on. */
export function profileListMatch(profile: Profile): ListMatch {
  if (isBuiltInProfileId(profile.id)) return "prefix";
  if (profile.listMatch) return profile.listMatch;
  // A copy stored before copies kept the key: it still holds a built-in's names, in order, and its description.
  const copied = builtInTemplate.some(
    (b) => sameNames(b.modFilenames, profile.modFilenames) && b.description === profile.description,
  );
  return copied ? "prefix" : "exact";
}

/** One element of the stored list: a profile the page reads, or one it cannot read and keeps as it is. */
export type ProfileSlot = { profile: Profile } | { kept: unknown };

/** The stored list element by element; null when it is not a list. */
export function parseProfileSlots(value: unknown): ProfileSlot[] | null {
  if (!Array.isArray(value)) return null;
  return value.map((v) => {
    const profile = toProfile(v);
    return profile ? { profile } : { kept: v };
  });
}

export function profilesOf(slots: readonly ProfileSlot[]): Profile[] {
  return slots.flatMap((s) => ("profile" in s ? [s.profile] : []));
}

/**
 * The stored list element by element. Without a usable profile the built-in
 * ones follow the elements kept, which stay in their places.
 */
export function loadProfileSlots(): ProfileSlot[] {
  const stored = readJson(STORAGE_KEYS.profiles);
  const slots = (stored.ok && parseProfileSlots(stored.value)) || [];
  if (profilesOf(slots).length > 0) return slots;
  return [...slots, ...builtInProfiles().map((profile) => ({ profile }))];
}

/**
 * The stored list, or the built-in profiles when it is absent, empty or
 * unreadable. Storage is not rewritten here.
 */
export function loadProfiles(): Profile[] {
  return profilesOf(loadProfileSlots());
}

/** Writes the list with every element the page cannot read in its place; gives whether it was stored. */
export function saveProfileSlots(slots: readonly ProfileSlot[]): boolean {
  return writeJson(
    STORAGE_KEYS.profiles,
    slots.map((s) => ("profile" in s ? s.profile : s.kept)),
  );
}

/** The active profile id as stored (plain text); null when the player never activated one. */
export function readStoredActiveProfileId(): string | null {
  return readText(STORAGE_KEYS.activeProfileId) || null;
}

/** The active profile id as stored (plain text), "performance" when absent or empty. */
export function readActiveProfileId(): string {
  return readStoredActiveProfileId() ?? DEFAULT_ACTIVE_PROFILE_ID;
}

/** The profile of the id, else the first of the list. */
export function findActiveProfile(profiles: Profile[], activeId: string): Profile | undefined {
  return profiles.find((p) => p.id === activeId) ?? profiles[0];
}

/**
 * Name shown for the active profile outside the Profiles view: the stored profile's own name, else
 * the rule for an id that names no stored profile.
 */
export function activeProfileDisplayName(): string {
  const id = readActiveProfileId();
  return loadProfiles().find((p) => p.id === id)?.name || profileDisplayName(id);
}

/** Name of an active id that names no stored profile. */
export function profileDisplayName(id: string): string {
  if (id === "performance") return "Performance";
  if (id === "pvp") return "PvP";
  return "Default";
}
