import { useState } from "react";
import { NOT_SAVED_TEXT, initialDraft, submitDraft, type CreateDraft } from "./profileCards";
import type { ProfileStore } from "./useProfiles";

/** The New profile dialog: whether it is open, what is entered, and its Create. */
export function useCreateDialog(createProfile: ProfileStore["createProfile"]) {
  const [open, setOpen] = useState(false);
  const [draft, setDraft] = useState<CreateDraft>(initialDraft);

  const create = () => {
    const outcome = submitDraft(draft);
    if (!outcome.ok) return setDraft(outcome.draft);
    const { name, description, modFilenames, color, icon } = outcome.args;
    // Not stored, not made: the dialog keeps what was entered.
    if (createProfile(name, description, modFilenames, color, icon) === null) {
      return setDraft({ ...draft, error: NOT_SAVED_TEXT });
    }
    setDraft(outcome.draft);
    setOpen(false);
  };

  return { open, draft, setDraft, create, show: () => setOpen(true), close: () => setOpen(false) };
}
