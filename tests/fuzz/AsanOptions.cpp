// The address sanitizer's defaults for every fuzz target: its quarantine of
// freed blocks is switched off, and a block remembers only the two frames
// that allocated it.
//
// With the quarantine on, the targets' memory kept growing although no
// input leaves anything behind: the host-mode target reached 870 MB after
// two and a half minutes (with the default 256 MB quarantine; still
// climbing with 1 MB), the INI, JSON and identification targets 0.6-1.2 GB
// in two minutes, and the rate fell to a third.  With it off their memory
// stays flat (about 50-60 MB), and leak detection at the end of each input
// still reports nothing, so the growth was the quarantine, not a leak.
//
// Recording the full allocation stack (30 frames) of every block cost the
// allocation-heavy targets a sixth of their rate (host-mode receive and ALE
// setup 15-16 % slower); what a report needs most, the stack of the faulty
// access, is complete either way.
//
// Out-of-bounds access, leaks and undefined behaviour are still caught; to
// see where a block came from (a leak report shows nothing else), run the
// input again with ASAN_OPTIONS=malloc_context_size=30, and for a run
// aimed at use after free, ASAN_OPTIONS=quarantine_size_mb=N overrides the
// quarantine.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0:malloc_context_size=2";
}
