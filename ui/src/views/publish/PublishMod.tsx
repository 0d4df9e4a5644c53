import { useRef, useState } from "react";
import { publishMod } from "../../lib/commands";
import { openFileDialog, JAR_DIALOG_OPTIONS } from "../../lib/platform";
import {
  FILE_PICKER_FAILED_TEXT,
  PUBLISH_FAILED_TEXT,
  SUBMITTED_TEXT,
  emptyPublishForm,
  isFormComplete,
  publishArgs,
  type PublishForm,
} from "./publish";
import PublishFormCard from "./PublishFormCard";

export default function PublishMod() {
  const [form, setForm] = useState<PublishForm>(emptyPublishForm);
  const [submitting, setSubmitting] = useState(false);
  const [submitted, setSubmitted] = useState(false);
  const [error, setError] = useState("");
  const busy = useRef(false);

  const pickModFile = async () => {
    try {
      const path = await openFileDialog(JAR_DIALOG_OPTIONS);
      if (typeof path === "string" && path !== "") {
        setForm((f) => ({ ...f, filePath: path }));
        setError("");
      }
    } catch {
      setError(FILE_PICKER_FAILED_TEXT);
    }
  };

  const submitForReview = async () => {
    if (!isFormComplete(form) || busy.current) return;
    busy.current = true;
    setSubmitting(true);
    setError("");
    try {
      await publishMod(publishArgs(form));
      setSubmitted(true);
    } catch {
      setError(PUBLISH_FAILED_TEXT);
    } finally {
      busy.current = false;
      setSubmitting(false);
    }
  };

  return (
    <div className="animate-fade-in flex max-w-[36rem] flex-col gap-6">
      <div>
        <h1 className="text-[30px] font-bold tracking-[-0.03em] text-white">Publish a mod</h1>
        <p className="text-sm text-text-secondary">Share your creation with the community.</p>
      </div>
      {submitted ? (
        <div role="status" className="glass animate-scale-in rounded-2xl border border-lime/20 p-8 text-center text-lime">
          {SUBMITTED_TEXT}
        </div>
      ) : (
        <PublishFormCard
          form={form}
          error={error}
          submitting={submitting}
          onChange={(patch) => setForm((f) => ({ ...f, ...patch }))}
          onPickFile={() => void pickModFile()}
          onSubmit={() => void submitForReview()}
        />
      )}
    </div>
  );
}
