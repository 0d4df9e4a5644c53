import { useCallback, useMemo, useRef, useState } from "react";
import {
  type Profile,
  type ProfileSlot,
  findActiveProfile,
  generateProfileId,
  loadProfileSlots,
  profilesOf,
  readActiveProfileId,
  saveProfileSlots,
} from "../../lib/profiles";
import { STORAGE_KEYS, writeText } from "../../lib/storage";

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

const mapProfiles = (slots: readonly ProfileSlot[], f: (p: Profile) => Profile | null): ProfileSlot[] =>
  slots.flatMap<ProfileSlot>((s) => {
    if (!("profile" in s)) return [s];
    const profile = f(s.profile);
    return profile ? [{ profile }] : [];
  });

/**
 * The profile store of one component, loaded at its first render.
 *
 * Storage is what Launch reads, so a change is made in the view only once it
 * is stored; elements of the stored list that the page cannot read stay in
 * their places through every write.
 *
 * Activating a profile stamps its `lastUsed` in storage only: the list in
 * memory keeps its order while the view is shown. The stamps are remembered
 * and applied to every later write of the list, so a create or delete after
 * an activation does not write the old times back.
 */
export function useProfiles(): ProfileStore {
  const [slots, setSlots] = useState<ProfileSlot[]>(loadProfileSlots);
  const [activeProfileId, setActiveId] = useState<string>(readActiveProfileId);
  const [saveFailed, setSaveFailed] = useState(false);
  const slotsRef = useRef(slots);
  const activeRef = useRef(activeProfileId);
  const stamps = useRef(new Map<string, number>());

  const persist = useCallback(
    (list: readonly ProfileSlot[]) =>
      saveProfileSlots(
        mapProfiles(list, (p) => {
          const t = stamps.current.get(p.id);
          return t === undefined ? p : { ...p, lastUsed: t };
        }),
      ),
    [],
  );

  /** Stores the new list and then shows it; gives whether it was stored. */
  const replace = useCallback(
    (next: ProfileSlot[]) => {
      const stored = persist(next);
      setSaveFailed(!stored);
      if (!stored) return false;
      slotsRef.current = next;
      setSlots(next);
      return true;
    },
    [persist],
  );

  const activate = (id: string) => {
    activeRef.current = id;
    setActiveId(id);
  };

  const setActiveProfile = useCallback(
    (id: string) => {
      if (!writeText(STORAGE_KEYS.activeProfileId, id)) {
        setSaveFailed(true);
        return;
      }
      setSaveFailed(false);
      activate(id);
      stamps.current.set(id, Date.now());
      // The time of use only orders the cards: a failed write of it changes no choice.
      persist(slotsRef.current);
    },
    [persist],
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
      return replace([...slotsRef.current, { profile }]) ? id : null;
    },
    [replace],
  );

  const deleteProfile = useCallback(
    (id: string) => {
      const before = slotsRef.current;
      const next = mapProfiles(before, (p) => (p.id === id ? null : p));
      const rest = profilesOf(next);
      const movesActive = id === activeRef.current && rest.length > 0;
      if (!replace(next)) return;
      stamps.current.delete(id);
      if (!movesActive) return;
      if (!writeText(STORAGE_KEYS.activeProfileId, rest[0].id)) {
        // The stored active id would name a deleted profile: put the list back as it was.
        replace(before);
        setSaveFailed(true);
        return;
      }
      activate(rest[0].id);
    },
    [replace],
  );

  const duplicateProfile = useCallback(
    (id: string, newName: string) => {
      const source = profilesOf(slotsRef.current).find((p) => p.id === id);
      if (!source) return;
      const now = Date.now();
      const copy: Profile = {
        ...source,
        modFilenames: [...source.modFilenames],
        id: generateProfileId(now),
        name: newName,
        createdAt: now,
        lastUsed: now,
      };
      replace([...slotsRef.current, { profile: copy }]);
    },
    [replace],
  );

  const renameProfile = useCallback(
    (id: string, name: string, description?: string) => {
      replace(
        mapProfiles(slotsRef.current, (p) =>
          p.id === id ? { ...p, name, description: description ?? p.description } : p,
        ),
      );
    },
    [replace],
  );

  const profiles = useMemo(() => profilesOf(slots), [slots]);
  const activeProfile = findActiveProfile(profiles, activeProfileId);

  return {
    profiles,
    activeProfileId,
    activeProfile,
    saveFailed,
    setActiveProfile,
    createProfile,
    deleteProfile,
    duplicateProfile,
    renameProfile,
  };
}

export default useProfiles;
