#include "src/config/app_data.h"

void AppData::Reset() {
  vnId.clear();
  WEB_HOST.clear();
  CDN_HOST.clear();
  USER_ID = 0;
  TOKEN.clear();
  LANG.clear();
  PHP_VER.clear();
  TIME_OFFSET = 0;
  IS_COMPRESS = false;
  IS_INSTALL = false;
}
