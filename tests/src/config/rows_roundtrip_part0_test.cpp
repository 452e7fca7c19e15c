// Rows of every table survive writing and reading back (part 1 of 4).
#include "src/config/rows/all_rows.h"
#include "src/config/rows_roundtrip.h"

BM_ROW_CLASSES_PART0(BM_ROUND_TRIP_TEST)
