// A request that greys the button that sent it until its outcome arrives.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/core/request.h"

class BtnRequest : public Request {
 public:
  // Greys the button at once when it exists.
  BtnRequest(engine::Object* button, std::string command, Json commandParams = Json::array());

  engine::Ref<engine::Object> btnGo;

  void Sucess(const Json& message) override;
  void Fail(int code, const std::string& msg) override;

  // The button's name and up to five ancestors' names, child first, joined with "/".
  static std::string GoPath(const engine::Object* button);

 private:
  void Restore();
};
