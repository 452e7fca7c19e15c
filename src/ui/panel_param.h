#pragma once
#include "src/ui/window/panel_param.h"
