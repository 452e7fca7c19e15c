// "statistics.saveLog": one user action or device fact for the server's statistics, with the
// parameters [user id, act, [tid, item, value]]. Built before the own profile is loaded it is
// invalid and Do sends nothing (no callback either).
#pragma once

#include <string>

#include "src/core/request.h"

class StatisticsSaveLogReq : public Request {
 public:
  StatisticsSaveLogReq(std::string act, std::string tid, std::string item, std::string value);

  std::string act, tid, item, value;
  bool isValid = true;

  void Do(ServiceSuccess onSuccess, ServiceFail onFail) override;

  // Builds and sends one without callbacks.
  static void Send(std::string act, std::string tid, std::string item, std::string value);
};
