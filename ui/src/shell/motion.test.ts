import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PLAY_MS, startMotionGate, type MotionGate } from "./motion";

const root = document.documentElement;
const state = () => ({ motion: root.dataset.motion ?? null, inactive: root.dataset.inactive !== undefined });

let focused = true;
let visibility: DocumentVisibilityState = "visible";
let gate: MotionGate;

function setWindow(next: { focused?: boolean; visibility?: DocumentVisibilityState }, event: string) {
  focused = next.focused ?? focused;
  visibility = next.visibility ?? visibility;
  if (event === "visibilitychange") document.dispatchEvent(new Event(event));
  else window.dispatchEvent(new Event(event));
}

beforeEach(() => {
  vi.useFakeTimers();
  focused = true;
  visibility = "visible";
  vi.spyOn(document, "hasFocus").mockImplementation(() => focused);
  vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
});

afterEach(() => {
  gate.stop();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("motion gate", () => {
  it("plays a few cycles at start, then rests until the pointer moves", () => {
    gate = startMotionGate();
    expect(state()).toEqual({ motion: "play", inactive: false });
    vi.advanceTimersByTime(PLAY_MS);
    expect(state()).toEqual({ motion: null, inactive: false });

    document.dispatchEvent(new Event("pointermove"));
    expect(state().motion).toBe("play");
    // More movement while playing does not prolong the play.
    vi.advanceTimersByTime(PLAY_MS - 100);
    document.dispatchEvent(new Event("pointermove"));
    vi.advanceTimersByTime(100);
    expect(state().motion).toBeNull();
  });

  it("starts the play time again when a view is shown", () => {
    gate = startMotionGate();
    vi.advanceTimersByTime(PLAY_MS - 100);
    gate.viewShown();
    vi.advanceTimersByTime(PLAY_MS - 100);
    expect(state().motion).toBe("play");
    vi.advanceTimersByTime(100);
    expect(state().motion).toBeNull();
  });

  it("lets a decoration that is still running at the end of the play time finish first", async () => {
    let finish = () => {};
    const late = { playState: "running", animationName: "vm-glow-wave", finished: new Promise<void>((r) => (finish = r)) };
    const doc = document as unknown as { getAnimations?: () => unknown[] };
    doc.getAnimations = () => [late];
    try {
      gate = startMotionGate();
      vi.advanceTimersByTime(PLAY_MS);
      expect(state().motion).toBe("play");
      finish();
      await vi.waitFor(() => expect(state().motion).toBeNull());
    } finally {
      delete doc.getAnimations;
    }
  });

  it.each([
    ["unfocused", { focused: false }, "blur", { focused: true }, "focus"],
    ["hidden", { visibility: "hidden" as const }, "visibilitychange", { visibility: "visible" as const }, "visibilitychange"],
  ])("rests at once while the window is %s and plays again when it is back", (_, away, awayEvent, back, backEvent) => {
    gate = startMotionGate();
    setWindow(away, awayEvent);
    expect(state()).toEqual({ motion: null, inactive: true });
    // Neither the pointer nor a new view starts anything meanwhile.
    document.dispatchEvent(new Event("pointermove"));
    gate.viewShown();
    expect(state()).toEqual({ motion: null, inactive: true });

    setWindow(back, backEvent);
    expect(state()).toEqual({ motion: "play", inactive: false });
  });

  it("starts at rest when the window is not in use yet", () => {
    focused = false;
    gate = startMotionGate();
    expect(state()).toEqual({ motion: null, inactive: true });
  });
});
