// The start-up funnel log: `analyte` is one numbered record of how far a start of the app got,
// `WayLaidTransmitter` posts it to the Parameter setting "WAYLAID_HOST" as
// {"content": record JSON text, "secret": md5(record JSON text + "WaylaidMD5Suffix")} while the
// version file allows it and before the game is entered. Transfer results are ignored.
//
// The record never carries the session token: its "token" member is always empty (the endpoint
// is outside the game server and gets nothing that would let it act as the player).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "src/core/singleton.h"

class analyte {
 public:
  class Message {
   public:
    std::int32_t game_id = 0;
    std::int32_t area_id = 0;
    std::string uid;
    std::string time;
    std::int32_t coin = 0;
    std::int32_t cash = 0;
    std::int32_t level = 1;
    std::string rtime;
    std::string token;  // kept empty (see above)
    std::string ip;
    std::string act = "activate";
    float value = 0;
    float value2 = 0;
    std::string tid;
    std::string item;
    std::string ToJson() const;
  };

  // Fills every member from the settings, the profile and the clock at creation.
  explicit analyte(int step, const std::string& act = "activate");

  std::string filter;
  std::int32_t time = 0;
  std::string channel;
  std::int32_t level = 0;
  Message message;

  // {"filter","time","channel","level","message": Message::ToJson() as a JSON string}
  std::string ToJson() const;
};

class WayLaidTransmitter : public SingleInstance<WayLaidTransmitter> {
 public:
  // Posts the record when allowed; each call starts its own transfer.
  void Post(const analyte& record);

  // The last record posted and its tag.
  const std::string& lastJson() const { return lastJson_; }
  const std::string& lastSecret() const { return lastSecret_; }
  // The body of a record: {"content": json, "secret": md5(json + suffix)}.
  static std::string Body(const std::string& json, const std::string& secret);
  static std::string Secret(const std::string& json);

  // Makes the transmitter the poster of the start-up steps src/app records (app::Funnel).
  static void InstallAsFunnelPoster();

  using Headers = std::vector<std::pair<std::string, std::string>>;
  const Headers& headers() const { return headers_; }
  // How a body leaves: by default an HTTP POST carried by a routine of the transmitter until the
  // transfer ends. Tests put a recorder here.
  using Transport = std::function<void(const std::string& url, const std::string& body, const Headers& headers)>;
  static void SetTransport(Transport transport);

 private:
  Headers headers_{{"Content-Type", "application/json"}};
  std::string lastJson_;
  std::string lastSecret_;
};
