// Kept in a module of its own: the lazily loaded views share it, and the main
// script must not import it or the bundler folds it into the main chunk.
import { useCallback, useRef, useState } from "react";
import { readJsonOr, writeJson } from "./storage";

export type SetStoredValue<T> = (next: T | ((current: T) => T)) => void;

/**
 * One value kept in local storage as JSON text. The key is read once, at the
 * first render; an absent, unparseable (or, with `isValid`, unacceptable)
 * value gives the default. Every set writes at once; a failing write is ignored.
 */
export function useLocalStorage<T>(
  key: string,
  defaultValue: T,
  isValid?: (v: unknown) => v is T,
): [T, SetStoredValue<T>] {
  const [value, setValue] = useState<T>(() => readJsonOr(key, defaultValue, isValid));
  const current = useRef(value);

  const set = useCallback<SetStoredValue<T>>(
    (next) => {
      const resolved =
        typeof next === "function" ? (next as (c: T) => T)(current.current) : next;
      current.current = resolved;
      writeJson(key, resolved);
      setValue(resolved);
    },
    [key],
  );

  return [value, set];
}

export default useLocalStorage;
