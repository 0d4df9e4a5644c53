// Keyboard movement inside a composite widget (tab strip, file tree): one Tab stop for the
// whole widget and arrow keys between its items.
import { useState } from "react";

/** The id of the item that carries tabIndex 0: the last one focused while it still exists, else the fallback. */
export function useRovingItem(ids: readonly string[], fallback: string | undefined) {
  const [focused, setFocused] = useState<string | null>(null);
  const current =
    focused !== null && ids.includes(focused) ? focused : fallback !== undefined && ids.includes(fallback) ? fallback : ids[0];
  return { current, onItemFocus: setFocused };
}

/** Focuses item `index` of the items matching `itemSelector` in `container` (clamped to the list). */
export function focusItem(container: HTMLElement | null, itemSelector: string, index: number) {
  const items = container?.querySelectorAll<HTMLElement>(itemSelector) ?? [];
  if (items.length > 0) items[Math.max(0, Math.min(index, items.length - 1))].focus();
}
