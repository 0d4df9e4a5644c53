import { useCallback, useEffect, useState } from "react";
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
import { installNameOf } from "./modDisplay";
import { JAR_DIALOG_OPTIONS, openFileDialog } from "../../lib/platform";
import type { ModInfo } from "../../lib/types";

/** State and actions of the My Mods view; every action ends with a fresh mod list. */
export function useMyMods() {
  const [mods, setMods] = useState<ModInfo[]>([]);
  const [meta, setMeta] = useState<ModMeta>({});
  const [presetInstalled, setPresetInstalled] = useState(false);
  const [needsRepair, setNeedsRepair] = useState(false);
  const [installingPreset, setInstallingPreset] = useState(false);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");

  const loadMods = useCallback(async () => {
    try {
      setMods(await listInstalledMods());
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
      await toggleMod(filename);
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

  const add = async () => {
    try {
      const path = await openFileDialog(JAR_DIALOG_OPTIONS);
      if (path === null || path === undefined) return;
      await installMod(path, installNameOf(path));
      await loadMods();
    } catch (e) {
      console.error("Install error:", e);
      setError(`Failed to install mod: ${errorText(e)}`);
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
