import { useCallback, useEffect, useRef, useState } from "react";
import {
  DEFAULT_QUERY,
  SEARCH_DELAY_MS,
  marketplaceDownloadFailureText,
  saveModMeta,
  searchFailureText,
} from "./browse";
import {
  downloadMarketplaceMod,
  downloadModrinthMod,
  getMarketplaceMods,
  searchModrinth,
} from "../../lib/commands";
import { errorText } from "../../lib/errorText";
import { marketplaceMetaKey } from "../../lib/modMeta";
import type { MarketplaceMod, ModrinthSearchResult, ModrinthVersionFile } from "../../lib/types";

/**
 * The Browse view's data: the marketplace list, the Modrinth search with its
 * quiet-period trigger, the banners and the downloads.
 */
export function useBrowse(search: string, gameVersion: string, loader: string) {
  const [marketplace, setMarketplace] = useState<MarketplaceMod[]>([]);
  const [modrinth, setModrinth] = useState<ModrinthSearchResult[]>([]);
  const [marketplaceLoading, setMarketplaceLoading] = useState(true);
  const [searching, setSearching] = useState(false);
  const [ready, setReady] = useState(false);
  const [notice, setNotice] = useState("");
  const [downloadError, setDownloadError] = useState("");
  const [downloadingId, setDownloadingId] = useState<string | null>(null);
  const downloading = useRef(false);
  const initialFilters = useRef({ gameVersion, loader });

  const runModrinthSearch = useCallback(async (query: string, version: string, modLoader: string) => {
    setSearching(true);
    setNotice("");
    try {
      setModrinth(await searchModrinth(query, version, modLoader));
    } catch (e) {
      setModrinth([]);
      setNotice(searchFailureText(e));
    } finally {
      setSearching(false);
    }
  }, []);

  useEffect(() => {
    getMarketplaceMods()
      .then(setMarketplace, (e: unknown) => setNotice(errorText(e)))
      .finally(() => setMarketplaceLoading(false));
    const { gameVersion: version, loader: modLoader } = initialFilters.current;
    void runModrinthSearch(DEFAULT_QUERY, version, modLoader).finally(() => setReady(true));
  }, [runModrinthSearch]);

  // Once ready, every change of the text or the filters searches again: a blank
  // text at once, any other after a quiet period that each change restarts.
  useEffect(() => {
    if (!ready) return;
    const query = search.trim();
    if (query === "") {
      void runModrinthSearch(DEFAULT_QUERY, gameVersion, loader);
      return;
    }
    const timer = setTimeout(() => void runModrinthSearch(query, gameVersion, loader), SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [ready, search, gameVersion, loader, runModrinthSearch]);

  /** One marketplace download at a time; a press while one runs does nothing. */
  const downloadMarketplace = useCallback(async (mod: MarketplaceMod) => {
    if (downloading.current) return;
    downloading.current = true;
    setDownloadingId(mod.id);
    setDownloadError("");
    try {
      const stored = await downloadMarketplaceMod(mod.id);
      if (mod.thumbnail_url) {
        saveModMeta(marketplaceMetaKey(typeof stored === "string" ? stored : "", mod.name), mod.name, mod.thumbnail_url);
      }
    } catch {
      setDownloadError(marketplaceDownloadFailureText(mod.name));
    } finally {
      downloading.current = false;
      setDownloadingId(null);
    }
  }, []);

  /** The picker's install: rejects when the download fails; the picture is remembered even after the picker closed. */
  const installModrinthFile = useCallback(async (mod: ModrinthSearchResult, file: ModrinthVersionFile) => {
    await downloadModrinthMod(file.url, file.filename);
    if (mod.icon_url) saveModMeta(file.filename, mod.name, mod.icon_url);
  }, []);

  return {
    marketplace,
    modrinth,
    marketplaceLoading,
    searching,
    notice,
    dismissNotice: () => setNotice(""),
    downloadError,
    dismissDownloadError: () => setDownloadError(""),
    downloadingId,
    downloadMarketplace,
    installModrinthFile,
  };
}
