// Shell-service operations the page uses: the file dialog, the desktop opener
// and the operations of the page's own title bar.
import { invoke } from "./bridge";

export interface FileDialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenFileDialogOptions {
  multiple: false;
  directory: false;
  filters: FileDialogFilter[];
}

/** The only dialog the page opens: one ".jar" file. */
export const JAR_DIALOG_OPTIONS: OpenFileDialogOptions = {
  multiple: false,
  directory: false,
  filters: [{ name: "JAR", extensions: ["jar"] }],
};

/** Resolves with the chosen file's full path, or null when the user cancels. */
export function openFileDialog(options: OpenFileDialogOptions = JAR_DIALOG_OPTIONS): Promise<string | null> {
  return invoke<string | null>("dialog.open", {
    multiple: options.multiple,
    directory: options.directory,
    filters: options.filters.map((f) => ({ name: f.name, extensions: [...f.extensions] })),
  });
}

/** Opens an address with the desktop's default handler. */
export const openExternal = (address: string) => invoke<null>("shell.open", { path: address });

export const minimizeWindow = () => invoke<null>("window.minimize");
export const toggleMaximizeWindow = () => invoke<null>("window.toggle_maximize");
export const closeWindow = () => invoke<null>("window.close");
export const startDraggingWindow = () => invoke<null>("window.start_dragging");
