import type { ReactNode } from "react";
import { FileUp, Upload } from "lucide-react";
import { pressOnce } from "../../lib/pressGuard";
import { isFormComplete, modTypes, type PublishForm } from "./publish";

export interface PublishFormCardProps {
  form: PublishForm;
  error: string;
  submitting: boolean;
  onChange: (patch: Partial<PublishForm>) => void;
  onPickFile: () => void;
  onSubmit: () => void;
}

function Field({ label, htmlFor, children }: { label: string; htmlFor?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={htmlFor} className="text-xs font-semibold uppercase tracking-wider text-text-muted">
        {label}
      </label>
      {children}
    </div>
  );
}

const inputClass =
  "w-full rounded-xl border border-border bg-surface-elevated px-3 py-2.5 text-sm text-text-primary outline-none placeholder:text-text-muted focus:border-border-focus";

export default function PublishFormCard({ form, error, submitting, onChange, onPickFile, onSubmit }: PublishFormCardProps) {
  return (
    <div className="card-surface flex flex-col gap-5 p-6">
      {error !== "" && (
        <div role="alert" className="rounded-xl border border-red-500/20 bg-red-500/10 p-3 text-sm text-red-400">
          {error}
        </div>
      )}
      <Field label="Mod name" htmlFor="publish-name">
        <input
          id="publish-name"
          value={form.name}
          onChange={(e) => onChange({ name: e.target.value })}
          placeholder="My Awesome Mod"
          className={inputClass}
        />
      </Field>
      <Field label="Description" htmlFor="publish-description">
        <textarea
          id="publish-description"
          rows={3}
          value={form.description}
          onChange={(e) => onChange({ description: e.target.value })}
          placeholder="Describe what your mod does..."
          className={`${inputClass} resize-none`}
        />
      </Field>
      <Field label="Type">
        <div role="group" aria-label="Type" className="flex gap-1 rounded-xl bg-surface-elevated p-1">
          {modTypes.map((t) => {
            const current = form.modType === t.value;
            return (
              <button
                key={t.value}
                type="button"
                aria-pressed={current}
                onClick={() => onChange({ modType: t.value })}
                className={`flex-1 rounded-lg py-2 text-sm font-medium ${
                  current ? "bg-surface-hover text-white shadow" : "text-text-muted hover:text-white"
                }`}
              >
                {t.label}
              </button>
            );
          })}
        </div>
      </Field>
      <Field label="Author" htmlFor="publish-author">
        <input
          id="publish-author"
          value={form.author}
          onChange={(e) => onChange({ author: e.target.value })}
          placeholder="Your name"
          className={inputClass}
        />
      </Field>
      <Field label="Mod file">
        <button
          type="button"
          aria-label="Mod file"
          onClick={(e) => pressOnce(e, onPickFile)}
          className="flex w-full items-center gap-2 rounded-xl border border-dashed border-border-light px-4 py-4 text-left text-sm text-text-secondary hover:border-border-focus hover:text-white"
        >
          {form.filePath !== "" ? <FileUp size={16} className="shrink-0" aria-hidden /> : <Upload size={16} className="shrink-0" aria-hidden />}
          <span className="truncate">{form.filePath !== "" ? form.filePath : "Select a .jar file"}</span>
        </button>
      </Field>
      <p className="text-xs text-text-muted">Mods are reviewed before publishing.</p>
      <button
        type="button"
        onClick={(e) => pressOnce(e, onSubmit)}
        disabled={submitting || !isFormComplete(form)}
        className="w-full rounded-xl bg-lime py-2.5 text-sm font-bold text-black hover:bg-lime-hover disabled:cursor-not-allowed disabled:opacity-50"
      >
        {submitting ? "Submitting..." : "Submit for review"}
      </button>
    </div>
  );
}
