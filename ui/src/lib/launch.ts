// The Launch button's steps: which profile to apply, the mod switches a page
// profile needs, and the text shown for a failed launch.
import { launchMinecraft, listInstalledMods, toggleMod } from "./commands";
import { errorText } from "./errorText";
import { findActiveProfile, isBuiltInProfileId, loadProfiles, readActiveProfileId } from "./profiles";
import type { ModInfo } from "./types";

/** Line shown for a failed launch; the first matching word wins, case-sensitive. */
export function launchErrorText(error: unknown): string {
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

function withoutJar(name: string): string {
  let n = name;
  while (n.endsWith(".jar")) n = n.slice(0, -4);
  return n;
}

/**
 * Whether a mod file belongs to a profile's list: its switched-on name equals
 * a listed name or begins with that name less its ".jar". Listed names are
 * taken in their switched-on form too, since a profile may have been made
 * while one of its mods was off.
 */
export function isListed(filename: string, listed: readonly string[]): boolean {
  const name = enabledForm(filename);
  return listed.some((entry) => {
    const m = enabledForm(entry);
    if (name === m) return true;
    const stem = withoutJar(m);
    return stem !== "" && name.startsWith(stem);
  });
}

/** The files to switch so that exactly the profile's mods are on. */
export function profileToggles(mods: readonly ModInfo[], listed: readonly string[]): string[] {
  const names = new Set(mods.map((m) => m.filename));
  return mods
    .filter((m) => m.filename.endsWith(".jar") || m.filename.endsWith(".jar" + DISABLED_SUFFIX))
    .filter((m) => m.filename.endsWith(".jar") !== isListed(m.filename, listed))
    // Switching "x.jar.disabled" on would replace an "x.jar" that is already on.
    .filter((m) => m.filename.endsWith(".jar") || !names.has(enabledForm(m.filename)))
    .map((m) => m.filename);
}

export type LaunchPlan = { kind: "builtIn"; profileId: string } | { kind: "custom"; modFilenames: string[] };

/**
 * Built-in ids go to the native launch, which knows their lists. A profile made
 * in the page has its list applied here, then the game starts without an id.
 */
export function planLaunch(activeId: string = readActiveProfileId()): LaunchPlan {
  if (isBuiltInProfileId(activeId)) return { kind: "builtIn", profileId: activeId };
  const profile = findActiveProfile(loadProfiles(), activeId);
  if (!profile) return { kind: "custom", modFilenames: [] };
  if (isBuiltInProfileId(profile.id)) return { kind: "builtIn", profileId: profile.id };
  return { kind: "custom", modFilenames: profile.modFilenames };
}

/** Applies the active profile and starts the game; rejects with the first failing step's error. */
export async function launchActiveProfile(): Promise<void> {
  const plan = planLaunch();
  if (plan.kind === "builtIn") {
    await launchMinecraft(plan.profileId);
    return;
  }
  const mods = await listInstalledMods();
  for (const filename of profileToggles(mods, plan.modFilenames)) {
    await toggleMod(filename);
  }
  await launchMinecraft();
}
