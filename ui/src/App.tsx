import { Suspense, lazy, useCallback, useEffect, useRef, useState } from "react";
import { detectFabricDir, detectMinecraftDir, listInstalledMods } from "./lib/commands";
import { initialPage, toPageId, type PageId } from "./lib/pages";
import { activeProfileDisplayName } from "./lib/profiles";
import { STORAGE_KEYS, writeText } from "./lib/storage";
import { startMotionGate, type MotionGate } from "./shell/motion";
import type { ModInfo } from "./lib/types";
import { modalOpen } from "./lib/useModal";
import BottomBar from "./shell/BottomBar";
import CommandPalette from "./shell/CommandPalette";
import FabricBanner from "./shell/FabricBanner";
import LoadingFallback from "./shell/LoadingFallback";
import OnboardingOverlay, { useOnboarding } from "./shell/OnboardingOverlay";
import Sidebar from "./shell/Sidebar";
import TitleBar from "./shell/TitleBar";
import Dashboard from "./views/dashboard/Dashboard";
import MyMods from "./views/mymods/MyMods";

const Profiles = lazy(() => import("./views/profiles/Profiles"));
const BrowseMods = lazy(() => import("./views/browse/BrowseMods"));
const PublishMod = lazy(() => import("./views/publish/PublishMod"));
const Settings = lazy(() => import("./views/settings/Settings"));
const ModCreator = lazy(() => import("./views/modcreator/ModCreator"));

/** Shell start-up: three independent calls; a failure keeps the default and is logged. */
function useStartupState() {
  const [mcDir, setMcDir] = useState("");
  const [fabricInstalled, setFabricInstalled] = useState(false);
  const [mods, setMods] = useState<ModInfo[]>([]);

  useEffect(() => {
    detectMinecraftDir().then(setMcDir, (e: unknown) => console.error("detectMinecraftDir failed:", e));
    detectFabricDir().then(setFabricInstalled, (e: unknown) => console.error("detectFabricDir failed:", e));
    listInstalledMods().then(setMods, (e: unknown) => console.error("listInstalledMods failed:", e));
  }, []);

  return { mcDir, fabricInstalled, mods };
}

export default function App() {
  const [page, setPage] = useState<PageId>(initialPage);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const { mcDir, fabricInstalled, mods } = useStartupState();
  const { showOnboarding, complete } = useOnboarding();

  const navigate = useCallback((target: string) => setPage(toPageId(target)), []);
  // Every page opens at its top, also one whose module is already loaded.
  const mainRef = useRef<HTMLElement>(null);
  useEffect(() => {
    if (mainRef.current) mainRef.current.scrollTop = 0;
  }, [page]);
  const closePalette = useCallback(() => setPaletteOpen(false), []);

  // After a jump from the palette or the end of the first-run overlay the focus goes to the view,
  // where its ring shows, instead of falling back to the document.
  const [viewFocus, setViewFocus] = useState(0);
  useEffect(() => {
    if (viewFocus > 0) mainRef.current?.focus();
  }, [viewFocus]);
  const jump = useCallback(
    (target: string) => {
      navigate(target);
      setViewFocus((n) => n + 1);
    },
    [navigate],
  );
  const finishOnboarding = () => {
    complete();
    setViewFocus((n) => n + 1);
  };

  useEffect(() => {
    writeText(STORAGE_KEYS.currentPage, page);
  }, [page]);

  const motion = useRef<MotionGate | null>(null);
  useEffect(() => {
    motion.current = startMotionGate();
    return () => motion.current?.stop();
  }, []);
  useEffect(() => {
    motion.current?.viewShown();
  }, [page]);

  const paletteShown = useRef(paletteOpen);
  paletteShown.current = paletteOpen;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      // A dialog keeps the rest of the page inert; the palette, modal itself, still closes.
      if (e.key === "k" && (e.ctrlKey || e.metaKey) && (paletteShown.current || !modalOpen())) {
        e.preventDefault();
        setPaletteOpen(!paletteShown.current);
      }
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  const activeProfileName = activeProfileDisplayName();

  return (
    <div className="flex h-screen w-screen flex-col overflow-hidden bg-surface-base">
      <TitleBar />
      <div className="flex min-h-0 flex-1">
        <Sidebar currentPage={page} onNavigate={navigate} />
        <div className="flex min-w-0 flex-1 flex-col bg-surface-main">
          {!fabricInstalled && mcDir !== "" && <FabricBanner onNavigate={navigate} />}
          <main ref={mainRef} tabIndex={-1} className="focus-inset min-h-0 flex-1 overflow-y-auto p-8 lg:p-10">
            <Suspense fallback={<LoadingFallback />}>
              {page === "dashboard" && (
                <Dashboard
                  mcDir={mcDir}
                  fabricInstalled={fabricInstalled}
                  mods={mods}
                  activeProfileName={activeProfileName}
                  onNavigate={navigate}
                />
              )}
              {page === "my-mods" && <MyMods />}
              {page === "profiles" && <Profiles mods={mods} />}
              {page === "browse" && <BrowseMods />}
              {page === "publish" && <PublishMod />}
              {page === "mod-creator" && <ModCreator />}
              {page === "settings" && <Settings />}
            </Suspense>
          </main>
          <BottomBar fabricOk={fabricInstalled} modsCount={mods.length} />
        </div>
      </div>
      {paletteOpen && <CommandPalette onNavigate={jump} onClose={closePalette} />}
      {showOnboarding && <OnboardingOverlay onComplete={finishOnboarding} />}
    </div>
  );
}
