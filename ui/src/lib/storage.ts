// Web-storage keys of the page and small readers that never throw.
// JSON keys hold JSON text; plain keys hold bare text.

export const STORAGE_KEYS = {
  currentPage: "app:currentPage",
  profiles: "vm:profiles",
  activeProfileId: "vm:activeProfileId",
  onboardingComplete: "vm:onboarding.complete",
  modMeta: "mod_meta",
  perfGameVersion: "settings:perfGameVersion",
  selectedPreset: "settings:selectedPreset",
  jvmArgs: "settings:jvmArgs",
  autoLaunch: "settings:autoLaunch",
  browseSearch: "browse:search",
  browseSourceFilter: "browse:sourceFilter",
  browseGameVersion: "browse:gameVersion",
  browseLoader: "browse:loader",
  browseSortMode: "browse:sortMode",
  modCreatorShowFileTree: "modcreator:showFileTree",
  modCreatorShowDiagnostics: "modcreator:showDiagnostics",
  modCreatorFontSize: "modcreator:fontSize",
  modCreatorProject: "modcreator:project",
} as const;

export type StorageKey = (typeof STORAGE_KEYS)[keyof typeof STORAGE_KEYS];

/** How each key's value is stored. */
export const STORAGE_KEY_FORMS: Record<StorageKey, "plain" | "json"> = {
  "app:currentPage": "plain",
  "vm:profiles": "json",
  "vm:activeProfileId": "plain",
  "vm:onboarding.complete": "plain",
  mod_meta: "json",
  "settings:perfGameVersion": "json",
  "settings:selectedPreset": "json",
  "settings:jvmArgs": "json",
  "settings:autoLaunch": "json",
  "browse:search": "json",
  "browse:sourceFilter": "json",
  "browse:gameVersion": "json",
  "browse:loader": "json",
  "browse:sortMode": "json",
  "modcreator:showFileTree": "json",
  "modcreator:showDiagnostics": "json",
  "modcreator:fontSize": "json",
  "modcreator:project": "json",
};

function storage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}

/** The raw text under a key, or null when absent or when storage cannot be read. */
export function readText(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Writes raw text; a failing write is ignored. Gives whether it was stored. */
export function writeText(key: string, value: string): boolean {
  const s = storage();
  if (!s) return false;
  try {
    s.setItem(key, value);
    return true;
  } catch {
    return false;
  }
}

export type StoredJson = { ok: true; value: unknown } | { ok: false; absent: boolean };

/** Parses the JSON text under a key; tells an absent key from an unreadable one. */
export function readJson(key: string): StoredJson {
  const text = readText(key);
  if (text === null) return { ok: false, absent: true };
  try {
    return { ok: true, value: JSON.parse(text) as unknown };
  } catch {
    return { ok: false, absent: false };
  }
}

/** The stored JSON value when present, parseable and accepted by `isValid`; else the fallback. */
export function readJsonOr<T>(key: string, fallback: T, isValid?: (v: unknown) => v is T): T {
  const stored = readJson(key);
  if (!stored.ok) return fallback;
  if (isValid && !isValid(stored.value)) return fallback;
  return stored.value as T;
}

export function writeJson(key: string, value: unknown): boolean {
  let text: string;
  try {
    text = JSON.stringify(value);
  } catch {
    return false;
  }
  return writeText(key, text);
}
