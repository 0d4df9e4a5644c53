// One typed wrapper per native command, and the game versions offered for them. Argument keys are
// exactly those the command table reads; each wrapper hands back the bridge's promise as is.
import { invoke } from "./bridge";
import type {
  MarketplaceMod,
  MinecraftProfile,
  ModInfo,
  ModrinthSearchResult,
  ModrinthVersion,
  PerfModStatus,
  PresetHealth,
  PublishModArgs,
} from "./types";

export const detectMinecraftDir = () => invoke<string>("detect_minecraft_dir");

export const detectFabricDir = () => invoke<boolean>("detect_fabric_dir");

export const listInstalledMods = () => invoke<ModInfo[]>("list_installed_mods");

export const installMod = (sourcePath: string, modFilename: string) =>
  invoke<null>("install_mod", { sourcePath, modFilename });

export const uninstallMod = (modFilename: string) => invoke<null>("uninstall_mod", { modFilename });

/** Resolves with the file's new name. */
export const toggleMod = (modFilename: string) => invoke<string>("toggle_mod", { modFilename });

/**
 * Starts the game without a profile id, so the native side renames no mod
 * file: the page applies the active profile itself before it calls this.
 */
export const launchMinecraft = () => invoke<string>("launch_minecraft");

export const openMinecraftDir = () => invoke<null>("open_minecraft_dir");

export const publishMod = ({ filePath, name, description, modType, author }: PublishModArgs) =>
  invoke<string>("publish_mod", { filePath, name, description, modType, author });

/** Resolves with the full path of the stored file. */
export const downloadMarketplaceMod = (modId: string) =>
  invoke<string>("download_marketplace_mod", { modId });

export const getMarketplaceMods = () => invoke<MarketplaceMod[]>("get_marketplace_mods");

/** An empty or missing game version or loader is sent as null (any). */
/**
 * The game versions the page offers for `search_modrinth` and `install_perf_mod`, newest first;
 * 1.21.2, 1.20.5 and 1.20.3 are not offered. Kept here, in the main script, because the two lazily
 * loaded views that share it would otherwise get a chunk of their own outside the fixed file layout.
 */
export const GAME_VERSIONS: readonly string[] = [
  "1.21.4",
  "1.21.3",
  "1.21.1",
  "1.21",
  "1.20.6",
  "1.20.4",
  "1.20.2",
  "1.20.1",
  "1.20",
  "1.19.4",
  "1.19.3",
  "1.19.2",
  "1.19.1",
  "1.19",
  "1.18.2",
  "1.18.1",
  "1.18",
];

export const searchModrinth = (query: string, gameVersion?: string | null, loader?: string | null) =>
  invoke<ModrinthSearchResult[]>("search_modrinth", {
    query,
    gameVersion: gameVersion ? gameVersion : null,
    loader: loader ? loader : null,
  });

/** Always lists every version: the filters are sent as null whatever is given. */
export const getModrinthVersions = (projectId: string, _gameVersion?: string | null, _loader?: string | null) =>
  invoke<ModrinthVersion[]>("get_modrinth_versions", { projectId, gameVersion: null, loader: null });

export const downloadModrinthMod = (url: string, filename: string) =>
  invoke<string>("download_modrinth_mod", { url, filename });

export const installPerfMod = (slug: string, gameVersion: string) =>
  invoke<string>("install_perf_mod", { slug, gameVersion });

export const checkPerfMods = () => invoke<PerfModStatus[]>("check_perf_mods");

export const installPresetMod = () => invoke<string>("install_preset_mod");

export const checkPresetHealth = () => invoke<PresetHealth>("check_preset_health");

export const microsoftLogin = () => invoke<MinecraftProfile>("microsoft_login");

/** Resolves with null when nobody is signed in. */
export const getMcProfile = () => invoke<MinecraftProfile | null>("get_mc_profile");

export const logoutMcProfile = () => invoke<null>("logout_mc_profile");
