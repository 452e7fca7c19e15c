// The device in one line of text for the server's statistics log.
#pragma once

#include <string>

class SystemInfoX {
 public:
  // "device:{0}|debug:{1}|os:{2}|width:{3}|height:{4}|memory:{5}|network:{6}|deviceId:{7}|"
  static std::string Formatted();
  // 1 iOS, 4 Android, 5 Windows Phone 8, 6 any other platform.
  static int formatOS();
  // "3G/4G" on the carrier's data network, else "wifi" (also without a connection).
  static std::string internetReachability();
};
