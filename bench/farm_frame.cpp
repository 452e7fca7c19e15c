// One frame of a farming town: 1,000 fields (2x2) each holding a growing crop, next to the same
// town with its fields empty, built and measured in turn (three rounds, so a load change on the
// machine hits both alike). x_anchor is the median frame with crops divided by the median frame
// without (goal at most 1.2: a crop counts its stage on its own one-second timer and changes its
// art only when the stage changes, so a growing crop costs a frame next to nothing). art_changes
// counts the crops' art changes during the measured frames (none is due: every crop stays a seed).
// x_ripe sets the growing crops against the same crops ripe (their timers stopped, their
// breathing on): what growing itself costs a frame.
// FarmScissors: one step of the scissors dragged over the map (the thing under the finger found
// by its cell, the ripeness check of a growing crop) among 1,000 fields next to the same step
// among 10 fields; x_anchor is the first divided by the second.
//
// Measured 2026-12-27 (Release -O2, GCC 12, 15-core VM at load 20-21 from other builds), 3 runs,
// median [range], with the engine's update walk skipping components without a per-frame hook:
//   FarmFrame: crops 0.079 ms [0.051, 0.081], empty 0.032 ms [0.027, 0.032], ripe 0.137 ms
//              [0.134, 0.151]; x_anchor 2.45 [1.85, 2.55] (goal 1.2 missed), x_ripe 0.52
//              [0.38, 0.60] (the ripe crops in view breathe: one scale tween each); art_changes 0.
//   FarmScissors: 1,000 fields 2.25 us [2.24, 2.31], 10 fields 0.29 us [0.25, 0.29]; x_anchor
//              7.9 [7.8, 9.0] (the field and crop under the finger are found by walking the
//              town's records of that kind).
// Before the pass kept bounds, each frame recomputed the bounds of every active renderer and
// tested it against the view, and a crop adds its own sprite renderer to its field's, so 1,000
// crops doubled the renderers tested (three quarters of the measured frames' samples).
// Measured 2026-12-27 (Release -O2, GCC 12, same VM at load 15-18), 3 runs, median [range]:
//   before the pass kept bounds: crops 0.077 ms [0.047, 0.077], empty 0.030 ms [0.021, 0.032],
//     ripe 0.134 ms [0.086, 0.136]; x_anchor 2.39 [2.28, 2.56], x_ripe 0.57 [0.55, 0.58].
//   after (each renderer's bounds kept until its transform chain's version or what its picture
//     reads changes; the renderers walked without refs until one's visibility changes):
//     crops 0.055 ms [0.054, 0.057], empty 0.020 ms [0.019, 0.021], ripe 0.136 ms [0.132, 0.136];
//     x_anchor 2.76 [2.69, 2.91] (goal 1.2 missed), x_ripe 0.41 [0.39, 0.43]; art_changes 0.
//     FarmScissors unchanged: 2.30 us [2.16, 2.56] against 0.26 us [0.26, 0.27], 8.8 [8.0, 9.8].
//   Both towns fell by about a third, so the ratio rose: every frame still visited each renderer
//   (its active flag, its chain's version, its picture).
// Measured 2026-12-27 (same flags and VM at load 4-14, 3 runs each, interleaved with a build of
// the code before the change): the pass tests only renderers whose bounds may have changed (every input of
// bounds() is set through a setter that marks the renderer, a transform change marks the live
// renderers under it), and everything when the view moves:
//   before: crops 30.9 us [29.4, 59.2], empty 18.9 us [11.9, 22.5], ripe 89 us [88, 139];
//     x_anchor 2.47 [1.64, 2.63], x_ripe 0.35 [0.33, 0.43].
//   after: crops 0.241 us [0.240, 0.260], empty 0.230 us [0.221, 0.401], ripe 71 us [70, 114];
//     x_anchor 1.05 [0.65, 1.09] (goal 1.2 met), x_ripe 0.0034 [0.0023, 0.0035]; art_changes 0.
//   A growing crop now costs a still frame about 0.01 us for all 1,000 (under a twentieth of
//   the empty town's frame); a still frame of either town visits no renderer. The crops' one-
//   second timers on the shared scheduler fire together once a second (1,000 callbacks and heap
//   moves in that frame), outside the median. The ripe town's frame is the breathing crops in
//   view: their scale tweens, and each one's renderer tested again after its move.
//   On main with every change of the day merged (load under 1, three runs): crops 0.25 us
//     [0.24, 0.25], empty 0.22 us [0.22, 0.23], x_anchor 1.09 [1.09, 1.14] (goal 1.2 met).
// Restated (2026-12-28): FarmFrame is 1,000 growing crops, sown so that each reaches its seedling
// stage within the first ten seconds (a tenth of them each second), against the same town with
// its fields empty and 1,000 bare sprites re-textured in the frames where their crop's art
// changed; every frame of the ten seconds counts (mean), the seconds in which the crops' timers
// fire included. x_anchor = crops ÷ sprites (goal at most 1.2). The still town of before is
// FarmStill (x_empty, x_ripe).
//   Same flags, load 15-28, one to two runs each:
//     before: crops 10.6 us a frame, sprites 0.59 us, x_anchor 18.1.
//     crops' timers asleep until their next stage (they woke every second; the counter takes the
//     same values), the crop and field looked up by the map's cell index, six runs: crops
//     8.4-10.2 us, sprites 0.67-1.07 us, x_anchor 7.8-11.1 (goal missed). The frames where 100 crops change
//     stage cost 150-320 us, 1.5 us a crop against about 0.1 us for a sprite's SetSprite: the rest
//     of a crop's art change (its stage children shown and hidden, each activation walking its
//     subtree with a list and a callback; component look-ups by dynamic cast; the sprite's name)
//     is where the cost is; one pass over the children instead of seven look-ups by path did
//     not move it measurably.
//   Callgrind of the art change alone (2,700 changes): 4,400 instructions each, 46% of them
//   dynamic casts of the component look-ups, 34% the stage children (name compares, SetActive's
//   subtree list behind a std::function and its component snapshot). Now the crop finds its stage
//   children, sprite and breathing tween once per binding, writes only the children whose state
//   changes, builds its sprite name with to_chars, and SetActive walks the subtree with a plain
//   recursive lambda and one component buffer: 1,340 instructions a change (the lookups moved to
//   the binding, outside the measured frames). Same flags, six runs (four at load 14-16, two at
//   20-25): crops 7.0-10.2 us a frame (8.4-10.2 before), sprites 0.67-1.09 us, x_anchor 6.1-9.9
//   (7.8-11.1 before; goal missed): the instructions fell, the timed gain is within this loaded
//   machine's spread. What remains of a crop's frame beyond the anchor's is mostly not the art change:
//   the 100 crops' timers firing in a second (the shared scheduler's heap of 1,000 timers) and
//   the activations' renderer callbacks.
//   Showing or hiding a crop's stage pictures (objects without components) made the next frame
//   rebuild the update passes' lists by walking every object; such a change now keeps them.
//   Same flags, load 13-16, three runs each, the build before and after in the same hour: before
//   crops 5.10 us [4.56-5.87], sprites 0.55 [0.54-0.57], x_anchor 8.96 [7.71-9.25]; after crops
//   3.57 us [3.44-4.04], sprites 0.62 [0.57-1.12], x_anchor 5.18 [3.65-6.23]. And with an
//   activation of a leaf without components returning before it gathers the objects and
//   components to tell (a stage picture has none), three runs: crops 1.99 us [1.96-2.22],
//   sprites 0.58 [0.52-0.77], x_anchor 3.40 [2.88-3.74] (goal 1.2 missed: in the seconds their
//   stage changes, the crops' timers on the shared scheduler and the rest of their art change).
//   The crops' timers: the scheduler's heap keeps each due time beside a slot number (plain
//   16-byte entries, no timer read or shared pointer moved by a sift), a timer that runs again
//   goes back in with one sift instead of a removal and an insertion, the crop's callback holds
//   the crop itself (small enough to live inside the timer), and its sprite name changes only
//   its stage digit. Callgrind of the measured frames (one round): the crops' timer check 1.45 M
//   -> 0.69 M instructions (the heap 0.53 M -> 0.18 M), the crops' frames about 2.5 M -> 1.8 M
//   against the sprites' 1.3 M (their SetSprite included). Timed, load 35-40, the build before
//   these (with the due times beside the timers only) and after in turn, three runs each: before
//   crops 2.59 us [2.47-2.89], sprites 0.61 [0.60-0.62], x_anchor 4.27 [4.00-4.83]; after crops
//   2.02 us [1.80-2.15], sprites 0.55 [0.54-0.63], x_anchor 3.74 [3.34-3.74] (goal 1.2 missed).
//   The crops' cost is in the nine frames where a tenth of them changes stage: 360-640 us for
//   those frames against the sprites' 80-90 us, 0.3-0.6 us a crop against 0.09 us a sprite for
//   about 500 instructions more: each change reads its timer, its component, three stage
//   children and the references to them, scattered over memory the other builds share.
//   What the bench did besides: after each timed frame it read all 1,000 crops to record the
//   anchor's changes, which emptied the caches before the next frame (in a callgrind run with a
//   512 KB second level, the crops' frames made 21 more second-level misses per change than
//   the sprites'). The crops' frames are now timed in a second town sown alike, with nothing run
//   between them; the first town records. A change's cost is almost all cold lines, each crop
//   being touched once per stage: callgrind of the measured frames (3 rounds, 2,700 changes),
//   instructions / first-level misses / second-level (512 KB) misses, crops against sprites:
//     bench alone mended: 6.10 M / 109 k / (not simulated) against 4.03 M / 39 k.
//     the stage change reading less (only the stage child shown and the new one switched after a
//     first pass over all; each checked at its place among the children instead of through a
//     reference's liveness block; the stage's packed sprite found once per seed and sprite-
//     registry version, shared by the seed's crops, instead of by name at each change):
//     6.03 M / 90 k / 61 k against 4.00 M / 39 k / 20 k (78 k second-level misses before).
//   Timed (pinned, three runs of three rounds each): before (bench mended, load 4-10) x_anchor
//   3.33, 3.59, 4.12; after (load 25): crops 1.68-1.92 us, sprites 0.62-0.82 us, x_anchor 2.72
//   [2.67-3.41] (goal 1.2 missed; 2.99 [2.47-3.07] in three runs at load 15-22 before the crop's
//   fields were put side by side). What a change still reads that a sprite does not, about
//   15 second-level misses: its timer's slot and timer (1.5), the crop's fields and its thing
//   record (3), its object and the list of its children (2), its stage-child list (1.7), the
//   two stage children switched (3.7), the reference to its sprite (1); the timer heap itself
//   stays cached. A four-way heap with one-integer keys was tried and left: more instructions,
//   no fewer misses. Reaching 1.2 needs a crop's stage state, the stage children's switches and
//   its timer entry in one place the frame reads (a crop store by stage time), which the
//   scheduler's per-timer callback and the stage children as objects do not allow.
//   FarmScissors with the cell index (1,000 fields against 10), four runs: 0.46-0.90 us against
//     0.23-0.45 us, x_anchor 1.1-2.6 (7.9-8.8 before; the map index alone 3.8, the crop's own
//     look-up by its start cell walked every crop until it used the index too).
// Measured 2026-12-29 (same flags and VM, pinned, load 14-17 from other builds; the build before
// and after in turn, five runs each): before a check's callbacks run, the timer scheduler walks
// the due entries at the top of its heap read-only and prefetches, level by level, their slots,
// their timers and what each timer's owner names for its tick (a crop: its fields, its object,
// its stage-child list, the places and then the two stage children its tick switches, its
// sprite's and tween's liveness blocks), so the 100 crops' misses of a change frame overlap
// instead of queueing; the callbacks, their order and what they change are as before.
//   before: crops 1.78 us [1.58-2.18], sprites 0.50 us [0.50-0.55], x_anchor 3.57 [3.09-3.72].
//   after:  crops 1.30 us [1.24-1.92], sprites 0.61 us [0.52-0.91], x_anchor 2.29 [1.92-2.59]
//     (goal 1.2 missed). Left (callgrind, 5,400 changes): 1,450 instructions a change in the
//     timer check against 150 for a sprite's SetSprite (the heap's sift 270, the prefetch walk
//     370, the art change and its switches, the next stage's sleep), and the misses that still
//     queue. Prefetching the
//     sprite's renderer too, and indexing the stage children by stage for the walk, did not
//     measurably move it. Reaching 1.2 still needs the crops' stage changes out of one timer
//     each on the shared heap.
// Measured 2026-12-29 (same flags and VM, pinned to one core, load 12-16 from other builds; the
// build before and after in turn, five runs each): the crops' ticks left the shared timer heap
// for the farm's own scheduler (CropTicks): each crop's next tick a 12-byte record filed under
// its due second, a second's records sorted once when it comes due, run at the start of the
// timer check with the same prefetch of what each tick reads; the stage changes, their frames
// and their order are as before.
//   before: crops 1.35 us [1.29-1.48], sprites 0.56 us [0.51-0.74], x_anchor 2.56 [2.18-2.64].
//   after:  crops 1.01 us [0.97-1.05], sprites 0.52 us [0.50-0.62], x_anchor 1.95 [1.63-2.04]
//     (goal 1.2 missed). Callgrind of the scheduler's runs (5,400 changes): 1,180 instructions a
//     change against 150 for a sprite's SetSprite: the art change 390 besides its SetSprite (the
//     two stage children's activations 190), the prefetch walk 260, filing the next tick 100
//     (its second's bucket found in an ordered map), the next stage's sleep 75. What is left is
//     the stage change itself and its cold lines: the crop, its object, its children. Without
//     the prefetch walk (five runs in turn with the build above, load 9-12): x_anchor 2.53
//     [2.42-3.00] against 1.91 [1.62-3.14]: the walk still pays for its instructions.
// Measured 2026-12-29 (same flags and VM, pinned to one core, load 9-13 from other builds; the
// build before and after in turn, seven runs each): a stage child without components or children
// is shown and hidden by SetActive inline (its two flags, no subtree walks); a crop switches the
// shown and the new stage's child by stage; what its tick reads sits in three lines after its
// status (its object, its stage children as objects and places, the addresses noted for the
// walk), so the walk asks for five lines of the crop instead of seven, two of each object
// instead of three and no stage-child list; the crop scheduler's buckets are a ring indexed by
// due second for 4,096 seconds (the ordered map only beyond) and its second a plain conversion.
//   before: crops 1.27 us [1.00-1.71], sprites 0.83 us [0.53-0.92], x_anchor 1.93 [1.71-2.26].
//   after:  crops 0.91 us [0.84-1.57], sprites 0.58 us [0.50-0.99], x_anchor 1.61 [1.58-1.69]
//     (goal 1.2 missed). FarmStill unchanged (crops 0.31-0.35 us both). Callgrind of the
//     scheduler's runs (5,400 changes, 512 KB second level, prefetches not modelled): 1,180 ->
//     805 instructions a change, first-level misses 43 -> 29, second-level 18.2 -> 16.1; of the
//     805 the art change 370 (the packed SetSprite 150 of them, the two switches 30), the walk 125,
//     the next stage's sleep 75, filing 65, the rest the scheduler's loop and the tick. Timed
//     split (a clock around the scheduler's run, five runs at load 4-6): the scheduler 125-150 us
//     of the crops' 300 frames (its walk 41-48 us, the ticks about 85 us) against 40-50 us for the
//     anchor's 900 SetSprite calls; the rest of either town's frames 130-150 us. For 1.2 the
//     scheduler would have to run the 900 changes in about 80 us, some 40 ns a change besides a
//     SetSprite; it takes about 95: the walk is bound by its lines (about 11 a change, against
//     about 4 for a sprite's SetSprite: the crop's two lines of its put item and three of its
//     own, its object, its child list, its two stage children, its sprite's liveness block) and
//     the ticks by their 650 instructions besides the SetSprite. Tried and left: prefetching the
//     sprite's renderer too (x_anchor 1.75-1.86 against 1.67-1.68); asking ahead while the ticks
//     run instead of the walk before them (three steps at 12/7/3, 24/14/6 and 40/24/10 ticks
//     ahead, ten runs: 1.99-2.13 against 1.80): the walk issues more misses at once; the put
//     item's crop flag beside its item (one line fewer a change): 1.79 [1.53-2.02] against 1.71
//     [1.45-2.04], within the spread.
// Measured 2026-12-29, later (same flags and VM, pinned to one core, load 0.2-1 for the last set):
// a crop shows its stage by its sprite alone (its template's stage children are left as they
// are: they carry no picture, and switching them was two activations and their lines a change);
// the scheduler no longer walks the due crops ahead (with the lines a change reads now, the walk
// cost more than it saved: eight runs each at load 2-7, x_anchor 1.35 [1.34-1.57] without it
// against 1.45 [1.40-1.56] with it); the sleep after the next stage change is worked out when the crop is
// bound; the ripening, the sprite name's building and the registry look-up are out of the
// change's path; a tick files into its ring bucket without the far seconds' path.
//   Callgrind of the scheduler's runs (5,400 changes): 805 -> 400 instructions a change (the
//   packed SetSprite about 100 of them, as for the anchor's sprite).
//   Three sets of five repetitions each (medians), the build before this round and this one in
//   turn: before 1.82 / 1.72 / 1.73 (crops 0.90-1.01 us a frame), after 1.39 / 1.38 / 1.49
//   (crops 0.76-1.11 us, sprites 0.52-0.83 us). Goal 1.2 missed. Where the rest is (a clock
//   around the scheduler, load 6): of the crops' 300 frames (about 212 us) the scheduler takes
//   about 64 us against the anchor's 37 us of SetSprite calls by name, and the frames themselves
//   about 148 us against 125 us (a still frame is 30 ns dearer with crops: 9 us; the frames
//   where 100 crops change, the rest). FarmStill x_empty 1.03-1.22.
//   The still frame's 30 ns were the game's timer scheduler, which only the sown town had (the
//   crops made it); every town runs it in the game (the events' and missions' timers start at
//   login), so both towns have it now: x_empty 1.14-1.17 -> 1.03-1.06, x_anchor (sets of three
//   and five repetitions, quiet machine, in turn with the build before) 1.25-1.49 (median 1.46)
//   -> 1.27-1.46 (median 1.41). Goal 1.2 missed.
// Measured 2026-12-29, afternoon (same flags and VM, pinned to cores 12-14, load 3-13 from other
// builds; the build before this round and the one after in turn): a crop's tick reads less and
// asks for more at once. The put item's kind sits beside its id (one line of it, not two); the
// tick's fields lie together from the crop's status to its sprite's name; each due crop's lines
// are asked for as the scheduler lists it; the breathing tween is not looked at while a growing
// crop goes from seed to seedling; the stage sprite is copied into the renderer in place (the
// collection's count and the material's buffer kept); the tick is inlined into the scheduler's
// check, the registry's version read inline; and a check before the first waiting record is due
// returns at once (each filing lowers that time).
//   Callgrind of the scheduler's runs (5,400 changes, a 512 KB second level simulated): 405 ->
//   318 instructions a change, 10.5 -> 9.5 second-level misses (the crop's own lines 2.5, its
//   sprite's liveness 1, the sprite, its renderer and their liveness 5, the scheduler 0.4).
//   Timed, fifteen runs each in turn: at load 13 x_anchor 1.382 [1.133-1.680] -> 1.216
//   [0.937-1.654]; at load 6 1.281 [1.201-1.599] -> 1.170 [1.087-1.358] (crops 0.675 -> 0.611 us a
//   frame, sprites 0.52 us). Split by frame (ten runs, load 2-5): the ten frames where crops
//   change 131-135 -> 85-116 us against the sprites' 62-77 us; the 290 still frames 94-106 ->
//   91-95 us against 88-93 us. Goal 1.2 met at load 6 (medians), not with room: runs range
//   1.09-1.36 and the figure rises as the machine gets quieter.
//   What the rest is: the change frames' misses. Without the SetSprite call the crops' change
//   frames take 48 us against the sprites' whole 65 us, so the scheduler and the tick cost
//   about as much as the sprites' re-texturing, and their instructions (about 200 a change) do
//   not account for it: a hundred crops' lines in one frame wait on each other however they are
//   asked for. Tried and left: asking for the stage sprite's lines a few ticks ahead (its liveness
//   through the weak pointer's token address): within the spread; noting at each filing where
//   the crop's sprite, renderer and their liveness lie and asking for those lines as the record
//   is listed: change frames 89 against 85 us; warming the next due second's crops in the still
//   frames before it (their lines, then their sprites', then their renderers'): change frames
//   95 -> 77 us but still frames 92 -> 113 us (the bench's frames run back to back, so the misses
//   only move); reading no line of the put item in the tick: within the spread.
// Measured 2026-12-29, evening (pinned to cores 6-8 or 12-14, quiet machine unless said): where
// the rest lies, by scratch builds. Split by frame kind (45 rounds, load 2.5), the 290 still
// frames cost the same within 2 % (93.1 against 91.2 us; callgrind counts 2,845 instructions a
// still frame on both sides) and the ten change frames hold the whole gap (103 against 66 us).
// Callgrind of the change frames alone (2,700 changes a side): 644 against 560 instructions a
// change, 11.3 against 6.6 second-level read misses (512 KB simulated). With every changed
// crop's controller, object, components and tokens read just before its frame, outside the
// timing (the bare sprites' objects and components alike), the crops' change frames go from
// 112 to 85 us and the sprites' from 75 to 61 us: of the crops' 37 us more, about 24 are the
// scheduler's and the tick's own work and about 13 their colder lines. Tried and left, each in
// turn with the build before: a two-step look-ahead in the tick loop (the sprite 8 crops ahead,
// its renderer and object 4 ahead): 1.297 -> 1.326 (12 runs each); the visibility pass asking
// for each dirty renderer's first line 8 renderers ahead and its object's flags and transform 4
// ahead: change frames 113.5 -> 117.3 us; the tick in three passes over a second's due crops
// (stage, art, filing): 114.6 -> 123.2 us; the anchor's sprites made where the crops are made in
// the town's build: 1.249 -> 1.251. Life tokens as the engine's own 16-byte blocks (a Ref's
// check reads a denser line), medians of 20-30 runs in turn: 1.264 -> 1.181, 1.265 -> 1.225,
// 1.242 -> 1.176, 1.263 -> 1.211; at load 9, 1.267 -> 1.230. Goal 1.2 met in two sets of four.
// Measured 2026-12-29, the next session (same code; pinned to cores 6-8 or 12-14, quiet machine,
// load under 1.3 but for the benches), medians of 15-30 runs: 1.163, 1.144, 1.196, then an hour
// later, when the same session's town_teardown ran a sixth slower at the same load, 1.256, 1.180,
// 1.208 and 1.183: goal 1.2 met in five sets of seven. Tried and left: asking, as the scheduler
// lists a due crop, for its object's flags and transform too (what the visibility pass reads):
// 1.204 -> 1.278 (30 runs each, in turn).
// Measured 2026-12-29, late (pinned to cores 6-8 or 12-14, quiet machine unless said). A kept
// packed sprite shown again (the crop's stage sprite) copied its material's name twice, into the
// renderer and into its sprite, at about 28 instructions each: the packed SetSprite now copies it
// only where it differs, inline on the way to the renderer. The scheduler files a run tick's next
// record beside the last one while it falls in the same second, takes a second's due records in
// one copy, and asks for every line of a crop's tick fields (the middle of three was left out
// where the block's place split them so). Callgrind of the scheduler's runs (5,400 changes): 318
// -> 260 instructions a change. FarmFrame is now the median of nine rounds (three before): a
// round's 300 frames take about 0.2 ms, so with three a run's figure moved by 0.08 (standard
// deviation, 30 runs) and a third of the runs exceeded 1.2 with the median at 1.15; with nine,
// 0.04 and one in fifteen, the median the same. Medians of 30-40 runs, the session's starting
// code and this in turn, both with nine rounds: 1.158 -> 1.145 and 1.146 -> 1.148 (cores 6-8),
// 1.150 -> 1.127 and 1.158 -> 1.133 (cores 12-14), 1.153 -> 1.122 with the tests running on cores
// 0-5; runs over 1.2: 0-20 % of a set. Split by frame kind (nine rounds, 25 runs): the ten frames
// where crops change 80.9 us against the sprites' 62.4 us, the 290 still frames 94.1 against
// 92.7 us (the same instructions; a crop town's lines). Tried and left: asking, eight ticks
// ahead, for the stage sprite's fields and liveness and, four ahead, for its renderer's lines
// (read from the sprite): 1.127 -> 1.153 and 1.117 -> 1.163, the sprite's alone 1.117 -> 1.171,
// the renderer's alone 1.184 (three rounds, 40 runs each); asking for the crops' lines into the second
// level only (prefetcht1): change frames 80.9 -> 84.2 us; comparing material names as two words
// without a call (the bench's are empty, so the plain compare is cheaper); forcing the packed
// SetSprite's helpers inline (4 instructions a change).
//   Review: the by-name SetSprite (the anchor's) now also compares the material's name before it
//   copies it, the same rule for both paths; the anchor got cheaper with it: 1.120 -> 1.126 and
//   1.134 -> 1.145 (30 runs each, in turn). The scheduler's filing keeps the bucket it last used
//   for every run of filings (the refiling of a check, a clock gone back): 255 instructions a
//   change, the same within one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/assets/bundle_writer.h"
#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/nrbf/encoding.h"
#include "engine/testing/world.h"
#include "engine/world/mixed_sprite.h"
#include "src/buildings/building_info.h"
#include "src/config/config_manager.h"
#include "src/config/config_table.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_ground_areaConfig.h"
#include "src/config/rows/Bm_ground_blockConfig.h"
#include "src/config/rows/Bm_plant_cropConfig.h"
#include "src/config/rows/Bm_plant_crop_parameterConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/server_time.h"
#include "src/core/timer_manager.h"
#include "src/data/user_data_manager.h"
#include "src/farm/farm_actions.h"
#include "src/farm/farm_ctrllers.h"
#include "src/farm/farm_setup.h"
#include "src/map/block_proxy.h"
#include "src/map/map_ctrller.h"
#include "src/ui/window/ui_assets.h"
#include "tests/src/config/config_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int kField = 21010001, kSeed = 40010001;
constexpr std::int64_t kNow = 100000;

