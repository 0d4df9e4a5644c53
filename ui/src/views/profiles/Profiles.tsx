import { Plus } from "lucide-react";
import { NOT_SAVED_TEXT, duplicateName, profileCardOrder } from "./profileCards";
import type { ModInfo } from "../../lib/types";
import { useCreateDialog } from "./useCreateDialog";
import { useProfiles } from "./useProfiles";
import { usePressGuard } from "../../lib/pressGuard";
import { useRefocusAfterDelete } from "../../lib/useRefocusAfterDelete";
import CreateProfileDialog from "./CreateProfileDialog";
import ProfileCard from "./ProfileCard";

const PROFILE_SWITCH = "[data-profile-switch]";

export interface ProfilesProps {
  mods: ModInfo[];
}

export default function Profiles({ mods }: ProfilesProps) {
  const store = useProfiles();
  const dialog = useCreateDialog(store.createProfile);
  const guard = usePressGuard();
  const cards = profileCardOrder(store.profiles);
  // A deleted card hands the focus to the card that takes its place.
  const { container, deleting } = useRefocusAfterDelete(PROFILE_SWITCH, cards.length);

  return (
    <div className="animate-fade-in flex flex-col gap-8">
      <div className="flex items-start justify-between gap-4">
        <div>
          <h1 className="text-[30px] font-bold tracking-[-0.03em] text-white">Profiles</h1>
          <p className="text-sm text-text-secondary">Switch between mod configurations instantly.</p>
          {store.saveFailed && !dialog.open && (
            <p role="alert" className="mt-1 text-sm font-medium text-red-400">
              {NOT_SAVED_TEXT}
            </p>
          )}
        </div>
        <button
          type="button"
          onClick={(e) => guard.press(e, dialog.show)}
          className="flex items-center gap-2 rounded-xl bg-lime px-4 py-2.5 text-sm font-bold text-black hover:bg-lime-hover"
        >
          <Plus size={16} aria-hidden /> New profile
        </button>
      </div>

      <div ref={container} className="grid grid-cols-2 gap-5 lg:grid-cols-3 xl:grid-cols-4">
        {cards.map((profile, i) => (
          <ProfileCard
            key={profile.id}
            profile={profile}
            isActive={profile.id === store.activeProfileId}
            isDefault={profile.id === "default"}
            onActivate={() => store.setActiveProfile(profile.id)}
            onDuplicate={() => store.duplicateProfile(profile.id, duplicateName(profile.name))}
            onDelete={() => {
              deleting(i);
              store.deleteProfile(profile.id);
            }}
          />
        ))}
      </div>

      {dialog.open && (
        <CreateProfileDialog
          draft={dialog.draft}
          filenames={mods.map((m) => m.filename)}
          onChange={dialog.setDraft}
          onCreate={dialog.create}
          onClose={dialog.close}
        />
      )}
    </div>
  );
}
