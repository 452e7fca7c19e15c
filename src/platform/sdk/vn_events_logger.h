// VNEventsLogger: reports five moments of a player's life to the install-attribution SDK and to
// the social-network SDK's app events, starts the attribution SDK, and supplies the device ids.
// Facebook events are skipped silently while that SDK is not initialised.
#pragma once

#include <string>

class VNEventsLogger {
 public:
  static inline bool enableKestrel = true;
  static inline bool enableFacebook = true;

  // Starts the attribution SDK with the Parameter settings "KestrelDevKey" and "KestrelAppID",
  // handing it the device ids that are known, then posts funnel step 7.
  static void Init();
  // The Android id; "null" when the platform has none.
  static std::string Get_Device_ID();
  // The telephony device id; "null" when there is none.
  static std::string GetIMEI();

  static void LogRegister();
  static void LogGameLoggedIn();
  // The caller sends it once, the first time the tutorial marks its final step.
  static void LogTutorialComplete();
  // Sends events for level 10 only.
  static void LogLevelUp(int level);
  static void LogPurchase(const std::string& currency, const std::string& costNum,
                          const std::string& productId);
};
