// Registers the map's presentation components (pad, movers, ambient life, fixed-depth props)
// for templates; once per run.
#pragma once

void RegisterMapComponents();
