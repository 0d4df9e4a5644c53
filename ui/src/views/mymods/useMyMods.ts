import { useCallback, useEffect, useRef, useState } from "react";
import {
  checkPresetHealth,
  installMod,
  installPresetMod,
  listInstalledMods,
  toggleMod,
  uninstallMod,
} from "../../lib/commands";
import { errorText } from "../../lib/errorText";
import { readModMeta, removeModMetaEntry, type ModMeta } from "../../lib/modMeta";
import { keepCardOrder } from "./cardOrder";
import { installNameOf } from "./modDisplay";
import { JAR_DIALOG_OPTIONS, openFileDialog } from "../../lib/platform";
import type { ModInfo } from "../../lib/types";

/** Adds a switch to the pending ones; switching a name back cancels its earlier switch. */
function noteRename(renamed: Map<string, string>, from: string, to: string) {
  const origin = [...renamed].find(([, target]) => target === from)?.[0] ?? from;
  renamed.delete(origin);
  if (origin !== to) renamed.set(origin, to);
}

/**
 * State and actions of the My Mods view; every action ends with a fresh mod list, shown in the
 * order the view already shows (a fresh visit starts from the listing's order).
 */
export function useMyMods() {
  const [mods, setMods] = useState<ModInfo[]>([]);
  // What the view shows and the switches not yet seen in a listing, kept beside the state so that
  // answers arriving before the next render build on each other.
  const shown = useRef<ModInfo[]>([]);
  const renamed = useRef(new Map<string, string>());
  const adding = useRef(false);
  const [meta, setMeta] = useState<ModMeta>({});
  const [presetInstalled, setPresetInstalled] = useState(false);
  const [needsRepair, setNeedsRepair] = useState(false);
  const [installingPreset, setInstallingPreset] = useState(false);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");

  const loadMods = useCallback(async () => {
    try {
      const fresh = await listInstalledMods();
      shown.current = keepCardOrder(shown.current.map((m) => m.filename), fresh, renamed.current);
      // A switch stays pending only while the listing still has the old name and not the new one.
      const listed = new Set(fresh.map((m) => m.filename));
      for (const [from, to] of renamed.current) if (!listed.has(from) || listed.has(to)) renamed.current.delete(from);
      setMods(shown.current);
      setError("");
    } catch (e) {
      console.error("Load mods error:", e);
      setError(`Failed to load mods: ${errorText(e)}`);
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void loadMods();
    setMeta(readModMeta() ?? {});
    checkPresetHealth().then(
      (health) => {
        setPresetInstalled(health.preset_installed);
        setNeedsRepair(health.needs_repair);
      },
      () => undefined,
    );
  }, [loadMods]);

  const toggle = async (filename: string) => {
    try {
      const next = await toggleMod(filename);
      noteRename(renamed.current, filename, next);
      await loadMods();
    } catch (e) {
      console.error("Toggle error:", e);
      setError(`Failed to toggle ${filename}: ${errorText(e)}`);
    }
  };

  /** Resolves to whether the file was removed. */
  const remove = async (filename: string): Promise<boolean> => {
    try {
      await uninstallMod(filename);
    } catch (e) {
      console.error("Uninstall error:", e);
      setError(`Failed to uninstall ${filename}: ${errorText(e)}`);
      return false;
    }
    const next = removeModMetaEntry(filename);
    if (next) setMeta(next);
    await loadMods();
    return true;
  };

  // Inert while its dialog or install runs: one press, one dialog.
  const add = async () => {
    if (adding.current) return;
    adding.current = true;
    try {
      const path = await openFileDialog(JAR_DIALOG_OPTIONS);
      if (path === null || path === undefined) return;
      await installMod(path, installNameOf(path));
      await loadMods();
    } catch (e) {
      console.error("Install error:", e);
      setError(`Failed to install mod: ${errorText(e)}`);
    } finally {
      adding.current = false;
    }
  };

  const installPreset = async () => {
    setInstallingPreset(true);
    setError("");
    try {
      await installPresetMod();
      setPresetInstalled(true);
      setNeedsRepair(false);
      await loadMods();
    } catch (e) {
      setError(`Failed to install Velmorinth Engine: ${errorText(e)}`);
    } finally {
      setInstallingPreset(false);
    }
  };

  return {
    mods,
    meta,
    presetInstalled,
    needsRepair,
    installingPreset,
    loading,
    error,
    dismissError: () => setError(""),
    toggle,
    remove,
    add,
    installPreset,
  };
}
