// JSON records of the native commands, keyed exactly as the native side writes them.

export interface ModInfo {
  filename: string;
  /** bytes */
  size: number;
  /** whole seconds since the Unix epoch */
  last_modified: number;
  enabled: boolean;
}

export interface MinecraftProfile {
  username: string;
  uuid: string;
  access_token: string;
}

export interface ModrinthSearchResult {
  id: string;
  name: string;
  author: string;
  description: string;
  download_count: number;
  icon_url: string | null;
  source: string;
  mod_type: string;
  project_id: string;
  slug: string;
}

export interface ModrinthVersionFile {
  url: string;
  filename: string;
  primary: boolean;
  size: number;
}

export interface ModrinthVersion {
  id: string;
  name: string;
  project_id: string;
  game_versions: string[];
  loaders: string[];
  files: ModrinthVersionFile[];
}

export interface MarketplaceMod {
  id: string;
  name: string;
  author: string;
  description: string;
  mod_type: string;
  download_count: number;
  thumbnail_url: string | null;
}

export interface PerfModStatus {
  slug: string;
  name: string;
  installed: boolean;
  version: string | null;
}

export interface PresetHealth {
  fabric_api_installed: boolean;
  needs_repair: boolean;
  preset_installed: boolean;
}

/** Arguments of `publish_mod`. */
export interface PublishModArgs {
  filePath: string;
  name: string;
  description: string;
  modType: string;
  author: string;
}
