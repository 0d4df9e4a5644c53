import { CircleAlert, CircleCheck, TriangleAlert } from "lucide-react";

interface SeverityCountsProps {
  errors: number;
  warnings: number;
  /** Shown when there is neither an error nor a warning. */
  cleanText: string;
}

/** The error and warning counts with their icons, or the clean mark. */
export default function SeverityCounts({ errors, warnings, cleanText }: SeverityCountsProps) {
  return (
    <>
      {errors > 0 && (
        <span className="flex items-center gap-1 text-red-400">
          <CircleAlert size={12} />
          {errors}
        </span>
      )}
      {warnings > 0 && (
        <span className="flex items-center gap-1 text-yellow-400">
          <TriangleAlert size={12} />
          {warnings}
        </span>
      )}
      {errors === 0 && warnings === 0 && (
        <span className="flex items-center text-lime">
          <CircleCheck size={12} /> {cleanText}
        </span>
      )}
    </>
  );
}
