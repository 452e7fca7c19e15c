/*
 * Composes one statistics line from the engine's device data and the host's debug mode and device
 * id.
 */
#include "src/core/system_info_x.h"

#include "engine/core/device.h"
#include "engine/core/format.h"
#include "src/core/server_link_host.h"

int SystemInfoX::formatOS() {
  const std::string& platform = engine::Device::platform();
  // Names are compared exactly, including case; both of these count as iOS.
  if (platform == "iOS" || platform == "IPhonePlayer") return 1;
  if (platform == "Android") return 4;
  if (platform == "WP8Player") return 5;
  return 6;
}

std::string SystemInfoX::internetReachability() {
  return engine::Device::internetReachability() == engine::NetworkReachability::ViaCarrierDataNetwork ? "3G/4G"
                                                                                                      : "wifi";
}

std::string SystemInfoX::Formatted() {
  // A copy, because it is edited below: "X|1" becomes "X 1".
  std::string model = engine::Device::deviceModel();
  // The fields are separated by "|": one inside the model would shift every later field.
  for (char& c : model)
    if (c == '|') c = ' ';
  // Without an installed host the default one answers: debug mode off and "null" as the device id.
  ServerLinkHost& host = ServerLink::host();
  // The arguments follow the placeholder numbers, so a new field must be added to both in the same
  // place.
  return engine::Format("device:{0}|debug:{1}|os:{2}|width:{3}|height:{4}|memory:{5}|network:{6}|deviceId:{7}|",
                        model, host.PhonomaniaMode(), formatOS(), engine::Screen::width(), engine::Screen::height(),
                        engine::Device::systemMemorySize(), internetReachability(), host.DeviceId());
}
