// Start-up wiring of this room: its components join the global component registry, and the
// skeleton spawn helpers (SkeletonAnimationPlayer::PlayOnece / Play) load their templates
// through the game's template loader with the bundle suffix. The program calls it once after its settings are read.
#pragma once

void InstallFxServices();
