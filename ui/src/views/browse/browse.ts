// Pure rules of the Browse view: its filter values, the merged grid, download
// counts and the version picker's preselection.
import { errorText } from "../../lib/errorText";
import { GAME_VERSIONS } from "../../lib/commands";
import { setModMetaEntry } from "../../lib/modMeta";
import type { MarketplaceMod, ModrinthSearchResult, ModrinthVersion, ModrinthVersionFile } from "../../lib/types";

/** Game versions offered by the Browse filter, newest first: every one the page offers. */
export const browseGameVersions: readonly string[] = GAME_VERSIONS;

export const browseLoaders: readonly string[] = ["fabric", "forge", "neoforge"];

/** "neoforge" shows as "Neoforge". */
export const loaderLabel = (loader: string) => loader.charAt(0).toUpperCase() + loader.slice(1);

export const sourceFilters = [
  { value: "all", label: "All" },
  { value: "marketplace", label: "Marketplace" },
  { value: "modrinth", label: "Modrinth" },
] as const;
export type SourceFilter = (typeof sourceFilters)[number]["value"];

export const sortModes = [
  { value: "relevance", label: "Relevance" },
  { value: "downloads", label: "Top downloads" },
  { value: "newest", label: "Newest" },
  { value: "updated", label: "Recently updated" },
] as const;
export type SortMode = (typeof sortModes)[number]["value"];

/** The query the view runs at first and whenever the search text is blank. */
export const DEFAULT_QUERY = "sodium";
/** Quiet period after the last keystroke before a search runs. */
export const SEARCH_DELAY_MS = 300;

export const isSourceFilter = (v: unknown): v is SourceFilter => sourceFilters.some((f) => f.value === v);
export const isSortMode = (v: unknown): v is SortMode => sortModes.some((m) => m.value === v);
export const isText = (v: unknown): v is string => typeof v === "string";
export const isBrowseGameVersion = (v: unknown): v is string =>
  v === "" || (typeof v === "string" && browseGameVersions.includes(v));
export const isBrowseLoader = (v: unknown): v is string =>
  v === "" || (typeof v === "string" && browseLoaders.includes(v));

export type MarketplaceEntry = MarketplaceMod & { source: "marketplace" };
export type ModrinthEntry = ModrinthSearchResult & { source: "modrinth" };
export type GridEntry = MarketplaceEntry | ModrinthEntry;

/** Below 1000 the number itself; from 1000 thousands with one decimal and "k". */
export function formatDownloadCount(count: number): string {
  return count < 1000 ? String(count) : `${(count / 1000).toFixed(1)}k`;
}

function matches(entry: GridEntry, needle: string): boolean {
  return [entry.name, entry.author, entry.description].some((field) =>
    (field ?? "").toLowerCase().includes(needle),
  );
}

/**
 * The grid: marketplace entries then Modrinth entries, each in received order,
 * narrowed by source and by the untrimmed search text, then sorted. Only
 * "downloads" reorders (a stable sort, so equal counts keep marketplace first);
 * the entries carry no dates, so "newest" and "updated" keep the merged order.
 */
export function buildGrid(
  marketplace: readonly MarketplaceMod[],
  modrinth: readonly ModrinthSearchResult[],
  sourceFilter: SourceFilter,
  search: string,
  sortMode: SortMode,
): GridEntry[] {
  let entries: GridEntry[] = [
    ...(sourceFilter === "modrinth" ? [] : marketplace.map((m): GridEntry => ({ ...m, source: "marketplace" }))),
    ...(sourceFilter === "marketplace" ? [] : modrinth.map((m): GridEntry => ({ ...m, source: "modrinth" }))),
  ];
  if (search !== "") {
    const needle = search.toLowerCase();
    entries = entries.filter((e) => matches(e, needle));
  }
  if (sortMode === "downloads") {
    entries = entries
      .map((entry, index) => ({ entry, index }))
      .sort((a, b) => b.entry.download_count - a.entry.download_count || a.index - b.index)
      .map((e) => e.entry);
  }
  return entries;
}

/** The first primary file of the first version that has one; else the first file of the first version. */
export function preselectFile(versions: readonly ModrinthVersion[]): ModrinthVersionFile | null {
  for (const version of versions) {
    const primary = version.files.find((f) => f.primary);
    if (primary) return primary;
  }
  return versions[0]?.files[0] ?? null;
}

/** The small header above a version's files: name · game versions · loaders. */
export const versionHeading = (v: ModrinthVersion) =>
  `${v.name} · ${v.game_versions.join(", ")} · ${v.loaders.join(", ")}`;

export const fileSizeText = (bytes: number) => `${(bytes / 1024).toFixed(0)} KB`;

export const NO_VERSIONS_TEXT = "No compatible versions found for this mod.";
export const PICKER_DOWNLOAD_FAILED_TEXT = "Download failed. Check your connection and try again.";

/** A failed search shows an error's own message; any other rejection a fixed text. */
export function searchFailureText(rejection: unknown): string {
  return rejection instanceof Error ? rejection.message : "Failed to search Modrinth";
}

export const VERSIONS_FAILED_TEXT = "Failed to load versions";

export function versionsFailureText(rejection: unknown): string {
  return errorText(rejection) || VERSIONS_FAILED_TEXT;
}

export const marketplaceDownloadFailureText = (name: string) =>
  `Failed to download ${name}. Check your connection.`;

/** Colour classes of a Modrinth result's loader tag. */
export function modTypeTagClass(modType: string): string {
  if (modType === "fabric") return "bg-lime-dim text-lime";
  if (modType === "forge") return "bg-orange-500/15 text-orange-400";
  return "bg-blue-500/15 text-blue-400";
}

/**
 * Remembers a downloaded mod's display name and picture under its file name
 * in `mod_meta`; an unreadable map or a failed write drops the change quietly.
 */
export function saveModMeta(filename: string, name: string, thumbnailUrl: string): void {
  setModMetaEntry(filename, { name, thumbnailUrl });
}
