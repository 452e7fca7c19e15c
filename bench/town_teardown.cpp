// A town of N placed things (the town_frame town: one-cell decorations, 50 walkers, the thing
// updater) torn down and its first frame drawn, at 1,000, 5,000 and 20,000 things:
//   TownQuit: the whole world destroyed (what quitting does) against a world of as many bare
//     engine objects (one empty component each) destroyed the same way; x_anchor = ours ÷ that.
//   TownVisit: the map's clear before a visited town is entered (things pooled, registry and depth
//     order reset) and the frame after it, against as many bare objects destroyed in one frame.
//   TownQuitCold, TownVisitCold: the same, each side started with the cache emptied (a 64 MB read
//     before the timed teardown), so no size is torn down from the cache.
//   TownFirstFrame: the first frame after the things were put (every component's start, the
//     camera's first full visibility pass) against the town's steady frame plus as many bare
//     bounds-against-view tests as there are renderers.
// TownFirstFrame also reports heap_per_thing_kb: the heap in use (malloc's count less the engine
// pool's idle blocks) after the town's second frame less before it was built, over the things.
// Each case is the median of fresh towns (30 at 1,000 things, 6 at 5,000, 3 at 20,000; both
// sides the same); per_thing_us is the figure over the things, so the three sizes show whether
// the cost grows linearly.
//
// Figures (RelWithDebInfo, 15-core machine shared with other builds, load 11-18, one run before,
// three after; the town's build itself went from 5.7 s to 1.1-1.2 s at 20,000 things):
//   before (each put scanned its kind's list for a waiting entry, each disabled renderer was
//     erased from the live list): quit 4.5 / 27 / 516 ms (4.5 / 5.4 / 25.8 us a thing),
//     visit 2.3 / 36 / 407 ms, first frame 12 / 66 / 279 ms.
//   after (waiting entries found through an index, renderers null their live slot): quit
//     2.0-3.4 / 25-28 / 122-133 ms (x_anchor 10-11 / 24-25 / 26-27), visit 1.2-1.4 / 7.9-9.6 /
//     53-56 ms (x_anchor 4.7-5.4 / 7.8-8.5 / 11-13), first frame 6.2 / 34-53 / 149-155 ms
//     (6.2-7.8 us a thing at every size); heap 5.3-5.5 KB a thing. What is left of the quit's
//     growth a thing is freeing (the objects' components and children, malloc's consolidation):
//     the profile shows no list walk left.
//   then (the default click shapes and state entries read from shared lists, the update lists
//     trimmed in the pass that finds a component without hooks, the listener list's index one
//     entry a listener and compacted in place; three runs at load 29-40 beside builds): heap
//     3.68 / 3.60 / 3.51 KB a thing; quit 1.2-2.4 / 15-47 / 106-166 ms (1.2-2.4 / 3.0-9.4 /
//     5.3-8.3 us a thing; x_anchor 6.0-8.0 / 11-30 / 16-18), at load 19: 1.3 / 10 / 92 ms;
//     visit 0.64-0.73 / 7.1-19 / 50-71 ms (x_anchor 2.8-3.9 / 3.4-14 / 7.1-14); first frame
//     9.9-14 / 30-55 / 168-437 ms. The quit's instructions a thing are flat (callgrind: 8.8k at
//     1,000 and 8.3k at 20,000 things, 12.0k and 11.5k before); its growth is the cache: none of
//     a 1,000-thing town's reads miss a simulated 8 MB last-level cache, a 20,000-thing town
//     (70 MB) misses about 130 times a thing freeing it. Linear per thing is missed for that
//     reason; the bare objects of the anchor grow 1.45x a thing from 1,000 to 20,000 the same way.
//   now (objects, components and their life tokens from the engine's block pool, laid out in
//     the order made; listener lists indexed in a flat table; a childless object hidden without
//     allocating; the destroy passes inline; the scene freed before the building records, as the
//     game quits). Pinned to one core, three runs at load 15-21; before, the same session's three
//     runs at load 5-10 of the code above: quit 1.3-3.9 / 26-34 / 125-155 ms (median 2.9 / 34 /
//     145; 2.9 / 6.8 / 7.3 us a thing, 2.5x from 1,000 to 20,000; x_anchor 6.3-9.8 / 18-20 /
//     11-18), visit 0.96-1.47 / 8.1-14 / 47-70 ms (median 1.3 / 11 / 60; 1.3 / 2.2 / 3.0 us a
//     thing, 2.3x; x_anchor 4.3-5.9 / 5.5-8.4 / 6.3-10). After: quit 0.93-1.48 / 6.1-11 / 47-48 ms
//     (median 0.97 / 11 / 48; 0.97 / 2.1 / 2.4 us a thing, 2.5x; x_anchor 7.7-12 / 11-17 /
//     14-15: the anchor's bare objects come from the pool too and got faster alike), visit
//     0.69-0.95 / 4.8-6.0 / 24-27 ms (median 0.79 / 5.2 / 25; 0.79 / 1.0 / 1.25 us a thing, 1.6x;
//     x_anchor 6.2-7.9 / 6.9-7.5 / 4.8-5.6), first frame 6.7-9.5 / 39-49 / 140-165 ms, heap 3.70 /
//     3.60 / 3.50 KB a thing. Instructions a thing (callgrind, quit / visit): 7.2k / 3.5k before,
//     4.8k / 2.7k after, the same at 1,000 and 20,000. Linear within 1.2x is still missed, for the
//     cache: a 1,000-thing town (3.5 MB) is read from the cache, a 20,000-thing one (70 MB) from
//     memory, about 97 misses a thing on a simulated 8 MB cache at quit and 34 at a visit (the
//     simulation has no prefetch, so the pool's front-to-back layout does not show there). What
//     misses is the three passes a destroy makes over every component (each pass reads all of
//     them, so at 20,000 each pass reads them from memory again; the order of OnDisable and
//     OnDestroy needs them), the members each component frees (strings, vectors, callbacks,
//     about 70 frees a thing through malloc, and malloc's consolidation of them), and the map's
//     node-based lists of a thing (its registry entry, the depth order's set, the waiting index).
//   then (the destroy passes and the freeing of an object's children ask for the objects,
//     component lists and components 16 / 8 / 4 / 2 steps ahead; pinned to one core, the same
//     session interleaving the code above and this, two runs each at load 35 with other helpers'
//     builds, a third run of each disturbed and left out): quit before 1.08-1.35 / 15-20 / 82-91 ms
//     (x_anchor 10-11 / 18-19 / 14-15), after 1.15-1.59 / 10.6-18 / 68-72 ms (x_anchor 8.8-11 /
//     13 / 12), about a fifth off at 20,000 things; visit within the noise (0.94-0.97 / 7.4-12 /
//     48-70 ms after, 1.5-1.7 / 10-14 / 34-49 before). Instructions a thing rise 8 % (callgrind,
//     the liveness checks behind each look ahead); simulated misses are unchanged (the simulation
//     has no prefetch). Within 1.2x of linear against the anchor is not shown at this load: the
//     rest is the frees themselves (about 66 a thing through malloc, each a miss on its chunk, and
//     malloc's consolidation of them), which no look ahead reaches.
//   then, 2026-12-29 (a thing's quit frees 5 blocks through malloc instead of 12, 3 of them this
//     bench's building record and its two records: the level listener's callback kept in its
//     delegate, which held it on the heap twice (its own copy and the listener list's); the depth
//     order's member set and the map's waiting index flat tables; registry entries from the pool;
//     the states a default fill wrote a bit mask; an object renamed from its template's long name
//     dropping that name then; and a listener list's removal taking the earliest listener without
//     searching its index). Pinned to one core, the same session interleaving the code above and
//     this, three runs each at load 9-10 with other helpers' builds: quit before 0.73-1.50 /
//     5.2-6.4 / 37-40 ms (median 0.84 / 5.7 / 39; x_anchor 6.7-8.9 / 8.9-10.7 / 10.7-11.9), after
//     0.54-0.63 / 3.2-3.6 / 27-30 ms (median 0.59 / 3.3 / 28; x_anchor 4.6-5.5 / 5.4-5.8 /
//     8.0-9.0); visit before 0.63-0.82 / 4.9-5.3 / 21-24 ms (x_anchor 5.3-6.8 / 6.3-6.6 /
//     5.1-5.4), after 0.33-0.41 / 2.9-3.0 / 14-16 ms (x_anchor 2.6-3.6 / 3.9-4.3 / 2.8-3.6); first
//     frame 5.1-6.4 / 30-32 / 125-146 ms before, 5.1-5.9 / 30-31 / 121-131 after; heap 3.56 / 3.52
//     / 3.38 KB a thing (3.70 / 3.60 / 3.50 before). The visit is within 1.2x of linear against
//     its anchor (0.8-1.4x from 1,000 to 20,000 things, run by run); the quit is not: 1.6-1.9x
//     (1.3-1.6x before), since the cut is the same work at every size and the 1,000-thing town,
//     read from the cache, gained most. At 20,000 things half the quit is now the destroy passes'
//     own loads (perf: the first read of each component's flags in each of the three passes, and
//     the liveness check of the object each look ahead reads), the rest the members' destructors,
//     the listener list and malloc; a look ahead twice as far (32 / 16 / 8 / 4) was no better.
//   then, 2026-12-29, later (the look ahead issued at last: GCC counted __builtin_prefetch as no
//     effect inside the loops and helpers that made it and dropped those, so the components, their
//     tokens and a freed child's lines had never been asked for; the prefetches are asm statements
//     now; the passes note each object's lines and token as they list the subtree and look 32 /
//     24 / 16 / 8 steps ahead, reading no object for the furthest two; their hooks take no Ref to
//     the component unless they throw). Pinned to one core, interleaving the code above and this,
//     three sessions of three runs each at load 2-9: quit before 0.57-1.25 / 3.9-9.1 / 34-58 ms
//     (x_anchor 4.8-6.4 / 6.6-9.5 / 6.4-11.8; from 1,000 to 20,000 things 1.28-1.97x run by run,
//     the sessions' medians 1.56 / 1.32 / 1.83), after 0.59-1.18 / 3.7-6.2 / 22-37 ms (x_anchor
//     4.5-5.7 / 5.6-6.9 / 5.4-7.4; 1.03-1.48x, medians 1.03 / 1.36 / 1.45, the last in the quietest
//     session, where the 20,000-thing quit went from 34-52 to 22-25 ms); visit before 0.33-1.29 /
//     3.3-11.5 / 16-36 ms (x_anchor 2.1-6.2 / 3.9-7.0 / 2.2-4.2; 0.43-1.77x), after 0.38-0.98 /
//     3.3-8.3 / 16-40 ms (x_anchor 2.8-4.6 / 3.6-6.2 / 3.7-5.1; 0.84-1.48x, medians 1.12 / 0.97 /
//     1.27; the visit's anchor frees its bare objects through the same passes and gained alike).
//     Instructions a thing (callgrind, quit) 2.9k before, 3.1-3.2k after, the same at both sizes.
//     Linear within 1.2x is met in one session of three. What is left of the quit's growth is
//     memory the anchor does not have: on a simulated 32 MB cache a 1,000-thing town misses
//     nothing, a 20,000-thing one about 42 reads a thing, the anchor's 20,000 bare objects (about
//     10 MB) none at either size; by cpu-clock samples over 60,000 things at each size, a thing's
//     quit costs 1.5x as much at 20,000, of which malloc's consolidation of freed chunks (their
//     neighbours read again from memory) is a third, the look ahead's own reads (component lists,
//     liveness) a quarter, the largest component's destructor and the passes an eighth each. A
//     look ahead half again as far (48 / 36 / 24 / 12) was no better.
//   then, 2026-12-29, last (an object's component list and a building's own state entries from
//     the engine's pool, as the components are: the scene's teardown frees no block of a thing
//     through malloc, 2 before, a 40-byte list and the 344-byte entries; the 3 left are this
//     bench's building records, freed after the scene). Pinned to one core, interleaving the code
//     above and this, three runs each at load 10-15 with a build of this tree beside them: quit
//     before 0.58-0.98 / 3.6-5.5 / 28-37 ms (x_anchor 4.3-5.4 / 5.7-6.1 / 5.7-7.1; from 1,000 to
//     20,000 things 1.16-1.46x, median 1.33), after 0.69-1.12 / 3.8-5.7 / 19-34 ms (x_anchor
//     5.6-6.9 / 6.2-6.9 / 5.3-7.7; 0.77-1.36x, median 1.10); three more runs of the quit alone:
//     before 1.28-1.60x (median 1.44), after 1.15-1.45x (median 1.40); visit before 0.70-0.94 /
//     3.5-7.1 / 15-33 ms (0.89-1.15x, median 1.01), after 0.37-0.81 / 3.0-6.9 / 16-27 ms
//     (0.94-1.35x, median 1.28: the 1,000-thing visit gained most). A third session, three runs
//     each at load 11 once the build was done: quit before 0.62-0.94 / 3.8-5.7 / 21-28 ms
//     (x_anchor 4.1-5.1 / 5.4-6.0 / 5.9-6.3; 1.16-1.54x, median 1.34), after 0.65-0.73 / 4.1-4.2 /
//     20-23 ms (x_anchor 5.8-6.7 / 5.4-6.8 / 6.5-7.3; 1.04-1.23x, median 1.10: the anchor's bare
//     objects take their lists from the pool too and got faster alike); visit before 1.07x
//     (0.89-1.12), after 1.25x (1.19-1.33), 15-19 and 17-18 ms at 20,000. Heap 3.53 / 3.49 /
//     3.35 KB a thing (3.56 / 3.52 / 3.38 before). The quit's medians are within 1.2x in two
//     sessions of three, single runs not reliably; the visit's are not. By cpu-clock samples of the
//     quit alone (a town's teardown told from the anchor's by its call site), malloc, its
//     consolidation included, is gone from it; a thing's quit costs 1.5x as much at 20,000 as at
//     1,000, the anchor's bare object 1.46x in the same session, and what grows is the destroy
//     passes' look ahead (0.08 to 0.22 us a thing), the listing and freeing of the objects (0.17 to
//     0.30 us) and the map's lists, while the largest destructor stays at 0.2 us (0.74 to 1.11 us a
//     thing in all). The look ahead grows although it reads nothing it must wait for: a version
//     that noted each object's component list and components as the subtree was listed (the passes
//     then read no object, list or token to find an address) left its share growing alike (0.10 to
//     0.32 us at a higher load) and the timings within the noise, so it was dropped; the prefetches
//     themselves wait, since three passes over a 70 MB town are bound by memory traffic, where the
//     anchor's 10 MB stay in the cache.
//   then, 2026-12-29, the visit (the map's clear asks for each thing's registry entry, controller,
//     object, component list, components and life tokens 40 / 32 / 24 / 16 / 10 / 4 things ahead;
//     each case the median of 30 / 6 / 3 fresh towns instead of 3 at every size). By cpu-clock
//     samples of the clear alone, a thing's visit cost 2.2x as much at 20,000 as at 1,000 things
//     before, and the growth was the first touch of each thing's memory: its object (the activation
//     flags), its components (whether any may update) and their tokens (the Refs the deactivation
//     takes write them), about 70 % of it; the frame after the clear is 2 % of the visit (an
//     earlier callgrind count: the same instructions a thing at both sizes). Pinned to one core,
//     three sessions interleaving the code above, the rounds alone and both, three runs each, at
//     load 7-11 (other helpers' builds and this tree's build and tests on the other cores): visit
//     before 0.31-0.44 / 3.0-4.4 / 13-19 ms (median 0.39 / 3.4 / 16.6; x_anchor 2.5-3.5 / 4.7-5.4 /
//     4.4-5.1; from 1,000 to 20,000 things 1.30-1.87x, the sessions' medians 1.48 / 1.53 / 1.48),
//     the rounds alone 1.06-1.52x (medians 1.30 / 1.41 / 1.28), after 0.30-0.50 / 2.3-5.3 / 10-20
//     ms (median 0.35 / 2.9 / 11.5; x_anchor 2.7-3.6 / 3.7-4.4 / 2.8-3.2; 0.87-1.18x, medians 0.89
//     / 1.08 / 1.16): within 1.2x in every run; a fourth session at load 2, before 1.17-1.40x
//     (median 1.31), after 0.91-1.12x (median 0.94; 10.9-11.8 ms at 20,000). The quit, its code
//     unchanged, before 0.91-1.58x (medians 1.20 / 1.37 / 1.45), with the rounds 1.02-1.56x
//     (medians 1.06 / 1.11 / 1.19). What is left of the visit's growth a thing is the look ahead's
//     own loads and prefetches (an eighth of the clear at 20,000 things, a thirteenth at 1,000),
//     the registry's entries freed after the loop (each drops its object's Ref, whose token is out
//     of the cache again by then) and the level listener list's removals; 5,000 things (17 MB)
//     still cost the most a thing against the anchor (x_anchor about 4 against 3).
//   On the merged tree (the clear's look-ahead, requests from the pool, colliders switched off
//   without shifting their list), a quiet machine (load 0.4), pinned to one core, the build
//   before the round and this one in turn, three runs each: visit growth before 1.73 / 1.34 /
//   1.22, after 1.14 / 1.13 / 1.30; quit growth before 1.24 / 1.39 / 1.37, after 1.27 / 1.32 /
//   1.39 (x_anchor at 20,000 about 6 for both; at 1,000 4.1-5.2): the quit's linearity is met
//   under load and missed on the quiet machine, where the 1,000-thing town's teardown runs from
//   the cache at full speed.
//   then, 2026-12-29, the freeing (freeing an object's children asks, a few children ahead, for
//   each component's whole block up to a building controller's 880 bytes, not its first 256). By
//   timers around the teardown's steps (a scratch build), a thing's quit at 1,000 / 20,000 things
//   was 0.34-0.41 / 0.71-0.74 us: listing the subtree 0.02 / 0.04, the OnDisable pass 0.10-0.11 /
//   0.18-0.21, the stop pass 0.05 / 0.08-0.10, the OnDestroy pass 0.04 / 0.07-0.08, the freeing
//   0.14-0.19 / 0.31-0.34; the anchor's bare object 0.10 / 0.12 (its listing alone grows). The
//   freeing waited on the lines of a controller's members one by one; after, it is 0.15-0.19 /
//   0.21-0.26 us. Pinned to one core, interleaving the code above and this, twelve runs each at
//   load 11-12 (other helpers' builds): quit before 0.46 / 3.58 / 16.5 ms (medians; x_anchor 4.86 /
//   6.78 / 6.41), after 0.46 / 3.06 / 15.2 ms (x_anchor 4.38 / 6.02 / 5.54); growth from 1,000 to
//   20,000 things before 1.29 (1.04-1.65), after 1.25 (0.97-1.43); three sessions of three runs
//   each at load 13-15: before 1.23 (0.83-1.51), after 1.30 (1.01-1.60); visit growth 1.11 / 1.15
//   (0.86-1.63 / 0.86-1.50). Three more sessions of three runs each at load 3-4: quit before 0.45 /
//   3.46 / 17.1 ms (x_anchor 4.51 / 6.36 / 6.32; growth 1.47, 1.15-1.63, the sessions' medians
//   1.41 / 1.50 / 1.45), after 0.46 / 3.05 / 14.8 ms (x_anchor 4.21 / 5.84 / 5.84; growth 1.34,
//   1.07-1.48; 1.28 / 1.42 / 1.23); visit growth 1.25 (1.11-1.42) before, 1.29 (0.97-1.42) after,
//   six more runs of the visit alone 1.27 both. The quit is a tenth faster at every size and more
//   at 20,000 things, its growth a little lower (within 1.2x in 1 run of 9 at load 3-4, missed
//   by the medians). What is left: a core here reads from memory past 4-8 MB (a random walk: 17 ns a
//   read over 4 MB, 107 over 8 MB, 150-185 over 16-128 MB), not past 32 MB, so the 5,000-thing
//   town (17 MB) costs as much a thing as the 20,000-thing one and only the 1,000-thing town (3.5
//   MB) is read from the cache. By cpu-clock samples a thing's quit costs 1.3x as much at 20,000
//   as at 1,000 after this; of what grows, a third is the prefetches waiting for a free fill buffer
//   (the walk is bound by memory traffic: about 3 KB a thing read once by the freeing and 0.6 KB a
//   pass by each of the three passes, where a core streams 10-15 GB/s here), a third the life
//   tokens (the Refs' checks and the weak counts their releases write; and a controller's OnDisable
//   reading its members 510-848 bytes into its block, past the base the pass's look-ahead asks
//   for), a fifth the passes' reads of the components' flags. Two experiments, not adopted: huge
//   pages for the heap (glibc's hugetlb tunable) make the stop and OnDestroy passes flat (0.05-0.06
//   us a thing at 20,000) and the quit 0.58 to 0.54 us a thing, but the anchor's bare objects gain
//   alike (0.125 to 0.116) and the growth against it stays 1.16; reading a 64 MB buffer before each
//   timed teardown (both sides start cold) gives a growth of 1.02-1.20 at load 10 (1.16-1.57 at
//   load 15): what is left is which part of the town is in the cache when the quit starts.
//   Checked on the merged tree (core 12, nine runs each): at load 10 quit growth 1.09-1.30
//   (median 1.17), visit 0.83-1.42 (1.13); at load 1.2-1.7 quit 1.18-1.48 (1.34), visit
//   1.11-1.41 (1.27). Goal 1.2 met under load, not on a quiet machine.
//   then, 2026-12-29, the tokens (a life token is the engine's own 16-byte pool block, an alive
//     flag and a plain count of its watchers, where it was a shared count's 32-byte block; a Ref
//     is 16 bytes, where it was 24, and making, copying or dropping one is a plain add, where it
//     was a weak count's locked add once the process has started a thread: this bench never
//     does, so libstdc++ had kept its counts unlocked here, but the client does). Pinned to core
//     10, interleaving the code above and this, nine runs each in each session. At load 0.5-0.9:
//     quit before 0.47 / 2.95 / 14.9 ms (medians; x_anchor 4.51 / 5.73 / 5.70; growth from
//     1,000 to 20,000 things 1.26, 1.16-1.46), after 0.43 / 2.85 / 13.0 ms (x_anchor 4.47 / 5.80
//     / 5.80; 1.25, 1.11-1.49; the anchor at 20,000 2.60 to 2.15 ms); visit before 0.30 / 2.40 /
//     10.7 ms (growth 1.25, 0.91-1.54), after 0.28 / 2.35 / 9.6 ms (1.50, 1.27-1.64; the anchor at
//     20,000 3.24 to 2.43 ms). A second session at load 0.7-0.9: quit growth 1.34 (0.99-1.45)
//     before, 1.31 (1.11-1.52) after, 18.1 and 14.7 ms at 20,000; visit 1.04 (0.85-1.41) before,
//     1.34 (1.07-2.04) after, 11.6 and 10.4 ms. One at load 3-4: quit 1.27 (1.00-1.49) and 1.24
//     (1.12-1.45), visit 0.85 (0.69-1.44) and 1.04 (0.85-1.68). With one thread started and
//     joined before main (a preloaded library; the counts locked, as in the client), at load
//     0.7-0.8: quit before 0.54 / 3.07 / 17.8 ms (x_anchor 3.71 / 4.36 / 4.64; growth 1.33,
//     0.99-1.51), after 0.48 / 2.99 / 14.6 ms (x_anchor 4.87 / 6.40 / 5.86; 1.25, 1.02-1.42; the
//     anchor 0.14 / 3.72 ms to 0.10 / 2.40 at 1,000 / 20,000); visit 1.09 (0.79-1.56) before,
//     1.22 (1.06-1.65) after, 11.2 and 9.5 ms at 20,000. Every size of both teardowns is faster
//     (a tenth to a fifth at 20,000 things), but the anchors' bare objects, whose teardown is
//     more of it Refs and tokens, gain more (a sixth to a third at 20,000), so the growth
//     against them is the same for the quit and higher for the visit: goal 1.2 still missed by
//     the quit's medians, and now by the visit's on a quiet machine. By cpu-clock samples of the
//     visit's clear at 20,000 things, the tokens went from about 13 % of it (the weak counts'
//     adds and checks) to about 10 %, nearly all of the rest the registry's entries dropping their
//     object's Ref as the registry is cleared after the loop, each token out of the cache again.
//   then, 2026-12-29, evening, the visit's OnDisable lines (the clear asks, 32 things ahead, for
//     the controller's whole block, 896 bytes then and 1,088 since, the largest controller's to
//     whole lines, where it asked for its first line and its put item's; and 10 things ahead for each component's first 256 bytes, where it asked for the
//     first 96). By clocks around the clear's steps (a scratch build), a thing's deactivation was
//     nearly all of the clear's growth: 180 ns at 1,000 things, 320 at 20,000; callgrind (an
//     8 MB last level, no prefetch modelled) puts its misses in what the OnDisable calls read
//     past the lines asked for: a building controller's listener, panels and bubble, 500-850
//     bytes into its block, and a renderer's live and dirty slots past its base. Pinned to core 10, the build before and this
//     one in turn, twenty runs each, quiet machine (load under 1.2): visit 0.268 / 9.24 ms at
//     1,000 / 20,000 things before, 0.259 / 7.85 after; growth against the anchor 1.42
//     (1.15-1.55) before, 1.25 (1.10-1.46) after; a second set 8.84 -> 7.70 ms at 20,000, growth
//     1.36 -> 1.23; a third, an hour later, with both sides a sixth slower at the same load (the
//     same binaries' farm_frame rose alike), 11.04 -> 10.39 ms, growth 1.28 (0.89-1.95) -> 1.29
//     (1.14-1.56). The
//     quit, its code unchanged, 1.25-1.46 in the same sessions (medians of 8-20 runs). Tried and
//     left: dropping each registry entry's Ref to its object in the loop (its token still in
//     the cache): within the noise; asking for more of the components in the quit's OnDisable
//     pass (every component's first 160, 256, 384 or 896 bytes, or the first component's whole
//     block): 16.2 -> 16.8-16.9 ms at 20,000 things, or within the noise.
//     Asking for 1,088 bytes of each freed component (the largest controller's block) where the
//     freeing asks for 896: quit 15.4 -> 17.0 ms at 20,000 things (ten runs each, in turn), so the
//     freeing keeps 896; the visit's controller block at 1,088: 9.31 -> 8.85 and 9.07 -> 8.44 ms.
//   TownQuitCold and TownVisitCold: the same teardowns, each side timed after a 64 MB read (twice
//     the last-level cache) so that none of its lines is cached at any size. Twelve runs, quiet
//     machine, in an hour when every case ran slower than above (medians): quit 0.85 / 0.91 /
//     1.07 us a thing at 1,000 / 5,000 / 20,000 things, its anchor 0.25 / 0.21 / 0.19 us an object
//     (x_anchor 3.34 / 4.22 / 5.12, growth 1.53, 1.14-2.31); visit 0.62 / 0.59 / 0.57 us a thing,
//     its anchor 0.32 / 0.27 / 0.23 (x_anchor 1.89 / 2.14 / 2.39, growth 1.27, 0.91-1.61). Started
//     cold, a thing's visit costs the same at every size and its quit a quarter more at 20,000;
//     the bare objects' cold teardown gets cheaper an object as they grow in number, so the
//     growth against them is no lower than the warm one's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/core/pool_stats.h"
#include "engine/testing/world.h"
#include "bench/bench_town.h"
#include "src/buildings/building_info.h"
#include "src/map/map_ctrller.h"
#include "src/map/thing_updater.h"
#include "src/ui/window/ui_assets.h"

