import { useEffect, useState } from "react";

export interface CountUpProps {
  value: number;
  duration?: number;
  suffix?: string;
  className?: string;
}

/** A number that counts from 0 up to `value`, restarting whenever the value changes. */
export default function CountUp({ value, duration = 600, suffix, className }: CountUpProps) {
  const [shown, setShown] = useState(0);

  useEffect(() => {
    const start = performance.now();
    let frame = 0;
    const tick = (now: number) => {
      const progress = Math.max(0, Math.min((now - start) / duration, 1));
      const n = Math.floor(progress * value);
      setShown((prev) => (prev === n ? prev : n));
      if (progress < 1) frame = requestAnimationFrame(tick);
    };
    frame = requestAnimationFrame(tick);
    return () => cancelAnimationFrame(frame);
  }, [value, duration]);

  return (
    <span className={className} data-value={value}>
      {shown}
      {suffix}
    </span>
  );
}
