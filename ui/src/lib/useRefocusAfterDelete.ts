// Where the focus goes when the item that held it is deleted and its element leaves the page.
import { useEffect, useRef } from "react";

/**
 * Call `deleting(index)` before deleting item `index` of the items matching `itemSelector` inside
 * `container` (and `cancel()` when the deletion failed). Once `changeKey` changes, the focus moves
 * to the item now at that place (or the last one), else to `empty`, else to the container.
 */
export function useRefocusAfterDelete(itemSelector: string, changeKey: unknown) {
  const container = useRef<HTMLDivElement | null>(null);
  const empty = useRef<HTMLElement | null>(null);
  const pending = useRef<number | null>(null);

  useEffect(() => {
    const index = pending.current;
    if (index === null) return;
    pending.current = null;
    const items = container.current?.querySelectorAll<HTMLElement>(itemSelector) ?? [];
    const target = items.length > 0 ? items[Math.min(index, items.length - 1)] : (empty.current ?? container.current);
    target?.focus();
  }, [changeKey, itemSelector]);

  return {
    container,
    empty,
    deleting: (index: number) => {
      pending.current = index;
    },
    cancel: () => {
      pending.current = null;
    },
  };
}
