export default function LoadingFallback() {
  return (
    <div className="flex h-64 items-center justify-center gap-3" role="status">
      <span className="h-2 w-2 animate-pulse rounded-full bg-lime" />
      <span className="font-mono text-sm text-text-muted">loading</span>
    </div>
  );
}