// A table bundle as the configuration loader reads it (the tests' bundle writer).
using Tables = config_test::ConfigBundle;

// One unlocked block over 100 x 100 cells, the 2x2 field and a crop of an hour's growth.
void LoadFarmTables(const std::string& folder) {
  using namespace Bellmeadow::Config;
  Tables b;
  b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 99, 99}});
  Bm_ground_blockConfig block;
  block.blockId = 1;
  block.areaIds = {1};
  block.blockType = 1;
  block.unlockLv = 1;
  block.preBlocks = {-1};
  b.Table(std::vector<Bm_ground_blockConfig>{block});
  Bm_buildingConfig field;
  field.buildingDefId = kField;
  field.layer = 1;
  field.orient = 3;
  field.areas = {2, 2};
  field.position = 1;
  b.Table(std::vector<Bm_buildingConfig>{field});
  Module_item_defConfig fieldDef, seedDef;
  fieldDef.itemDefId = kField;
  fieldDef.type = 2101;
  fieldDef.resourceId = "field";
  fieldDef.unlockLv = 1;
  seedDef.itemDefId = kSeed;
  seedDef.type = 4001;
  seedDef.unlockLv = 1;
  b.Table(std::vector<Module_item_defConfig>{fieldDef, seedDef});
  b.Table(std::vector<Bm_plant_cropConfig>{{kSeed, 2101, 3600, 2, 1, 0, 1, true}});
  b.Table(std::vector<Bm_plant_crop_parameterConfig>{{kField, 2101, 1.0, 1.0, 1.0}});
  const std::string path = folder + "/tables.ab";
  engine::Files::WriteAtomic(path, b.Bytes());
  auto r = Bellmeadow::Config::ConfigManager::Instance()->LoadBundleFile(path);
  if (!r.ok) std::fprintf(stderr, "farm tables: %s\n", r.error.c_str());
}

