import { useRef, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { Check, X } from "lucide-react";
import { PROFILE_ICON_KEYS, PROFILE_SWATCHES, type CreateDraft, toggleSelected } from "./profileCards";
import { pressOnce, useBackdropClose } from "../../lib/pressGuard";
import { useModal } from "../../lib/useModal";
import ProfileIcon from "./ProfileIcon";

export interface CreateProfileDialogProps {
  draft: CreateDraft;
  /** file names offered in the checklist */
  filenames: string[];
  onChange: (draft: CreateDraft) => void;
  onCreate: () => void;
  onClose: () => void;
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2">
      <span className="text-xs font-semibold uppercase tracking-wider text-text-muted">{label}</span>
      {children}
    </div>
  );
}

const inputClass =
  "w-full rounded-xl border border-border bg-surface-elevated px-3 py-2.5 text-sm text-text-primary outline-none placeholder:text-text-muted focus:border-border-focus";

export default function CreateProfileDialog({ draft, filenames, onChange, onCreate, onClose }: CreateProfileDialogProps) {
  const set = (patch: Partial<CreateDraft>) => onChange({ ...draft, ...patch });
  const panel = useRef<HTMLFormElement>(null);
  const nameField = useRef<HTMLInputElement>(null);
  useModal(panel, { onEscape: onClose, initialFocus: nameField });
  // The second click on "New profile" lands on the backdrop that the first one brought.
  const backdrop = useBackdropClose(onClose, { openedByPress: true });

  // Drawn into the document body: the view's fade-in keeps its end state, which makes the view
  // a stacking context of its own and would leave the sidebar above the backdrop.
  return createPortal(
    <div
      className="animate-fade-in fixed inset-0 z-50 flex items-center justify-center bg-black/70 px-6 py-6 backdrop-blur-sm"
      {...backdrop}
      data-testid="dialog-backdrop"
    >
      {/* Header and actions stay in view; the fields between them scroll in a short window. A form,
          so that Enter in a field clicks "Create profile"; that click is the one way to create, and
          it cancels the submission. */}
      <form
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby="create-profile-title"
        tabIndex={-1}
        onClick={(e) => e.stopPropagation()}
        className="animate-scale-in flex max-h-full w-full max-w-lg flex-col gap-5 rounded border border-border-light bg-surface p-6"
      >
        <div className="flex shrink-0 items-center justify-between">
          <h2 id="create-profile-title" className="text-lg font-bold text-white">
            Create new profile
          </h2>
          <button type="button" aria-label="Close" onClick={(e) => pressOnce(e, onClose)} className="text-text-muted hover:text-white">
            <X size={18} aria-hidden />
          </button>
        </div>

        {/* The inner margin keeps the focus ring of the fields clear of the scroll edge. */}
        <div className="-m-1 flex min-h-0 flex-col gap-5 overflow-y-auto p-1" data-testid="dialog-body">
          <Field label="Name">
            <input
              ref={nameField}
              aria-label="Name"
              value={draft.name}
              onChange={(e) => set({ name: e.target.value })}
              placeholder="e.g. Survival Pack"
              className={inputClass}
            />
          </Field>
          <Field label="Description">
            <input
              aria-label="Description"
              value={draft.description}
              onChange={(e) => set({ description: e.target.value })}
              placeholder="Brief description..."
              className={inputClass}
            />
          </Field>
          <Field label="Icon">
            <div className="flex gap-2">
              {PROFILE_ICON_KEYS.map((icon) => {
                const chosen = draft.icon === icon;
                return (
                  <button
                    key={icon}
                    type="button"
                    aria-label={`Icon ${icon}`}
                    aria-pressed={chosen}
                    onClick={() => set({ icon })}
                    className={`flex h-10 w-10 items-center justify-center rounded-xl ${
                      chosen ? "bg-lime-dim text-lime ring-1 ring-lime/30" : "bg-surface-elevated text-text-muted hover:text-white"
                    }`}
                  >
                    <ProfileIcon icon={icon} size={16} />
                  </button>
                );
              })}
            </div>
          </Field>
          <Field label="Color">
            <div className="flex flex-wrap gap-2">
              {PROFILE_SWATCHES.map((color) => {
                const chosen = draft.color === color;
                return (
                  <button
                    key={color}
                    type="button"
                    aria-label={`Color ${color}`}
                    aria-pressed={chosen}
                    onClick={() => set({ color })}
                    style={{ backgroundColor: color }}
                    className={`h-8 w-8 rounded transition-transform ${chosen ? "scale-110 ring-2 ring-white/40" : ""}`}
                  />
                );
              })}
            </div>
          </Field>
          <Field label={`Included mods (${draft.selected.length})`}>
            <div className="max-h-32 overflow-y-auto rounded-xl border border-border p-1">
              {filenames.length === 0 ? (
                <p className="p-3 text-sm text-text-muted">No mods installed</p>
              ) : (
                filenames.map((filename) => {
                  const ticked = draft.selected.includes(filename);
                  return (
                    <button
                      key={filename}
                      type="button"
                      role="checkbox"
                      aria-checked={ticked}
                      onClick={() => set({ selected: toggleSelected(draft.selected, filename) })}
                      className={`focus-inset flex w-full items-center gap-2 rounded-lg px-2 py-1.5 text-left text-sm ${
                        ticked ? "bg-lime-dim text-lime" : "text-text-secondary hover:bg-white/5"
                      }`}
                    >
                      <span
                        className={`flex h-4 w-4 shrink-0 items-center justify-center rounded border ${
                          ticked ? "border-lime bg-lime" : "border-border-light"
                        }`}
                      >
                        {ticked && <Check size={12} className="text-black" aria-hidden />}
                      </span>
                      <span className="truncate">{filename}</span>
                    </button>
                  );
                })
              )}
            </div>
          </Field>
        </div>

        {draft.error !== "" && (
          <p role="alert" className="shrink-0 text-sm font-medium text-red-400">
            {draft.error}
          </p>
        )}

        {/* Creating closes the dialog and uncovers the cards: the press holds its spot. Enter in a
            field clicks this button with no pointer, which acts at once. */}
        <button
          type="submit"
          onClick={(e) => {
            e.preventDefault(); // no submission: the act is here
            pressOnce(e, onCreate);
          }}
          className="w-full shrink-0 rounded-xl bg-lime py-2.5 text-sm font-bold text-black hover:bg-lime-hover"
        >
          Create profile
        </button>
      </form>
    </div>,
    document.body,
  );
}
