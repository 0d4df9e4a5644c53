import { useCallback, useState } from "react";
import {
  type Profile,
  type ProfileSlot,
  findActiveProfile,
  generateProfileId,
  profileListMatch,
  profilesOf,
} from "../../lib/profiles";
import { useActiveProfileId } from "./useActiveProfileId";
import { mapProfiles, useProfileList } from "./useProfileList";

export interface ProfileStore {
  profiles: Profile[];
  activeProfileId: string;
  /** The profile of the active id, else the first profile; none only once every profile was deleted. */
  activeProfile: Profile | undefined;
  /** Whether the last change could not be written to storage (and so was not made). */
  saveFailed: boolean;
  setActiveProfile: (id: string) => void;
  /** Gives the new id, or null when the list could not be stored. */
  createProfile: (
    name: string,
    description: string,
    modFilenames: string[],
    color: string,
    icon: string,
  ) => string | null;
  deleteProfile: (id: string) => void;
  duplicateProfile: (id: string, newName: string) => void;
  renameProfile: (id: string, name: string, description?: string) => void;
}

/**
 * The profile store of one component: the stored list and the active profile's id.
 *
 * Storage is what Launch reads, so a change is made in the view only once it is stored.
 */
export function useProfiles(): ProfileStore {
  const { profiles, slots, store, stampUse, forgetUse } = useProfileList();
  const { activeProfileId, latest: activeRef, choose } = useActiveProfileId();
  const [saveFailed, setSaveFailed] = useState(false);

  /** Stores the new list and then shows it; gives whether it was stored. */
  const replace = useCallback(
    (next: ProfileSlot[]) => {
      const stored = store(next);
      setSaveFailed(!stored);
      return stored;
    },
    [store],
  );

  const setActiveProfile = useCallback(
    (id: string) => {
      const chosen = choose(id);
      setSaveFailed(!chosen);
      // The time of use only orders the cards: a failed write of it changes no choice.
      if (chosen) stampUse(id);
    },
    [choose, stampUse],
  );

  const createProfile = useCallback(
    (name: string, description: string, modFilenames: string[], color: string, icon: string) => {
      const now = Date.now();
      const id = generateProfileId(now);
      const profile: Profile = {
        id,
        name,
        description,
        modFilenames: [...modFilenames],
        icon,
        color,
        createdAt: now,
        lastUsed: now,
      };
      return replace([...slots.current, { profile }]) ? id : null;
    },
    [replace, slots],
  );

  const deleteProfile = useCallback(
    (id: string) => {
      const before = slots.current;
      const next = mapProfiles(before, (p) => (p.id === id ? null : p));
      const rest = profilesOf(next);
      const movesActive = id === activeRef.current && rest.length > 0;
      if (!replace(next)) return;
      forgetUse(id);
      if (!movesActive || choose(rest[0].id)) return;
      // The stored active id would name a deleted profile: put the list back as it was.
      replace(before);
      setSaveFailed(true);
    },
    [replace, slots, activeRef, forgetUse, choose],
  );

  const duplicateProfile = useCallback(
    (id: string, newName: string) => {
      const source = profilesOf(slots.current).find((p) => p.id === id);
      if (!source) return;
      const now = Date.now();
      const copy: Profile = {
        ...source,
        modFilenames: [...source.modFilenames],
        id: generateProfileId(now),
        name: newName,
        createdAt: now,
        lastUsed: now,
        // The copy's own id is no built-in one: it keeps how its original picks files.
        listMatch: profileListMatch(source),
      };
      replace([...slots.current, { profile: copy }]);
    },
    [replace, slots],
  );

  const renameProfile = useCallback(
    (id: string, name: string, description?: string) => {
      replace(
        mapProfiles(slots.current, (p) =>
          p.id === id ? { ...p, name, description: description ?? p.description } : p,
        ),
      );
    },
    [replace, slots],
  );

  return {
    profiles,
    activeProfileId,
    activeProfile: findActiveProfile(profiles, activeProfileId),
    saveFailed,
    setActiveProfile,
    createProfile,
    deleteProfile,
    duplicateProfile,
    renameProfile,
  };
}
