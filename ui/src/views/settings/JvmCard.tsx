import { useEffect, useRef, useState } from "react";
import { Check, Copy, Cpu } from "lucide-react";
import { COPIED_MS, jvmPresets, presetAt } from "./settings";

export interface JvmCardProps {
  selectedPreset: number;
  jvmArgs: string;
  onPreset: (index: number) => void;
  onArgs: (text: string) => void;
}

/** Writes text to the clipboard; false when the web view refuses. */
async function copyText(text: string): Promise<boolean> {
  try {
    if (!navigator.clipboard) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}

export default function JvmCard({ selectedPreset, jvmArgs, onPreset, onArgs }: JvmCardProps) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const copy = async () => {
    if (!(await copyText(jvmArgs))) return;
    setCopied(true);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), COPIED_MS);
  };

  const preset = presetAt(selectedPreset);

  return (
    <section aria-label="JVM Arguments" className="card-surface flex flex-col gap-4 p-6">
      <div className="flex items-center gap-2">
        <Cpu size={18} className="text-lime" aria-hidden />
        <h2 className="text-base font-bold text-white">JVM Arguments</h2>
      </div>
      <div className="flex flex-wrap gap-2">
        {jvmPresets.map((p, i) => {
          const chosen = i === selectedPreset;
          return (
            <button
              key={p.name}
              type="button"
              aria-pressed={chosen}
              onClick={() => onPreset(i)}
              className={`rounded-xl px-4 py-2 text-sm font-semibold ${
                chosen ? "bg-lime text-black" : "bg-surface-elevated text-text-secondary hover:bg-surface-hover hover:text-white"
              }`}
            >
              {p.name}
            </button>
          );
        })}
      </div>
      {preset && <p className="text-xs text-text-muted">{preset.description}</p>}
      <div className="relative">
        <textarea
          aria-label="JVM arguments"
          rows={3}
          value={jvmArgs}
          onChange={(e) => onArgs(e.target.value)}
          spellCheck={false}
          className="w-full resize-none rounded-xl border border-border bg-surface-elevated p-3 pr-10 font-mono text-xs text-text-primary outline-none focus:border-border-focus"
        />
        <button
          type="button"
          aria-label={copied ? "Copied" : "Copy JVM arguments"}
          onClick={() => void copy()}
          className="absolute right-2 top-2 rounded-lg p-1.5 text-text-muted hover:bg-white/5 hover:text-white"
        >
          {copied ? <Check size={14} className="text-lime" aria-hidden /> : <Copy size={14} aria-hidden />}
        </button>
      </div>
    </section>
  );
}
