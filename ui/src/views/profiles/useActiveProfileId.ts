import { useCallback, useRef, useState } from "react";
import { readActiveProfileId } from "../../lib/profiles";
import { STORAGE_KEYS, writeText } from "../../lib/storage";

/** The active profile's id, read from storage at the first render and changed only once stored. */
export function useActiveProfileId() {
  const [activeProfileId, setActiveId] = useState<string>(readActiveProfileId);
  // The id last chosen, for callbacks that must stay stable.
  const latest = useRef(activeProfileId);

  /** Stores the id and then shows it; gives whether it was stored. */
  const choose = useCallback((id: string) => {
    if (!writeText(STORAGE_KEYS.activeProfileId, id)) return false;
    latest.current = id;
    setActiveId(id);
    return true;
  }, []);

  return { activeProfileId, latest, choose };
}
