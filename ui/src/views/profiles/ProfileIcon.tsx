import { Box, Compass, Palette, Swords, Zap, type LucideIcon } from "lucide-react";

const icons: Record<string, LucideIcon> = {
  cube: Box,
  zap: Zap,
  compass: Compass,
  palette: Palette,
  swords: Swords,
};

/** A profile's icon key drawn as its outline icon; an unknown key draws the box. */
export default function ProfileIcon({ icon, size, color, className }: {
  icon: string;
  size: number;
  color?: string;
  className?: string;
}) {
  const Icon = Object.prototype.hasOwnProperty.call(icons, icon) ? icons[icon] : Box;
  return <Icon size={size} strokeWidth={2} color={color} className={className} aria-hidden data-icon={icon} />;
}
