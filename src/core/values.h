// The argument array of broadcasts, window opens and callbacks: values of any type.
#pragma once

#include <any>
#include <vector>

using Values = std::vector<std::any>;
