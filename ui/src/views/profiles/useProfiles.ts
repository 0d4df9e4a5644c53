import { useCallback, useRef, useState } from "react";
import {
  type Profile,
  findActiveProfile,
  generateProfileId,
  loadProfiles,
  readActiveProfileId,
  saveProfiles,
} from "../../lib/profiles";
import { STORAGE_KEYS, writeText } from "../../lib/storage";

export interface ProfileStore {
  profiles: Profile[];
  activeProfileId: string;
  /** The profile of the active id, else the first profile; none only once every profile was deleted. */
  activeProfile: Profile | undefined;
  setActiveProfile: (id: string) => void;
  createProfile: (
    name: string,
    description: string,
    modFilenames: string[],
    color: string,
    icon: string,
  ) => string;
  deleteProfile: (id: string) => void;
  duplicateProfile: (id: string, newName: string) => void;
  renameProfile: (id: string, name: string, description?: string) => void;
}

/**
 * The profile store of one component, loaded at its first render.
 *
 * Activating a profile stamps its `lastUsed` in storage only: the list in
 * memory keeps its order while the view is shown. The stamps are remembered
 * and applied to every later write of the list, so a create or delete after
 * an activation does not write the old times back.
 */
export function useProfiles(): ProfileStore {
  const [profiles, setProfiles] = useState<Profile[]>(loadProfiles);
  const [activeProfileId, setActiveId] = useState<string>(readActiveProfileId);
  const listRef = useRef(profiles);
  const activeRef = useRef(activeProfileId);
  const stamps = useRef(new Map<string, number>());

  const persist = useCallback((list: Profile[]) => {
    saveProfiles(
      list.map((p) => {
        const t = stamps.current.get(p.id);
        return t === undefined ? p : { ...p, lastUsed: t };
      }),
    );
  }, []);

  const replace = useCallback(
    (list: Profile[]) => {
      listRef.current = list;
      setProfiles(list);
      persist(list);
    },
    [persist],
  );

  const setActiveProfile = useCallback(
    (id: string) => {
      activeRef.current = id;
      setActiveId(id);
      writeText(STORAGE_KEYS.activeProfileId, id);
      stamps.current.set(id, Date.now());
      persist(listRef.current);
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
      replace([...listRef.current, profile]);
      return id;
    },
    [replace],
  );

  const deleteProfile = useCallback(
    (id: string) => {
      const rest = listRef.current.filter((p) => p.id !== id);
      replace(rest);
      stamps.current.delete(id);
      if (id === activeRef.current && rest.length > 0) {
        activeRef.current = rest[0].id;
        setActiveId(rest[0].id);
        writeText(STORAGE_KEYS.activeProfileId, rest[0].id);
      }
    },
    [replace],
  );

  const duplicateProfile = useCallback(
    (id: string, newName: string) => {
      const source = listRef.current.find((p) => p.id === id);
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
      replace([...listRef.current, copy]);
    },
    [replace],
  );

  const renameProfile = useCallback(
    (id: string, name: string, description?: string) => {
      replace(
        listRef.current.map((p) =>
          p.id === id ? { ...p, name, description: description ?? p.description } : p,
        ),
      );
    },
    [replace],
  );

  const activeProfile = findActiveProfile(profiles, activeProfileId);

  return {
    profiles,
    activeProfileId,
    activeProfile,
    setActiveProfile,
    createProfile,
    deleteProfile,
    duplicateProfile,
    renameProfile,
  };
}

export default useProfiles;
