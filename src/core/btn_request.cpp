/*
 * Ties a button's look to the life of one request. The constructor greys it, and either outcome
 * runs the base class's handling before Restore. The button is held through a Ref and looked up
 * again each time.
 */
#include "src/core/btn_request.h"

#include <utility>

#include "src/core/server_link_host.h"

BtnRequest::BtnRequest(engine::Object* button, std::string command, Json commandParams)
    : Request(std::move(command), std::move(commandParams)), btnGo(button) {
  if (engine::Object* b = btnGo.get()) ServerLink::host().SetGray(*b);
}

void BtnRequest::Sucess(const Json& message) {
  Request::Sucess(message);
  Restore();
}

void BtnRequest::Fail(int code, const std::string& msg) {
  Request::Fail(code, msg);
  Restore();
}

void BtnRequest::Restore() {
  // A button destroyed while the request was pending has nothing left to restore.
  if (engine::Object* b = btnGo.get()) ServerLink::host().SetNormal(*b);
}

std::string BtnRequest::GoPath(const engine::Object* button) {
  if (!button) return {};
  std::string path = button->name();
  const engine::Object* at = button->parent();
  // Stops at the root or after five ancestors, whichever comes first.
  for (int i = 0; i < 5 && at; ++i, at = at->parent()) path += "/" + at->name();
  return path;
}
