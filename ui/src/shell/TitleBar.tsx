import type { MouseEvent } from "react";
import { Minus, Square, X } from "lucide-react";
import {
  closeWindow,
  minimizeWindow,
  startDraggingWindow,
  toggleMaximizeWindow,
} from "../lib/platform";
import { pressOnce } from "../lib/pressGuard";

/** Element tags on which a press does its own job instead of moving the window. */
export const noDragTags = ["BUTTON", "INPUT", "TEXTAREA", "SELECT", "A", "SVG", "PATH", "LABEL"];

/** Whether a press that starts at `target` (inside `bar`) should move the window. */
export function pressMovesWindow(target: Element | null, bar: Element): boolean {
  for (let el: Element | null = target; el; el = el.parentElement) {
    if (noDragTags.includes(el.tagName.toUpperCase())) return false;
    if (el === bar) break;
  }
  return true;
}

const ignore = () => undefined;

const buttonBase =
  "focus-inset flex h-full w-10 items-center justify-center text-text-muted transition-colors";

export default function TitleBar() {
  const onMouseDown = (e: MouseEvent<HTMLDivElement>) => {
    if (e.button !== 0) return;
    if (!pressMovesWindow(e.target as Element, e.currentTarget)) return;
    e.preventDefault();
    if (e.detail === 2) toggleMaximizeWindow().catch(ignore);
    else startDraggingWindow().catch(ignore);
  };

  return (
    <div
      data-testid="title-bar"
      onMouseDown={onMouseDown}
      className="flex h-9 w-full shrink-0 select-none items-stretch border-b border-border bg-surface-sidebar"
    >
      <div className="flex-1" />
      <button
        type="button"
        aria-label="Minimize"
        onClick={() => minimizeWindow().catch(ignore)}
        className={`${buttonBase} hover:bg-white/5 hover:text-text-primary`}
      >
        <Minus size={14} />
      </button>
      <button
        type="button"
        aria-label="Maximize"
        // The window's new size puts something else under the pointer for the next click.
        onClick={(e) => pressOnce(e, () => toggleMaximizeWindow().catch(ignore))}
        className={`${buttonBase} hover:bg-white/5 hover:text-text-primary`}
      >
        <Square size={11} />
      </button>
      <button
        type="button"
        aria-label="Close"
        onClick={() => closeWindow().catch(ignore)}
        className={`${buttonBase} hover:bg-red-500/80 hover:text-white`}
      >
        <X size={14} />
      </button>
    </div>
  );
}
