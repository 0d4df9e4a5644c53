import { File } from "lucide-react";

/** The file icon, coloured by language (Java amber, anything else green). */
export default function FileIcon({ language, size = 13 }: { language: string; size?: number }) {
  return <File size={size} className="shrink-0" style={{ color: language === "java" ? "#e5c07b" : "#98c379" }} />;
}
