import { useCallback, useMemo, useRef, useState } from "react";
import { type Profile, type ProfileSlot, loadProfileSlots, profilesOf, saveProfileSlots } from "../../lib/profiles";

export const mapProfiles = (slots: readonly ProfileSlot[], f: (p: Profile) => Profile | null): ProfileSlot[] =>
  slots.flatMap<ProfileSlot>((s) => {
    if (!("profile" in s)) return [s];
    const profile = f(s.profile);
    return profile ? [{ profile }] : [];
  });

/**
 * The stored list of profiles, loaded at the first render; elements of the stored list that the
 * page cannot read stay in their places through every write.
 *
 * Activating a profile stamps its `lastUsed` in storage only: the list in memory keeps its order
 * while the view is shown. The stamps are remembered and applied to every later write of the list,
 * so a create or delete after an activation does not write the old times back.
 */
export function useProfileList() {
  const [slots, setSlots] = useState<ProfileSlot[]>(loadProfileSlots);
  // The list last shown, for callbacks that must stay stable.
  const latest = useRef(slots);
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
  const store = useCallback(
    (next: ProfileSlot[]) => {
      if (!persist(next)) return false;
      latest.current = next;
      setSlots(next);
      return true;
    },
    [persist],
  );

  /** Stamps the time of use of a profile in storage; a failed write of it is not told. */
  const stampUse = useCallback(
    (id: string) => {
      stamps.current.set(id, Date.now());
      persist(latest.current);
    },
    [persist],
  );

  const forgetUse = useCallback((id: string) => {
    stamps.current.delete(id);
  }, []);

  const profiles = useMemo(() => profilesOf(slots), [slots]);
  return { profiles, slots: latest, store, stampUse, forgetUse };
}
