// Where the tests find the checkout and the build folder. The values live in one generated file
// per build folder, so the compile commands of the tests name no folder and clones share the
// compiler cache; every test source sees these through a forced include.
#pragma once

extern const char* const bm_test_source_dir;
extern const char* const bm_test_binary_dir;
#define BM_SOURCE_DIR bm_test_source_dir
#define BM_BINARY_DIR bm_test_binary_dir
