import { useMemo, useRef, useState, type KeyboardEvent } from "react";
import { filterPaletteEntries, type PaletteEntry } from "./palette";

export function usePalette(entries: PaletteEntry[], onClose: () => void) {
  const [query, setQueryState] = useState("");
  const [selectedIndex, setSelectedIndex] = useState(0);
  const inputRef = useRef<HTMLInputElement>(null);
  const filtered = useMemo(() => filterPaletteEntries(entries, query), [entries, query]);

  const setQuery = (q: string) => {
    setQueryState(q);
    setSelectedIndex(0);
  };

  const run = (entry: PaletteEntry | undefined) => {
    if (!entry) return;
    entry.action();
    onClose();
  };

  const handleKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "ArrowDown") {
      e.preventDefault();
      setSelectedIndex((i) => Math.min(i + 1, Math.max(filtered.length - 1, 0)));
    } else if (e.key === "ArrowUp") {
      e.preventDefault();
      setSelectedIndex((i) => Math.max(i - 1, 0));
    } else if (e.key === "Enter") {
      e.preventDefault();
      run(filtered[selectedIndex]);
    }
  };

  return { query, setQuery, filtered, selectedIndex, setSelectedIndex, inputRef, handleKeyDown, run };
}
