// What every vendor SDK stand-in shares: the scripted behaviour, the record of calls, and the
// delivery of answers on a later frame (native SDKs answer from outside the frame loop; here the
// answer is queued and handed over at the start of a later frame, through the App's frame hook).
//
// Behaviour comes from "sdk_behaviour.json" in the data folder (engine::Files::DataFolder()).
// Without the file every SDK behaves as a local account that initialises and logs in at once.
// The file is one JSON object; every member is optional:
//
//   {
//     "delay_frames": 1,                 // frames between a call and its answer (at least 1)
//     "account": {
//       "init":   ANSWERS,               // answers to initSdk          (default {"code":0})
//       "login":  ANSWERS,               // answers to login            (default code 0, op 5)
//       "switch_account": ANSWERS,       // login answers to switchAccount (default op 1)
//       "login_facebook": ANSWERS,       // login answers to loginFacebook (default op 2)
//       "bind":   ANSWERS,               // bind answers to bindAccount (default platform 1)
//       "pay":    ANSWERS,               // pay answers to pay          (default code 0)
//       "check_order": ANSWERS,          // pay answers to checkOrder   (default code 834)
//       "logout": true,                  // logout's result
//       "sdk_id": "local-1", "vn_id": "", "fb_id": "", "gg_id": "", "gc_id": ""
//     },
//     "facebook": { "initialized": false, "logged_in": false, "user_id": "", "name": "",
//                   "picture": "", "friends": [ {"id","name","picture"} ],
//                   "graph_error": "", "refresh_error": "" },
//     "device": { "android_id": "bm-local-device", "imei": "null" },
//     "crash": { "initialized": true }
//   }
//
// ANSWERS is one answer or an array of answers used in turn (the last one repeats). An answer
// object is merged over the default answer of its kind; a JSON string is sent as it is (for
// malformed answers); null means the SDK never answers that call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/json.h"

namespace engine::sdk {

using Json = engine::json::Json;

// One call a stand-in received, with its arguments in call order.
struct Call {
  std::string sdk;     // "account", "facebook", "attribution", "analytics", "crash", "push", "clipboard"
  std::string method;  // the vendor's method name ("initSdk", "trackEvent", "logGain", ...)
  Json args;           // array of the arguments
  int frame = 0;       // engine::Time frameCount at the call
};

class Recorder {
 public:
  static void Add(const std::string& sdk, const std::string& method, Json args);
  static const std::vector<Call>& Calls();
  // The calls of one SDK, optionally of one method only.
  static std::vector<Call> Of(const std::string& sdk, const std::string& method = {});
  static void Clear();
  // One line per call: "frame sdk.method [args]"; only the given SDK when sdk is not empty.
  static std::string Dump(const std::string& sdk = {});
};

class Behaviour {
 public:
  static constexpr const char* kFileName = "sdk_behaviour.json";
  // Reads the file from the data folder; a missing file means the defaults. A file that cannot
  // be read or parsed keeps the defaults and returns false with the reason.
  static bool LoadFromDataFolder(std::string* error = nullptr);
  // Replaces the behaviour with the given text or object (tests, the console).
  static bool LoadText(const std::string& text, std::string* error = nullptr);
  static void Set(Json behaviour);
  static const Json& Get();
  // The member at "a/b" or null.
  static const Json& At(const std::string& path);
  // The next scripted answer of a kind ("account/login"). Arrays are used in turn and their
  // last entry repeats.
  struct Scripted {
    bool scripted = false;  // the behaviour names this kind
    bool silent = false;    // scripted as null: no answer at all
    Json answer;            // object to merge over the default, or a string sent as it is
  };
  static Scripted Next(const std::string& path);
  static int DelayFrames();
  // Counts replacements of the behaviour: stand-ins take their starting state (account ids,
  // the social user) afresh from a new behaviour.
  static int Generation();
};

// Runs fn at the start of a later frame (DelayFrames() frames from now) of the current App.
// Pending deliveries are dropped by the engine reset (a new test world).
void DeliverLater(std::function<void()> fn);
// Number of answers queued and not yet delivered.
int PendingDeliveries();

// Sends a JSON answer text to an engine message entry of a named scene object, as native code
// does; an answer for a missing object is dropped with a warning.
void SendToObject(const std::string& objectName, const std::string& entry, const std::string& text);

}  // namespace engine::sdk
