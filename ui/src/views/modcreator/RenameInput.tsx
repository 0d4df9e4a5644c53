import { useEffect, useRef, useState } from "react";

interface RenameInputProps {
  currentName: string;
  onConfirm: (name: string) => void;
  onCancel: () => void;
}

/** In-row name field: Enter or leaving it confirms, Escape cancels. */
export default function RenameInput({ currentName, onConfirm, onCancel }: RenameInputProps) {
  const [text, setText] = useState(currentName);
  const input = useRef<HTMLInputElement>(null);
  // Enter/Escape unmount the field; a blur that follows must not act a second time.
  const settled = useRef(false);

  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);

  const finish = (confirm: boolean, value: string) => {
    if (settled.current) return;
    settled.current = true;
    if (confirm) onConfirm(value);
    else onCancel();
  };

  return (
    <input
      ref={input}
      aria-label="Name"
      value={text}
      spellCheck={false}
      className="min-w-0 flex-1 rounded border border-border-focus bg-surface-base px-1 py-0 text-xs text-text-primary outline-none"
      onChange={(e) => setText(e.target.value)}
      onKeyDown={(e) => {
        if (e.key === "Enter") {
          e.preventDefault();
          finish(true, e.currentTarget.value);
        } else if (e.key === "Escape") {
          e.preventDefault();
          finish(false, "");
        }
      }}
      onBlur={(e) => finish(true, e.currentTarget.value)}
      onClick={(e) => e.stopPropagation()}
      onMouseDown={(e) => e.stopPropagation()}
    />
  );
}