enum class Crops { None, Growing, Ripe, Turning };
// Turning crops are sown so that each reaches its seedling stage (31% of its hour) within the
// first kTurnSeconds of the measured frames, a tenth of them each second.
constexpr int kTurnSeconds = 10;

// A town of fields in rows of 50 (2x2 each), empty, sown a minute ago or sown and ripe.
struct FarmTown {
  engine::testing::World world;
  MapCtrller* map = nullptr;
  std::vector<Grid> starts;

  FarmTown(int fields, Crops crops, const std::string& folder) {
    UIAssets::SetFallbackFolder(std::string(BM_SOURCE_DIR) + "/content/templates");
    LoadFarmTables(folder);
    ServerTime::Instance().SetServerSecond(kNow);
    Vo::ModuleProfile profile;
    profile.level = 1;
    UserDataManager::Instance().user = profile;
    BlockProxy::Instance().InitFrom("[1]");
    InstallFarm();
    // Every town runs the game's timers (the events' and missions' timers start at login), crops
    // or not: the empty town pays their frame as the sown one does.
    TimerManager::Instance();
    map = MapCtrller::Ensure();
    map->bInitedData = true;
    for (int i = 0; i < fields; ++i) {
      const Grid at(2 * (i % 50), 2 * (i / 50));
      BuildingInfo* info = BuildingProxy::Instance().AddBuidingInfo(at, kField);
      if (!info) continue;
      PutItem item;
      item.itemDefId = kField;
      item.buidlingInfo = info;
      map->PutThing(item, false, false);
      starts.push_back(at);
    }
    world.StepFrames(1);
    if (crops != Crops::None) {
      int i = 0;
      for (const Grid& at : starts) {
        const std::int64_t sown = crops == Crops::Ripe      ? kNow - 7200
                                  : crops == Crops::Turning ? kNow - 1116 + 1 + (i++ % kTurnSeconds)
                                                            : kNow - 60;
        ServerTime::Instance().SetServerSecond(sown);
        PutCropThing(PlantProxy::Instance().AddPlant(at, kSeed), {}, false);
      }
      ServerTime::Instance().SetServerSecond(kNow);
      world.StepFrames(1);
    }
    map->depth.SortStaticThings();
    map->LookAt(Grid(50, 20));
    world.StepFrames(2);
  }
  int growing() const {
    int n = 0;
    for (ThingOnMap* e : map->All())
      if (auto* f = dynamic_cast<FlowerCtrller*>(e->ctrl)) n += f->status == FlowerStatus::Seed;
    return n;
  }
  int artChanges() const {
    int n = 0;
    for (ThingOnMap* e : map->All())
      if (auto* f = dynamic_cast<FlowerCtrller*>(e->ctrl)) n += f->artChanges;
    return n;
  }
};

