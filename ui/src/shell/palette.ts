// Entries of the command palette and its filter. Icons are keys; the palette
// component draws them.
import type { PageId } from "../lib/pages";

export type PaletteIconKey = "home" | "box" | "layers" | "globe" | "upload" | "code2" | "settings";

export interface PaletteEntry {
  id: string;
  label: string;
  description: string;
  icon: PaletteIconKey;
  action: () => void;
  keywords: string[];
}

interface PaletteRow {
  id: string;
  label: string;
  description: string;
  icon: PaletteIconKey;
  page: PageId;
  keywords: string[];
}

const paletteRows: PaletteRow[] = [
  { id: "nav-dashboard", label: "Dashboard", description: "Go to home", icon: "home", page: "dashboard", keywords: ["home", "start", "main"] },
  { id: "nav-mymods", label: "My Mods", description: "Manage installed mods", icon: "box", page: "my-mods", keywords: ["mods", "installed", "manage"] },
  { id: "nav-profiles", label: "Profiles", description: "Switch mod profiles", icon: "layers", page: "profiles", keywords: ["profiles", "config", "switch", "preset"] },
  { id: "nav-browse", label: "Browse Mods", description: "Discover and install", icon: "globe", page: "browse", keywords: ["marketplace", "search", "modrinth", "find"] },
  { id: "nav-publish", label: "Publish Mod", description: "Share your creations", icon: "upload", page: "publish", keywords: ["share", "upload", "creator"] },
  { id: "nav-creator", label: "Mod Creator", description: "Code your own mods", icon: "code2", page: "mod-creator", keywords: ["editor", "code", "develop", "java"] },
  { id: "nav-settings", label: "Settings", description: "App configuration", icon: "settings", page: "settings", keywords: ["config", "preferences", "account"] },
];

/** The palette's entries, in table order; each navigates to its page. */
export function paletteEntries(navigate: (page: string) => void): PaletteEntry[] {
  return paletteRows.map(({ page, ...row }) => ({ ...row, keywords: [...row.keywords], action: () => navigate(page) }));
}

/** All entries for a blank query; else those whose label, description or a keyword contains it (case-insensitive, untrimmed). */
export function filterPaletteEntries<T extends Pick<PaletteEntry, "label" | "description" | "keywords">>(
  entries: readonly T[],
  query: string,
): T[] {
  if (query.trim() === "") return [...entries];
  const q = query.toLowerCase();
  return entries.filter(
    (e) =>
      e.label.toLowerCase().includes(q) ||
      e.description.toLowerCase().includes(q) ||
      e.keywords.some((k) => k.toLowerCase().includes(q)),
  );
}

export function paletteTag(id: string): "Page" | "Action" {
  return id.startsWith("nav-") ? "Page" : "Action";
}
