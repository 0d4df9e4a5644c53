import { X } from "lucide-react";

interface NoticeStripProps {
  text: string;
  /** Red for a failure, lime otherwise. */
  failed: boolean;
  role: "status" | "alert";
  dismissLabel: string;
  onDismiss: () => void;
}

/** A one-line notice under the toolbar: the build result, or what could not be read from storage. */
export default function NoticeStrip({ text, failed, role, dismissLabel, onDismiss }: NoticeStripProps) {
  return (
    <div
      role={role}
      className={`flex min-h-8 shrink-0 items-center justify-between gap-2 border-b border-border px-4 py-1 text-xs ${
        failed ? "bg-red-500/10 text-red-400" : "bg-lime-dim text-lime"
      }`}
    >
      <span>{text}</span>
      <button type="button" aria-label={dismissLabel} className="rounded p-0.5 hover:bg-white/10" onClick={onDismiss}>
        <X size={12} />
      </button>
    </div>
  );
}
