// The Build button's run: counts the project's problems after a short wait, then shows the result
// and opens the problems panel.
import { useCallback, useEffect, useRef, useState } from "react";
import { buildCounts, buildResultText } from "./modCreatorView";
import type { Project } from "./modProject";
import { useLatest } from "./useLatest";

export const BUILD_WAIT_MS = 600;

export function useBuild(project: Project, showDiagnostics: boolean, setShowDiagnostics: (v: boolean) => void) {
  const [building, setBuilding] = useState(false);
  const [buildResult, setBuildResult] = useState<string | null>(null);
  const latest = useLatest({ project, showDiagnostics });
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const runBuild = useCallback(() => {
    setBuilding(true);
    setBuildResult(null);
    const { errors, warnings } = buildCounts(latest.current.project);
    timer.current = window.setTimeout(() => {
      setBuilding(false);
      setBuildResult(buildResultText(errors, warnings));
      if (!latest.current.showDiagnostics) setShowDiagnostics(true);
    }, BUILD_WAIT_MS);
  }, [latest, setShowDiagnostics]);

  const clearBuildResult = useCallback(() => setBuildResult(null), []);

  return { building, buildResult, runBuild, clearBuildResult };
}
