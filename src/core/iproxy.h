// The interface of the data proxies that the session owner fills from a login or visit payload.
#pragma once

struct GameInitAck;  // the login and visit payload (platform room)

class IProxy {
 public:
  virtual ~IProxy() = default;
  // Empties the proxy (or creates its inner containers) before it is filled.
  virtual void NewOrClear() = 0;
  virtual void Init(const GameInitAck& ack) = 0;
};
