#include "src/shop/collections/collection_windows.h"

void InstallCollectionWindows() {}
