import { STORAGE_KEYS } from "../../lib/storage";
import { DEFAULT_PERF_GAME_VERSION, isBoolean, isNumber, isText, jvmPresets } from "./settings";
import { useLocalStorage } from "../../lib/useLocalStorage";
import JvmCard from "./JvmCard";
import PerformanceCard from "./PerformanceCard";
import { AboutCard, AutoLaunchCard, DirectoryCard, FabricCard, UpdatesCard } from "./SystemCards";
import { usePerfMods } from "./usePerfMods";

export default function Settings() {
  const [gameVersion, setGameVersion] = useLocalStorage(STORAGE_KEYS.perfGameVersion, DEFAULT_PERF_GAME_VERSION, isText);
  const [selectedPreset, setSelectedPreset] = useLocalStorage(STORAGE_KEYS.selectedPreset, 0, isNumber);
  const [jvmArgs, setJvmArgs] = useLocalStorage(STORAGE_KEYS.jvmArgs, jvmPresets[0].args, isText);
  const [autoLaunch, setAutoLaunch] = useLocalStorage(STORAGE_KEYS.autoLaunch, false, isBoolean);
  const perf = usePerfMods();

  const choosePreset = (index: number) => {
    setSelectedPreset(index);
    setJvmArgs(jvmPresets[index].args);
  };

  return (
    <div className="animate-fade-in flex max-w-[42rem] flex-col gap-6">
      <div>
        <h1 className="text-[30px] font-bold tracking-[-0.03em] text-white">Settings</h1>
        <p className="text-sm text-text-secondary">App configuration and account info.</p>
      </div>
      <PerformanceCard
        mods={perf.mods}
        loading={perf.loading}
        installing={perf.installing}
        error={perf.error}
        gameVersion={gameVersion}
        onGameVersion={setGameVersion}
        onDismissError={perf.dismissError}
        onInstall={(slug) => void perf.installOne(slug, gameVersion)}
        onInstallAll={() => void perf.installAll(gameVersion)}
      />
      <JvmCard selectedPreset={selectedPreset} jvmArgs={jvmArgs} onPreset={choosePreset} onArgs={setJvmArgs} />
      <DirectoryCard mcDir={perf.mcDir} />
      <FabricCard />
      <AutoLaunchCard on={autoLaunch} onToggle={() => setAutoLaunch((on) => !on)} />
      <UpdatesCard />
      <AboutCard />
    </div>
  );
}
