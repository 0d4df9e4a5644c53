import { X } from "lucide-react";

export default function BuildStrip({ text, onClear }: { text: string; onClear: () => void }) {
  const failed = text.startsWith("Build failed");
  return (
    <div
      role="status"
      className={`flex h-8 shrink-0 items-center justify-between border-b border-border px-4 text-xs ${
        failed ? "bg-red-500/10 text-red-400" : "bg-lime-dim text-lime"
      }`}
    >
      <span>{text}</span>
      <button type="button" aria-label="Dismiss build result" className="rounded p-0.5 hover:bg-white/10" onClick={onClear}>
        <X size={12} />
      </button>
    </div>
  );
}
