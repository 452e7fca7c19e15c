// Result codes shared by the request pipeline and the features. Server codes arrive as a
// package's or a message's "code"; -2 and -3 are the client's own.
#pragma once

class NetworkConst {
 public:
  static constexpr int SUCCESS = 0;
  static constexpr int FEATURE_LOCKED = 20000;
  static constexpr int TOKEN_EXPIRED = 20050;
  static constexpr int TOKEN_INVALID = 20010;
  static constexpr int PKG_DUPLICATED = 20005;
  static constexpr int UNDER_MAINTAINANCE = 20046;
  static constexpr int REQUEST_EATEN_BY_SERVER = 10407;
  static constexpr int VISIT_TARGET_PATCH_OUT_OF_DATE = 20014;
  static constexpr int BE_REMOVED_FROM_GUILD = 21112;
  // Time-out, transport failure, traffic abandoned.
  static constexpr int OTHER_ERROR_CODE = -2;
  // Empty or unreadable answer, or no message for a request.
  static constexpr int EMPTY_ERROR_CODE = -3;
};