std::string Folder(const char* what) {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/bm-farm-" + what + "-" +
                             std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  return folder;
}

std::vector<double> Frames(int fields, Crops crops, std::size_t frames, int& growing, int& changes) {
  const std::string folder = Folder("frame");
  std::vector<double> out;
  {
    FarmTown town(fields, crops, folder);
    growing = town.growing();
    const int before = town.artChanges();
    for (std::size_t i = 0; i < frames; ++i) {
      auto t0 = Clock::now();
      town.world.app().Frame();
      out.push_back(Seconds(Clock::now() - t0));
    }
    changes = town.artChanges() - before;
  }
  std::filesystem::remove_all(folder);
  return out;
}

// The crops' town frame by frame, and what the anchor replays: per frame, the crops whose art
// changed in it (their index) with the sprite they now show; and each crop's place.
struct CropRun {
  std::vector<double> frames;
  std::vector<std::vector<std::pair<std::size_t, std::string>>> changes;
  std::vector<engine::Vec3> places;
  std::vector<std::string> firstSprites;
  int artChanges = 0;
};

// Two towns sown alike: the first plays the frames untimed and records which crop changed its art
// in which frame (reading every crop after each frame); the second plays the same frames timed,
// with nothing run between them, as in the game, where nothing reads 1,000 crops between frames.
CropRun GrowingCrops(int fields, std::size_t frames) {
  const std::string folder = Folder("crops");
  CropRun run;
  {
    FarmTown town(fields, Crops::Turning, folder);
    std::vector<FlowerCtrller*> crops;
    for (ThingOnMap* e : town.map->All())
      if (auto* f = dynamic_cast<FlowerCtrller*>(e->ctrl)) crops.push_back(f);
    std::vector<int> seen;
    for (FlowerCtrller* f : crops) {
      run.places.push_back(f->transform().position());
      run.firstSprites.push_back(f->spriteName);
      seen.push_back(f->artChanges);
    }
    for (std::size_t i = 0; i < frames; ++i) {
      town.world.app().Frame();
      auto& now = run.changes.emplace_back();
      for (std::size_t k = 0; k < crops.size(); ++k)
        if (crops[k]->artChanges != seen[k]) {
          seen[k] = crops[k]->artChanges;
          now.emplace_back(k, crops[k]->spriteName);
          ++run.artChanges;
        }
    }
  }
  {
    FarmTown town(fields, Crops::Turning, folder);
    const int before = town.artChanges();
    for (std::size_t i = 0; i < frames; ++i) {
      auto t0 = Clock::now();
      town.world.app().Frame();
      run.frames.push_back(Seconds(Clock::now() - t0));
    }
    if (town.artChanges() - before != run.artChanges)
      std::fprintf(stderr, "farm_frame: the timed town changed %d crops' art, the recorded one %d\n",
                   town.artChanges() - before, run.artChanges);
  }
  std::filesystem::remove_all(folder);
  return run;
}