namespace {

using namespace bench_town;

// A world of `objects` bare objects with an empty component each, after its first frame.
std::unique_ptr<engine::testing::World> BareWorld(int objects, engine::Object** parent) {
  auto world = std::make_unique<engine::testing::World>();
  engine::Object* root = engine::Object::Create("root");
  for (int i = 0; i < objects; ++i) engine::Object::Create("o", root)->AddComponent<Empty>();
  world->StepFrames(1);
  if (parent) *parent = root;
  return world;
}

// Fresh towns a case takes the median of: about 30,000 things in all, at least 3, so the
// 1,000-thing case (a third of a millisecond a sample) is not the median of three noisy ones.
int Rounds(int things) { return std::max(3, 30000 / things); }

// The heap in use less the engine pool's idle blocks (a torn-down town's blocks stay in the pool).
double HeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) - static_cast<double>(engine::pool::IdleBytes());
}

void Report(benchmark::State& state, int things, double ours, double anchor) {
  state.counters["things"] = things;
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["anchor_ms"] = anchor * 1e3;
  state.counters["per_thing_us"] = ours * 1e6 / things;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
}

// Reads a buffer twice the last-level cache's size, so the teardown timed next finds none of its
// town's or objects' lines cached, whatever their number (the cold cases).
void EmptyTheCache() {
  static std::vector<std::uint64_t> buffer(64 * 1024 * 1024 / sizeof(std::uint64_t), 1);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < buffer.size(); i += 64 / sizeof(std::uint64_t)) sum += buffer[i];
  benchmark::DoNotOptimize(sum);
}

