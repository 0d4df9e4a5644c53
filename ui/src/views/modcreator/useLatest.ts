import { useRef } from "react";

/** The value of the last render, for callbacks that must stay stable or run later (timers). */
export function useLatest<T>(value: T) {
  const ref = useRef(value);
  ref.current = value;
  return ref;
}