// The anchor: the same town with its fields empty and one bare sprite per crop at its place,
// re-textured in the frames where its crop's art changed, each frame timed with its re-texturing.
std::vector<double> RetexturedSprites(int fields, const CropRun& run) {
  const std::string folder = Folder("sprites");
  std::vector<double> out;
  {
    FarmTown town(fields, Crops::None, folder);
    std::vector<engine::world::MixedSprite*> sprites;
    for (std::size_t k = 0; k < run.places.size(); ++k) {
      engine::Object* o = engine::Object::Create("sprite", &town.map->object());
      o->AddComponent<engine::world::SpriteRenderer>();
      auto* ms = o->AddComponent<engine::world::MixedSprite>();
      ms->SetSprite(run.firstSprites[k]);
      o->transform().SetPosition(run.places[k]);
      sprites.push_back(ms);
    }
    town.world.StepFrames(2);
    for (const auto& frame : run.changes) {
      auto t0 = Clock::now();
      for (const auto& [k, sprite] : frame) sprites[k]->SetSprite(sprite);
      town.world.app().Frame();
      out.push_back(Seconds(Clock::now() - t0));
    }
  }
  std::filesystem::remove_all(folder);
  return out;
}

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// Growing crops against re-textured sprites: every frame of kTurnSeconds counts (the seconds in
// which the crops' timers fire and their art changes included), so the ratio is of the means; its
// median over nine rounds (a round's frames take a fraction of a millisecond).
void FarmFrame(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  std::vector<double> ratios, ours, anchors;
  int changes = 0;
  for (auto _ : state) {
    for (int round = 0; round < 9; ++round) {
      CropRun run = GrowingCrops(fields, static_cast<std::size_t>(kTurnSeconds * 30));
      const double a = Mean(run.frames), b = Mean(RetexturedSprites(fields, run));
      ours.push_back(a);
      anchors.push_back(b);
      ratios.push_back(b > 0 ? a / b : 0);
      changes = run.artChanges;
    }
  }
  state.counters["fields"] = fields;
  state.counters["art_changes"] = changes;
  state.counters["crops_us"] = Median(ours) * 1e6;
  state.counters["sprites_us"] = Median(anchors) * 1e6;
  state.counters["x_anchor"] = Median(ratios);
}

