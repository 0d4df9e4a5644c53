// The only module that touches the native bridge. Everything else goes through
// the typed wrappers in commands.ts and platform.ts.

export type BridgeArgs = Record<string, unknown>;

export interface NativeBridge {
  invoke(cmd: string, args: BridgeArgs): Promise<unknown>;
}

declare global {
  interface Window {
    __VELMORINTH__?: NativeBridge;
  }
}

export const BRIDGE_MISSING_TEXT = "Native bridge is not available";

/**
 * Calls a native command or shell-service operation. Resolves with its JSON
 * result, rejects with its error. The cast is the one place where an answer's
 * shape is trusted: the native records are fixed by the command table.
 */
export function invoke<T>(cmd: string, args: BridgeArgs = {}): Promise<T> {
  const bridge = typeof window === "undefined" ? undefined : window.__VELMORINTH__;
  if (!bridge) return Promise.reject(new Error(BRIDGE_MISSING_TEXT));
  try {
    return bridge.invoke(cmd, args) as Promise<T>;
  } catch (e) {
    return Promise.reject(e);
  }
}
