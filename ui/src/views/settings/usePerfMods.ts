import { useCallback, useEffect, useRef, useState } from "react";
import { checkPerfMods, detectMinecraftDir, installPerfMod } from "../../lib/commands";
import { installAllFailureText, installEach, singleInstallFailureText } from "./settings";
import type { PerfModStatus } from "../../lib/types";

/**
 * The Settings view's native state: the game directory and the performance
 * mods with their installs. At most one install runs at a time; the game
 * version is the one stored when an install is pressed.
 */
export function usePerfMods() {
  const [mcDir, setMcDir] = useState("");
  const [mods, setMods] = useState<PerfModStatus[]>([]);
  const [loading, setLoading] = useState(true);
  const [installing, setInstalling] = useState<string | null>(null);
  const [error, setError] = useState("");
  const running = useRef(false);

  useEffect(() => {
    detectMinecraftDir().then(
      (dir) => setMcDir(typeof dir === "string" ? dir : ""),
      () => undefined,
    );
    checkPerfMods()
      .then(setMods, () => undefined)
      .finally(() => setLoading(false));
  }, []);

  const begin = (slug: string) => {
    running.current = true;
    setInstalling(slug);
  };
  const end = () => {
    running.current = false;
    setInstalling(null);
  };

  const installOne = useCallback(async (slug: string, gameVersion: string) => {
    if (running.current) return;
    begin(slug);
    setError("");
    try {
      await installPerfMod(slug, gameVersion);
      setMods(await checkPerfMods());
    } catch {
      setError(singleInstallFailureText(slug));
    } finally {
      end();
    }
  }, []);

  const installAll = useCallback(
    async (gameVersion: string) => {
      if (running.current || !mods.some((m) => !m.installed)) return;
      const failed = await installEach(mods, (slug) => installPerfMod(slug, gameVersion), begin);
      end();
      if (failed.length > 0) setError(installAllFailureText(failed));
      try {
        setMods(await checkPerfMods());
      } catch {
        // the list keeps its last content
      }
    },
    [mods],
  );

  return { mcDir, mods, loading, installing, error, dismissError: () => setError(""), installOne, installAll };
}