// The still town as before: growing crops whose stage does not change against the empty town,
// and against the same crops ripe (x_ripe).
void FarmStill(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  std::vector<double> withCrops, without, withRipe;
  int growing = 0, none = 0, changes = 0, unused = 0;
  std::size_t frames = 0;
  for (auto _ : state) ++frames;
  for (int round = 0; round < 3; ++round) {
    auto a = Frames(fields, Crops::Growing, frames, growing, changes);
    auto b = Frames(fields, Crops::None, frames, none, unused);
    auto c = Frames(fields, Crops::Ripe, frames, unused, unused);
    withCrops.insert(withCrops.end(), a.begin(), a.end());
    without.insert(without.end(), b.begin(), b.end());
    withRipe.insert(withRipe.end(), c.begin(), c.end());
  }
  const double crops = Median(withCrops), empty = Median(without), ripe = Median(withRipe);
  state.counters["growing"] = growing;
  state.counters["art_changes"] = changes;
  state.counters["crops_ms"] = crops * 1e3;
  state.counters["empty_ms"] = empty * 1e3;
  state.counters["ripe_ms"] = ripe * 1e3;
  state.counters["x_empty"] = empty > 0 ? crops / empty : 0;
  state.counters["x_ripe"] = ripe > 0 ? crops / ripe : 0;
}

// The median of many scissors steps over growing crops, one field after another.
double ScissorsStep(int fields) {
  const std::string folder = Folder("scissors");
  std::vector<double> steps;
  {
    FarmTown town(fields, Crops::Growing, folder);
    std::size_t k = 0;
    for (int i = 0; i < 2001; ++i) {
      const Grid& at = town.starts[k++ % town.starts.size()];
      const Grid cell(at.x + 1, at.y + 1);  // a cell of the footprint that is not its start
      auto t0 = Clock::now();
      std::string why = Farm::ScissorsAt(cell);
      steps.push_back(Seconds(Clock::now() - t0));
      benchmark::DoNotOptimize(why);
    }
  }
  std::filesystem::remove_all(folder);
  return Median(steps);
}

void FarmScissors(benchmark::State& state) {
  double big = 0, small = 0;
  for (auto _ : state) {
    big = ScissorsStep(1000);
    small = ScissorsStep(10);
  }
  state.counters["step_1000_us"] = big * 1e6;
  state.counters["step_10_us"] = small * 1e6;
  state.counters["x_anchor"] = small > 0 ? big / small : 0;
}

}  // namespace

BENCHMARK(FarmFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FarmStill)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(FarmScissors)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
