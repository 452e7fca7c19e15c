// Small platform services the game reaches outside the engine: the crash reporter, the push
// notification SDK, the clipboard and the device ids. Calls are recorded under "crash", "push"
// and "clipboard".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine::sdk {

class CrashReporter {
 public:
  static void Init(const std::string& appId);
  static bool IsInitialized();  // after Init, unless the behaviour's "crash/initialized" is false
  static void SetUserId(const std::string& userId);
  // A report carries the extra data of the registered provider (asked at each report) as a
  // fourth recorded argument; without a provider it carries none.
  static void ReportException(const std::string& name, const std::string& reason,
                              const std::string& stackTrace);
  using ExtraData = std::map<std::string, std::string>;
  static void SetExtraDataProvider(std::function<ExtraData()> provider);
  static bool HasExtraDataProvider();
  // The reporter's own log (kept with the next report on a phone): recorded with its level.
  enum class LogLevel { Info = 0, Warning = 1, Error = 2 };
  static void PrintLog(LogLevel level, const std::string& message);
};

// A local notification as scheduled, kept until the engine reset.
struct LocalNotification {
  int builderId = 0;
  std::string content;
  std::string title;
  int notificationId = 0;
  int delaySeconds = 0;
  std::string extras;
};

class PushSdk {
 public:
  static void StartPush(const std::string& callbackObjectName);
  static void AddLocalNotification(int builderId, const std::string& content,
                                   const std::string& title, int notificationId, int delaySeconds,
                                   const std::string& extras);
  static bool started();
  static const std::vector<LocalNotification>& Scheduled();
};

class Clipboard {
 public:
  static void SetText(const std::string& text);
  static std::string GetText();
};

// The phone's back key and the app's Android activity. The key is held by a test or the console;
// moving the task to the back is recorded under "activity".
class Activity {
 public:
  static bool BackKeyHeld();
  static void SetBackKeyHeld(bool held);
  static void MoveTaskToBack(bool nonRoot);
};

// The engine's full-screen movie player: the request is recorded under "movie" (file, background
// colour, control mode, scaling mode); decoding and showing the film is the phone's.
class FullScreenMovie {
 public:
  static void Play(const std::string& path, const std::string& background, const std::string& controlMode,
                   const std::string& scalingMode);
  // The player's end (a tap with the cancel-on-input mode): recorded as "Ended".
  static void Ended(const std::string& path);
};

// Device ids as the platform reports them; "null" stands for a missing id.
class DeviceIds {
 public:
  static std::string AndroidId();  // behaviour "device/android_id", default "bm-local-device"
  static std::string Imei();       // behaviour "device/imei", default "null"
  // The device's own IPv4 address: behaviour "device/ip", else the first interface that is up and
  // not loopback, else "127.0.0.1".
  static std::string NetworkAddress();
};

}  // namespace engine::sdk
