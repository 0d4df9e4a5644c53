import type { Navigate } from "../lib/pages";
import { pressOnce } from "../lib/pressGuard";

export default function FabricBanner({ onNavigate }: { onNavigate: Navigate }) {
  return (
    <div className="flex shrink-0 items-center justify-between gap-4 border-b border-amber-500/20 bg-amber-500/10 px-6 py-2 text-sm text-amber-400">
      <span>Fabric loader not installed — Minecraft won't launch</span>
      <button
        type="button"
        onClick={(e) => pressOnce(e, () => onNavigate("settings"))}
        className="shrink-0 rounded-full bg-amber-500/20 px-3 py-1 text-xs font-semibold text-amber-300 hover:bg-amber-500/30"
      >
        Install in Settings
      </button>
    </div>
  );
}
