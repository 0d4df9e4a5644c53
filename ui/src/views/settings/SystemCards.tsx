import { useEffect, useRef, useState } from "react";
import { Download, ExternalLink, Folder, RefreshCw } from "lucide-react";
import { openMinecraftDir } from "../../lib/commands";
import { pressOnce } from "../../lib/pressGuard";
import { openExternal } from "../../lib/platform";
import { APP_VERSION, FABRIC_INSTALLER_URL, LATEST_VERSION_TEXT, UPDATE_CHECK_MS } from "./settings";

export function DirectoryCard({ mcDir }: { mcDir: string }) {
  return (
    <section aria-label="Minecraft directory" className="card-surface flex flex-col gap-4 p-6">
      <div className="flex items-center gap-2">
        <Folder size={18} className="text-lime" aria-hidden />
        <h2 className="text-base font-bold text-white">Minecraft directory</h2>
      </div>
      <div className="flex items-center gap-2">
        <div className="min-w-0 flex-1 truncate rounded-xl border border-border bg-surface-elevated px-3 py-2.5 font-mono text-xs text-text-secondary" title={mcDir}>
          {mcDir !== "" ? mcDir : "Not detected"}
        </div>
        <button
          type="button"
          aria-label="Open Minecraft directory"
          disabled={mcDir === ""}
          onClick={(e) => pressOnce(e, () => openMinecraftDir().catch(() => undefined))}
          className="rounded-xl bg-surface-elevated p-2.5 text-text-secondary hover:bg-surface-hover hover:text-white disabled:cursor-not-allowed disabled:opacity-50"
        >
          <ExternalLink size={16} aria-hidden />
        </button>
      </div>
    </section>
  );
}

/** Opens the installer page with the desktop's handler; a new browser window when that fails. */
export function openFabricInstaller(): Promise<void> {
  return openExternal(FABRIC_INSTALLER_URL).then(
    () => undefined,
    () => {
      window.open(FABRIC_INSTALLER_URL, "_blank", "noopener");
    },
  );
}

const amberBorder = { borderColor: "rgb(245 158 11 / 0.3)" };

export function FabricCard() {
  return (
    // The card class sets its own border colour; only an inline style wins over it.
    <section aria-label="Fabric loader" className="card-surface flex flex-col gap-3 p-6" style={amberBorder}>
      <div className="flex items-center gap-2">
        <Download size={18} className="text-amber-400" aria-hidden />
        <h2 className="text-base font-bold text-white">Fabric loader</h2>
      </div>
      <p className="text-sm text-text-secondary">
        Fabric is required to launch modded Minecraft. Download the installer, run it, select your Minecraft version, and click Install.
      </p>
      <button
        type="button"
        onClick={(e) => pressOnce(e, openFabricInstaller)}
        className="flex w-fit items-center gap-2 rounded-xl bg-amber-500 px-4 py-2 text-sm font-bold text-black hover:bg-amber-400"
      >
        <Download size={16} aria-hidden />
        Download Fabric installer
        <ExternalLink size={14} className="opacity-60" aria-hidden />
      </button>
    </section>
  );
}

export function AutoLaunchCard({ on, onToggle }: { on: boolean; onToggle: () => void }) {
  return (
    <section aria-label="Auto-launch" className="card-surface flex items-center justify-between gap-4 p-6">
      <div>
        <h2 className="text-base font-bold text-white">Auto-launch Minecraft</h2>
        <p className="text-sm text-text-muted">Launch after mod injection</p>
      </div>
      <button
        type="button"
        role="switch"
        aria-checked={on}
        aria-label="Auto-launch Minecraft"
        onClick={onToggle}
        className={`relative h-7 w-12 shrink-0 rounded-full transition-colors ${on ? "bg-lime" : "bg-surface-hover"}`}
      >
        <span
          className={`absolute top-1 h-5 w-5 rounded-full transition-all ${on ? "left-6 bg-black" : "left-1 bg-zinc-300"}`}
        />
      </button>
    </section>
  );
}

export function UpdatesCard() {
  const [checking, setChecking] = useState(false);
  const [result, setResult] = useState("");
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const check = () => {
    setChecking(true);
    setResult("");
    timer.current = setTimeout(() => {
      setResult(LATEST_VERSION_TEXT);
      setChecking(false);
    }, UPDATE_CHECK_MS);
  };

  return (
    <section aria-label="Updates" className="card-surface flex flex-col gap-4 p-6">
      <div className="flex items-center gap-2">
        <RefreshCw size={18} className="text-lime" aria-hidden />
        <h2 className="text-base font-bold text-white">Updates</h2>
      </div>
      <div className="flex items-center gap-4">
        <button
          type="button"
          disabled={checking}
          onClick={check}
          className="rounded-xl bg-surface-elevated px-4 py-2 text-sm font-semibold text-white hover:bg-surface-hover disabled:opacity-50"
        >
          {checking ? "Checking..." : "Check for updates"}
        </button>
        {result !== "" && <span className="text-sm text-lime">{result}</span>}
      </div>
    </section>
  );
}

export function AboutCard() {
  return (
    <section aria-label="About" className="card-surface flex flex-col gap-3 p-6">
      <h2 className="text-base font-bold text-white">About</h2>
      <div className="flex justify-between text-sm">
        <span className="text-text-muted">Version</span>
        <span className="font-mono text-text-secondary">{APP_VERSION}</span>
      </div>
    </section>
  );
}
