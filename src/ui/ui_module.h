#pragma once
#include "src/ui/window/ui_module.h"
