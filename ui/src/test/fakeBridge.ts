// A stand-in for the native bridge in tests: records every call and answers
// from a table. An answer may be a value, an Error (the call rejects with its
// message as a plain string, as the real bridge does), a function of the
// arguments, or a promise the test settles itself.
import type { BridgeArgs, NativeBridge } from "../lib/bridge";

export type FakeAnswer = unknown | Error | ((args: BridgeArgs) => unknown);

export interface FakeCall {
  cmd: string;
  args: BridgeArgs;
}

export interface FakeBridge {
  calls: FakeCall[];
  /** Sets or replaces the answer of one command. */
  answer(cmd: string, value: FakeAnswer): void;
  /** Calls of one command, in order. */
  callsOf(cmd: string): BridgeArgs[];
  /** Removes the fake from `window`. */
  uninstall(): void;
}

export const UNANSWERED = (cmd: string) => `fake bridge: no answer for ${cmd}`;

export function installFakeBridge(table: Record<string, FakeAnswer> = {}): FakeBridge {
  const answers = new Map<string, FakeAnswer>(Object.entries(table));
  const calls: FakeCall[] = [];

  const bridge: NativeBridge = {
    invoke(cmd, args) {
      calls.push({ cmd, args: structuredClone(args) });
      if (!answers.has(cmd)) return Promise.reject(UNANSWERED(cmd));
      let value = answers.get(cmd);
      try {
        if (typeof value === "function") value = (value as (a: BridgeArgs) => unknown)(args);
      } catch (e) {
        return Promise.reject(e instanceof Error ? e.message : String(e));
      }
      if (value instanceof Error) return Promise.reject(value.message);
      return Promise.resolve(value);
    },
  };
  window.__VELMORINTH__ = bridge;

  return {
    calls,
    answer: (cmd, value) => void answers.set(cmd, value),
    callsOf: (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.args),
    uninstall: () => {
      if (window.__VELMORINTH__ === bridge) delete window.__VELMORINTH__;
    },
  };
}

/** A promise with its settle functions, for answers a test releases later. */
export function deferred<T = unknown>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
