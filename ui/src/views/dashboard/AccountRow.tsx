import { useEffect, useRef, useState } from "react";
import { ArrowRight, Check, LoaderCircle, LogIn, User } from "lucide-react";
import { getMcProfile, logoutMcProfile, microsoftLogin } from "../../lib/commands";
import { errorText } from "../../lib/errorText";
import type { MinecraftProfile } from "../../lib/types";

function KeyCap({ children }: { children: string }) {
  return <kbd className="rounded bg-surface-elevated px-1.5 py-0.5 font-mono text-[10px] text-text-secondary">{children}</kbd>;
}

export default function AccountRow() {
  const [profile, setProfile] = useState<MinecraftProfile | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");

  // Once a sign-in starts, its own answer decides: a late start-up answer must not undo it.
  const signInStarted = useRef(false);

  useEffect(() => {
    let live = true;
    getMcProfile().then(
      (p) => live && !signInStarted.current && setProfile(p ?? null),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);

  const signIn = async () => {
    signInStarted.current = true;
    setBusy(true);
    setError("");
    try {
      setProfile(await microsoftLogin());
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };

  const relogin = async () => {
    signInStarted.current = true;
    await logoutMcProfile().catch(() => undefined);
    setProfile(null);
    setError("");
    await signIn();
  };

  return (
    <div className="flex flex-wrap items-center gap-4">
      {profile ? (
        <>
          <div className="flex items-center gap-3 rounded-xl border border-lime/20 bg-lime-dim px-3 py-2">
            <div className="flex h-8 w-8 items-center justify-center rounded-lg bg-lime">
              <User size={16} className="text-black" aria-hidden />
            </div>
            <div>
              <div className="flex items-center gap-1 text-sm font-bold text-white">
                {profile.username}
                <Check size={12} className="text-lime" aria-hidden />
              </div>
              <div className="text-[10px] text-text-muted">Microsoft account linked</div>
            </div>
          </div>
          <button
            type="button"
            title="Re-login with Microsoft"
            onClick={relogin}
            disabled={busy}
            className="flex items-center gap-2 rounded-xl bg-surface-elevated px-3 py-2 text-sm text-text-secondary hover:bg-surface-hover hover:text-white disabled:opacity-50"
          >
            Re-login
            {busy ? <LoaderCircle size={14} className="animate-spin" aria-hidden /> : <ArrowRight size={14} aria-hidden />}
          </button>
        </>
      ) : (
        <>
          <button
            type="button"
            onClick={signIn}
            disabled={busy}
            className="flex items-center gap-2 rounded-xl bg-[#0078D4] px-4 py-2.5 text-sm font-semibold text-white transition hover:bg-[#106EBE] active:scale-[0.97] disabled:opacity-50"
          >
            {busy ? (
              <>
                <LoaderCircle size={16} className="animate-spin" aria-hidden /> Signing in...
              </>
            ) : (
              <>
                <LogIn size={16} aria-hidden /> Sign in with Microsoft
              </>
            )}
          </button>
          {error && (
            <span role="alert" className="text-sm text-red-400">
              {error}
            </span>
          )}
        </>
      )}
      <span className="text-sm text-text-muted">
        Pro tip: Press <KeyCap>Ctrl</KeyCap> <KeyCap>K</KeyCap> for universal search
      </span>
    </div>
  );
}
