// Pure rules of the Publish view.
import type { PublishModArgs } from "../../lib/types";

export const modTypes = [
  { value: "jar", label: "JAR Mod" },
  { value: "config", label: "Config Pack" },
] as const;
export type ModType = (typeof modTypes)[number]["value"];

export interface PublishForm {
  name: string;
  description: string;
  modType: ModType;
  author: string;
  filePath: string;
}

export const emptyPublishForm: PublishForm = {
  name: "",
  description: "",
  modType: "jar",
  author: "",
  filePath: "",
};

/** Complete when every text is non-empty; blanks count as filled. */
export function isFormComplete(form: PublishForm): boolean {
  return form.name !== "" && form.description !== "" && form.author !== "" && form.filePath !== "";
}

/** The values sent to `publish_mod`, exactly as typed. */
export function publishArgs(form: PublishForm): PublishModArgs {
  return {
    filePath: form.filePath,
    name: form.name,
    description: form.description,
    modType: form.modType,
    author: form.author,
  };
}

export const FILE_PICKER_FAILED_TEXT = "File picker failed. Try again.";
export const PUBLISH_FAILED_TEXT = "Publishing failed. Check your connection and try again.";
export const SUBMITTED_TEXT = "Your mod has been submitted for review!";
