// Endless decorations (the stylesheet's `animate-glow-wave`, `animate-pulse-glow`) cost a repaint
// of the view on every frame, so they play only for a few cycles after a view appears, the window
// comes back or the pointer moves, and then rest at their resting frame. Loading placeholders
// (`skeleton`, `animate-pulse`) loop while the work runs, but only while the window is in use.
//
// The stylesheet reads two attributes of the root element:
//   data-motion="play"  decorations may play (removed once their cycles are over);
//   data-inactive       the window is unfocused or hidden: every loop rests.

/** Longest run of a decoration (two cycles of the 2 s wave, one of the 3 s glow): the decorations
    rest before the page has been left alone for five seconds. */
export const PLAY_MS = 4500;

/** Keyframes of the decorations; their runs are awaited before the decorations rest again. */
const DECORATIONS = new Set(["vm-glow-wave", "vm-pulse-glow"]);

export interface MotionGate {
  /** A view was shown: its decorations play their cycles from the start. */
  viewShown(): void;
  /** Removes the listeners and the attributes. */
  stop(): void;
}

function runningDecorations(doc: Document): Animation[] {
  if (typeof doc.getAnimations !== "function") return [];
  return doc
    .getAnimations()
    .filter(
      (a) => a.playState === "running" && "animationName" in a && DECORATIONS.has((a as CSSAnimation).animationName),
    );
}

export function startMotionGate(win: Window = window): MotionGate {
  const doc = win.document;
  const root = doc.documentElement;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let generation = 0;

  const inUse = () => doc.visibilityState === "visible" && doc.hasFocus();

  const rest = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    generation++;
    delete root.dataset.motion;
  };

  // Rests once the runs still under way (a decoration shown late in the play time) are over.
  const restWhenDone = (gen: number) => {
    timer = undefined;
    const left = runningDecorations(doc);
    if (left.length === 0) {
      rest();
      return;
    }
    Promise.all(left.map((a) => a.finished.catch(() => undefined))).then(() => {
      if (gen === generation && timer === undefined) rest();
    });
  };

  const play = (restart: boolean) => {
    if (!inUse()) return;
    if (timer !== undefined && !restart) return; // still playing: let the cycles run out
    if (timer !== undefined) clearTimeout(timer);
    const gen = ++generation;
    root.dataset.motion = "play";
    timer = setTimeout(() => restWhenDone(gen), PLAY_MS);
  };

  const sync = () => {
    if (inUse()) {
      if (root.dataset.inactive !== undefined) {
        delete root.dataset.inactive;
        play(false);
      }
    } else {
      root.dataset.inactive = "";
      rest();
    }
  };

  const onPointer = () => {
    if (timer === undefined && root.dataset.motion === undefined) play(false);
  };

  win.addEventListener("focus", sync);
  win.addEventListener("blur", sync);
  doc.addEventListener("visibilitychange", sync);
  doc.addEventListener("pointermove", onPointer, { passive: true });
  if (inUse()) play(false);
  else root.dataset.inactive = "";

  return {
    viewShown: () => play(true),
    stop: () => {
      win.removeEventListener("focus", sync);
      win.removeEventListener("blur", sync);
      doc.removeEventListener("visibilitychange", sync);
      doc.removeEventListener("pointermove", onPointer);
      rest();
      delete root.dataset.inactive;
    },
  };
}
