import { useState } from "react";
import { Box, Check, LoaderCircle, Play, X } from "lucide-react";
import { launchActiveProfile, launchErrorText } from "../lib/launch";
import { usePressGuard } from "../lib/pressGuard";

export interface BottomBarProps {
  fabricOk: boolean;
  modsCount: number;
}

export function modsCountText(count: number): string {
  return `${count} mod${count === 1 ? "" : "s"}`;
}

export default function BottomBar({ fabricOk, modsCount }: BottomBarProps) {
  const [launching, setLaunching] = useState(false);
  const [failure, setFailure] = useState("");
  // The game's start may take a tenth of a second: the second click of a double click must not
  // start it again.
  const guard = usePressGuard();

  const launch = async () => {
    if (launching) return;
    setFailure("");
    setLaunching(true);
    try {
      await launchActiveProfile();
    } catch (e) {
      setFailure(launchErrorText(e));
    } finally {
      setLaunching(false);
    }
  };

  return (
    <div className="flex h-[var(--bottombar-height)] shrink-0 items-center justify-between border-t border-border bg-surface-base px-6">
      <div className="flex min-w-0 items-center gap-8 text-sm text-text-secondary">
        <span className="flex items-center gap-2">
          {fabricOk ? (
            <Check size={13} className="text-lime" aria-label="Fabric installed" />
          ) : (
            <X size={13} className="text-red-400" aria-label="Fabric missing" />
          )}
          Fabric
        </span>
        <span className="flex items-center gap-2">
          <Box size={13} aria-hidden />
          {modsCountText(modsCount)}
        </span>
        {failure && (
          <span role="alert" className="truncate text-red-400">
            {failure}
          </span>
        )}
      </div>
      {/* aria-disabled, not disabled: a disabled button drops the keyboard focus to the document. */}
      <button
        type="button"
        onClick={(e) => guard.press(e, launch)}
        aria-disabled={launching}
        className="flex shrink-0 items-center gap-2 rounded-xl bg-lime px-6 py-2 text-sm font-bold text-black transition-transform hover:bg-lime-hover active:scale-[0.97] aria-disabled:cursor-not-allowed aria-disabled:opacity-50 aria-disabled:active:scale-100"
      >
        {launching ? (
          <>
            <LoaderCircle size={16} className="animate-spin" aria-hidden />
            Launching
          </>
        ) : (
          <>
            <Play size={16} fill="currentColor" aria-hidden />
            Launch
          </>
        )}
      </button>
    </div>
  );
}
