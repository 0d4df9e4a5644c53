// Pure rules of the Profiles view: card order, the create dialog's draft and
// the texts drawn on a card.
import type { Profile, ProfileIcon } from "../../lib/profiles";

/** The icon keys the dialog offers, in the order of its buttons. */
export const PROFILE_ICON_KEYS: readonly ProfileIcon[] = ["cube", "zap", "compass", "palette", "swords"];

/** Accent colours of the dialog, in the order of its swatches. */
export const PROFILE_SWATCHES: readonly string[] = [
  "#a3e635",
  "#f97316",
  "#3b82f6",
  "#ef4444",
  "#a855f7",
  "#ec4899",
  "#14b8a6",
  "#f59e0b",
];

export const NAME_REQUIRED_TEXT = "Name is required";

/** Shown when a change of the profiles could not be written to web storage, and so was not made. */
export const NOT_SAVED_TEXT = "Could not save the change";

/** Cards are listed newest `lastUsed` first; equal times keep the stored order. */
export function profileCardOrder(profiles: readonly Profile[]): Profile[] {
  return profiles
    .map((profile, index) => ({ profile, index }))
    .sort((a, b) => b.profile.lastUsed - a.profile.lastUsed || a.index - b.index)
    .map((e) => e.profile);
}

export const duplicateName = (name: string) => `${name} (Copy)`;

/** "N mods", also for a single file. */
export const modCountText = (count: number) => `${count} mods`;

/** The card tile's background: the profile colour at 12.5 % fading to 25 %. */
export const profileTileBackground = (color: string) => `linear-gradient(135deg, ${color}20, ${color}40)`;

/** What the create dialog is editing; it outlives a closing of the dialog. */
export interface CreateDraft {
  name: string;
  description: string;
  color: string;
  icon: ProfileIcon;
  /** file names in the order they were ticked */
  selected: string[];
  error: string;
}

export const initialDraft: CreateDraft = {
  name: "",
  description: "",
  color: PROFILE_SWATCHES[0],
  icon: "cube",
  selected: [],
  error: "",
};

/** Ticking a file name appends it; ticking it again removes it. */
export function toggleSelected(selected: readonly string[], filename: string): string[] {
  return selected.includes(filename) ? selected.filter((f) => f !== filename) : [...selected, filename];
}

export interface NewProfileArgs {
  name: string;
  description: string;
  modFilenames: string[];
  color: string;
  icon: ProfileIcon;
}

export type DraftOutcome =
  | { ok: false; draft: CreateDraft }
  | { ok: true; args: NewProfileArgs; draft: CreateDraft };

/**
 * The dialog's "Create profile": a name of blanks is refused and everything
 * else is kept; otherwise the trimmed texts are handed on and the draft keeps
 * only the colour and icon for the next opening.
 */
export function submitDraft(draft: CreateDraft): DraftOutcome {
  const name = draft.name.trim();
  if (name === "") return { ok: false, draft: { ...draft, error: NAME_REQUIRED_TEXT } };
  return {
    ok: true,
    args: {
      name,
      description: draft.description.trim(),
      modFilenames: [...draft.selected],
      color: draft.color,
      icon: draft.icon,
    },
    draft: { ...initialDraft, color: draft.color, icon: draft.icon },
  };
}