void Quit(benchmark::State& state, bool cold) {
  const int things = static_cast<int>(state.range(0));
  std::vector<double> ours, base;
  for (auto _ : state) {
    for (int r = 0; r < Rounds(things); ++r) {
      {
        auto town = std::make_unique<Town>(things);
        if (cold) EmptyTheCache();
        auto t0 = Clock::now();
        town.reset();
        ours.push_back(Seconds(Clock::now() - t0));
      }
      {
        auto world = BareWorld(things + 50, nullptr);
        if (cold) EmptyTheCache();
        auto t0 = Clock::now();
        world.reset();
        base.push_back(Seconds(Clock::now() - t0));
      }
    }
  }
  Report(state, things, Median(ours), Median(base));
}

void Visit(benchmark::State& state, bool cold) {
  const int things = static_cast<int>(state.range(0));
  std::vector<double> ours, base;
  for (auto _ : state) {
    for (int r = 0; r < Rounds(things); ++r) {
      {
        Town town(things);
        if (cold) EmptyTheCache();
        auto t0 = Clock::now();
        town.map->ClearAllThings();
        town.world->StepFrames(1);
        ours.push_back(Seconds(Clock::now() - t0));
      }
      {
        engine::Object* root = nullptr;
        auto world = BareWorld(things + 50, &root);
        if (cold) EmptyTheCache();
        auto t0 = Clock::now();
        engine::Destroy(root);
        world->StepFrames(1);
        base.push_back(Seconds(Clock::now() - t0));
      }
    }
  }
  Report(state, things, Median(ours), Median(base));
}

