// What the toolbar hands on to its strip of file tabs, in a module of its own so that neither
// component imports the other's types.
import type { ProjectEntry } from "./modProject";

export interface OpenFilesProps {
  files: readonly ProjectEntry[];
  openFileId: string;
  onOpen: (id: string) => void;
  onDelete: (id: string) => void;
  onStartRename: (id: string) => void;
  onNewFile: () => void;
}
