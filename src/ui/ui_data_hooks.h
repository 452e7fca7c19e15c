// What the player data asks of the UI room, installed into its hooks at start-up.
#pragma once

// The UI's part when a town is taken down (entering or leaving a visit, returning to login):
// running flights and effects end without callbacks, anchored tips hide, every window closes and
// the sprite outlines clear; on the return to login the pop-up queue empties and the looped sound pauses too. Installed as
// the session owner's teardown hooks; hooks another room installed first still run, before these.
void InstallTownTeardown();
// The player data's spending sound: Sound_Expend on the shared source when diamonds or coins
// are spent (nothing before the sound player exists).
void InstallSpendSound();
// The player data's reward bursts: the entity applier opens and closes the flight helper's
// animation queue around the entities that ask for it.
void InstallAnimationQueue();
// The player data's toasts (through the app-wide overlay) and the screen position of the last
// pointer event (where gains fly from when no position is given).
void InstallToastAndPointer();
// The steps alone.
void TearDownTownUI();
