import { useEffect, useRef, useState } from "react";
import { Box, Check, ChevronRight, Globe, Layers, Sparkles, Zap, type LucideIcon } from "lucide-react";
import { STORAGE_KEYS, readText, writeText } from "../lib/storage";
import { laterClick, pressOnce } from "../lib/pressGuard";
import { useModal } from "../lib/useModal";

export interface OnboardingStep {
  title: string;
  description: string;
  icon: LucideIcon;
}

export const onboardingSteps: OnboardingStep[] = [
  {
    title: "Welcome to Velmorinth",
    description: "The ultimate Minecraft mod manager. Built for speed, made for creators.",
    icon: Sparkles,
  },
  {
    title: "Browse & Discover",
    description:
      "Explore thousands of mods from Modrinth and the community marketplace. Find exactly what you need.",
    icon: Globe,
  },
  {
    title: "Profiles",
    description:
      "Switch between different mod configurations instantly. Survival, PvP, Creative - one click away.",
    icon: Layers,
  },
  {
    title: "Performance",
    description: "Auto-install performance mods with one click. Optimized JVM arguments and smart recommendations.",
    icon: Zap,
  },
  {
    title: "You're ready",
    description: "Start exploring the marketplace and building your perfect mod setup.",
    icon: Box,
  },
];

/** Shows the first-run overlay until its last step is confirmed once. */
export function useOnboarding() {
  const [showOnboarding, setShow] = useState(false);
  useEffect(() => {
    if (!readText(STORAGE_KEYS.onboardingComplete)) setShow(true);
  }, []);
  const complete = () => {
    writeText(STORAGE_KEYS.onboardingComplete, "true");
    setShow(false);
  };
  return { showOnboarding, complete };
}

export default function OnboardingOverlay({ onComplete }: { onComplete: () => void }) {
  const [step, setStep] = useState(0);
  const last = step === onboardingSteps.length - 1;
  const { title, description, icon: Icon } = onboardingSteps[step];
  // Modal without Escape: the steps are the only way out.
  const panel = useRef<HTMLDivElement>(null);
  useModal(panel);

  return (
    <div className="animate-fade-in fixed inset-0 z-[100] flex justify-center overflow-y-auto bg-black/80 p-4 backdrop-blur-md">
      {/* my-auto centres the card and still lets a window shorter than the card scroll to its top. */}
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-label="Welcome"
        tabIndex={-1}
        className="glass animate-scale-in my-auto w-full max-w-[512px] rounded-3xl border border-border p-8 text-center md:p-10"
      >
        <div className="animate-pulse-glow mx-auto mb-6 flex h-24 w-24 items-center justify-center rounded-3xl bg-lime-dim">
          <Icon size={48} strokeWidth={1.5} className="text-lime" aria-hidden />
        </div>
        <h2 className="text-2xl font-extrabold tracking-tight text-white md:text-[30px]">{title}</h2>
        <p className="mx-auto mt-3 max-w-sm text-sm text-text-secondary md:text-base">{description}</p>
        <div className="mt-8 flex justify-center gap-2" aria-hidden>
          {onboardingSteps.map((s, i) => (
            <span
              key={s.title}
              data-step-mark={i < step ? "done" : i === step ? "current" : "todo"}
              className={`h-1.5 rounded-full transition-all duration-300 ${
                i === step ? "w-8 bg-lime" : i < step ? "w-4 bg-lime/40" : "w-4 bg-white/10"
              }`}
            />
          ))}
        </div>
        <button
          type="button"
          // Next stays Next: only a double click's later clicks are its own. Get started uncovers the
          // Dashboard, so its spot is held; a later click of a double click on Next never reaches it.
          onClick={(e) => (last ? pressOnce(e, onComplete) : laterClick(e) || setStep((s) => s + 1))}
          className="mx-auto mt-8 flex items-center gap-2 rounded-full bg-lime px-6 py-2.5 text-sm font-bold text-black hover:bg-lime-hover"
        >
          {last ? (
            <>
              <Check size={16} aria-hidden /> Get started
            </>
          ) : (
            <>
              Next <ChevronRight size={16} aria-hidden />
            </>
          )}
        </button>
      </div>
    </div>
  );
}
