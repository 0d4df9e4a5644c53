import { STORAGE_KEYS, readText } from "./storage";

export const pageIds = ["dashboard", "my-mods", "profiles", "browse", "publish", "mod-creator", "settings"] as const;

export type PageId = (typeof pageIds)[number];

export function isPageId(v: unknown): v is PageId {
  return typeof v === "string" && (pageIds as readonly string[]).includes(v);
}

/** A page id stays itself; any other text gives the Dashboard. */
export function toPageId(v: unknown): PageId {
  return isPageId(v) ? v : "dashboard";
}

/** The page shown at start: the last page stored, else the Dashboard. */
export function initialPage(): PageId {
  return toPageId(readText(STORAGE_KEYS.currentPage));
}

export type Navigate = (page: string) => void;
