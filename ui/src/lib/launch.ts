// The Launch button's steps: whether a profile is applied, the mod switches it
// needs, and the text shown for a failed launch. The page is the one place that
// switches mods for a profile; the native launch is always called without one.
import { launchMinecraft, listInstalledMods, toggleMod } from "./commands";
import { errorText } from "./errorText";
import {
  type ListMatch,
  builtInProfiles,
  isBuiltInProfileId,
  loadProfiles,
  profileListMatch,
  readStoredActiveProfileId,
} from "./profiles";
import type { ModInfo } from "./types";

/** A mod file the profile's switch could not rename; the launch stops there. */
export class SwitchError extends Error {
  constructor(
    readonly filename: string,
    cause: unknown,
  ) {
    super(`Launch failed: could not switch ${filename}: ${errorText(cause)}`);
  }
}

/**
 * Line shown for a failed launch; the first matching word wins, case-sensitive.
 * A failed switch names its file and is not sorted by words, which a file name may hold.
 */
export function launchErrorText(error: unknown): string {
  if (error instanceof SwitchError) return error.message;
  const text = errorText(error);
  if (text.includes("java") || text.includes("Java")) return "Java not found — install Java 17+ first";
  if (text.includes("Fabric")) return "Fabric not installed — install Fabric loader first";
  if (text.includes("versions")) return "Minecraft not found — is it installed?";
  return `Launch failed: ${text}`;
}

const DISABLED_SUFFIX = ".disabled";

/** A mod file name in its switched-on form ("x.jar.disabled" gives "x.jar"). */
export function enabledForm(filename: string): string {
  return filename.endsWith(".jar" + DISABLED_SUFFIX)
    ? filename.slice(0, -DISABLED_SUFFIX.length)
    : filename;
}

const isModFile = (name: string) => name.endsWith(".jar") || name.endsWith(".jar" + DISABLED_SUFFIX);

/** The Fabric API and the preset client mod stay on whatever profile is applied: every profile needs them. */
export function isAlwaysOn(filename: string): boolean {
  const name = enabledForm(filename);
  return name.startsWith("fabric-api") || name === "velmorinth-v1.jar";
}

/**
 * Whether a mod file belongs to a profile's list, by its switched-on name.
 * Listed names are taken in their switched-on form too, since a profile may
 * have been made while one of its mods was off.
 */
export function isListed(filename: string, listed: readonly string[], match: ListMatch): boolean {
  const name = enabledForm(filename);
  return listed.some((entry) => {
    const m = enabledForm(entry);
    if (name === m) return true;
    if (match === "exact" || !m.endsWith(".jar")) return false;
    const stem = m.slice(0, -".jar".length);
    return stem !== "" && name.startsWith(stem);
  });
}

const stripAll = (name: string, suffix: string) => {
  while (name.endsWith(suffix)) name = name.slice(0, -suffix.length);
  return name;
};

/** The name `toggle_mod` gives a mod file: every trailing ".jar.disabled" or ".jar" swapped for the other form. */
export function switchedName(filename: string): string {
  const disabled = ".jar" + DISABLED_SUFFIX;
  if (filename.endsWith(disabled)) return stripAll(filename, disabled) + ".jar";
  return stripAll(filename, ".jar") + disabled;
}

/**
 * The files to switch so that exactly the profile's mods are on, the always-on
 * mods apart. A file whose switched name is taken, by a file in the folder or
 * by an earlier switch, is left as it is: the rename would replace that file.
 * A name holding U+FFFD stands for a name that is not UTF-8: it names no file
 * `toggle_mod` can find, so that file is left as it is too.
 */
export function profileToggles(mods: readonly ModInfo[], listed: readonly string[], match: ListMatch): string[] {
  const taken = new Set(mods.map((m) => m.filename));
  const toggles: string[] = [];
  for (const { filename } of mods) {
    if (!isModFile(filename) || isAlwaysOn(filename) || filename.includes("\uFFFD")) continue;
    if (filename.endsWith(".jar") === isListed(filename, listed, match)) continue;
    const target = switchedName(filename);
    if (taken.has(target)) continue;
    taken.delete(filename);
    taken.add(target);
    toggles.push(filename);
  }
  return toggles;
}

/** What Launch applies before starting the game: nothing, or a profile's list and how it matches. */
export type LaunchPlan = { kind: "none" } | { kind: "profile"; modFilenames: string[]; match: ListMatch };

/**
 * Only a profile the player activated is applied. With no stored active id,
 * or one that names no profile, the game starts with its mods as they are.
 * Built-in ids take the page's own lists, matched by prefix; a profile made
 * in the page holds the exact file names that were ticked, and a copy picks
 * files the way its original does.
 */
export function planLaunch(storedId: string | null = readStoredActiveProfileId()): LaunchPlan {
  if (!storedId) return { kind: "none" };
  if (isBuiltInProfileId(storedId)) {
    const builtIn = builtInProfiles().find((p) => p.id === storedId);
    return { kind: "profile", modFilenames: builtIn?.modFilenames ?? [], match: "prefix" };
  }
  const profile = loadProfiles().find((p) => p.id === storedId);
  return profile
    ? { kind: "profile", modFilenames: profile.modFilenames, match: profileListMatch(profile) }
    : { kind: "none" };
}

/**
 * Applies the activated profile with the mod commands, then starts the game
 * without a profile id, so the native side renames nothing itself. The first
 * failing step rejects (a switch with a `SwitchError`); the switches made before it stay.
 */
export async function launchActiveProfile(): Promise<void> {
  const plan = planLaunch();
  if (plan.kind === "profile") {
    const mods = await listInstalledMods();
    for (const filename of profileToggles(mods, plan.modFilenames, plan.match)) {
      await toggleMod(filename).catch((e: unknown) => {
        throw new SwitchError(filename, e);
      });
    }
  }
  await launchMinecraft();
}