void TownQuit(benchmark::State& state) { Quit(state, false); }
void TownVisit(benchmark::State& state) { Visit(state, false); }
void TownQuitCold(benchmark::State& state) { Quit(state, true); }
void TownVisitCold(benchmark::State& state) { Visit(state, true); }

struct Box {
  float x0, y0, x1, y1;
};

void TownFirstFrame(benchmark::State& state) {
  const int things = static_cast<int>(state.range(0));
  std::vector<double> ours, base, heap;
  for (auto _ : state) {
    for (int r = 0; r < Rounds(things); ++r) {
      const double before = HeapBytes();
      Town town(things);
      heap.push_back((HeapBytes() - before) / things);
      ours.push_back(town.firstFrame);
      std::vector<double> steady;
      for (int i = 0; i < 15; ++i) {
        auto t0 = Clock::now();
        town.world->app().Frame();
        steady.push_back(Seconds(Clock::now() - t0));
      }
      std::vector<Box> boxes(things);
      for (int i = 0; i < things; ++i) boxes[i] = {float(i % 100), float(i / 100), float(i % 100) + 1, float(i / 100) + 1};
      const Box view{20, 20, 60, 50};
      std::vector<double> tests;
      for (int k = 0; k < 5; ++k) {
        auto t0 = Clock::now();
        int in = 0;
        for (const Box& b : boxes) {
          benchmark::DoNotOptimize(b);
          in += b.x1 > view.x0 && b.x0 < view.x1 && b.y1 > view.y0 && b.y0 < view.y1;
        }
        benchmark::DoNotOptimize(in);
        tests.push_back(Seconds(Clock::now() - t0));
      }
      base.push_back(Median(steady) + Median(tests));
    }
  }
  Report(state, things, Median(ours), Median(base));
  state.counters["heap_per_thing_kb"] = Median(heap) / 1024;
}

}  // namespace

BENCHMARK(TownQuit)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TownVisit)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TownQuitCold)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TownVisitCold)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TownFirstFrame)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
