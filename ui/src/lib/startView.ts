import { initialPage } from "./pages";
import { activeProfileDisplayName } from "./profiles";

/**
 * What the first render of the page depends on from web storage: the page shown at start and the
 * active profile's name. The markup rendered at build time (with nothing stored) is reused only
 * when this is the same at run time.
 */
export function startViewKey(): string {
  return `${initialPage()}|${activeProfileDisplayName()}`;
}
