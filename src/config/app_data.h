// The values of the login answer that every feature reads; written by the login on every
// login, empty until the first.
#pragma once

#include <cstdint>
#include <string>

class AppData {
 public:
  static inline std::string vnId;
  static inline std::string WEB_HOST;
  static inline std::string CDN_HOST;
  static inline std::int32_t USER_ID = 0;
  static inline std::string TOKEN;
  static inline std::string LANG;
  static inline std::string PHP_VER;  // the server branch; empty at start
  static inline std::int32_t TIME_OFFSET = 0;
  static inline bool IS_COMPRESS = false;
  static inline bool IS_INSTALL = false;

  // Back to the start state (tests, a new session).
  static void Reset();
};
