/*
 * Turns a caught exception into one error log line, naming its source if there is one, and lets
 * nothing thrown along the way escape.
 */
#include "engine/core/guard.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {
namespace {

// Rethrowing is how the stored exception's type is recovered; error must not be null.
std::string Message(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// A throw from the logger ends here, so the line is lost but the caller continues.
void Write(std::string line) noexcept {
  try {
    Log::Error(line);
  } catch (...) {
  }
}

}  // namespace

void ReportThrown(std::string_view what, std::exception_ptr error) noexcept {
  try {
    // Joining strings can itself throw, which would end the program in a noexcept function without
    // this try.
    Write(std::string(what) + " failed: " + Message(error));
  } catch (...) {
  }
}

void ReportThrown(std::string_view what, const Ref<Object>& source, std::exception_ptr error) noexcept {
  try {
    Object* o = source.get();
    Write(std::string(what) + " on " + (o ? o->transform().Path() : "(destroyed)") + " failed: " + Message(error));
  } catch (...) {
  }
}

void ReportThrown(std::string_view what, const Ref<Component>& source, std::exception_ptr error) noexcept {
  try {
    Component* c = source.get();
    // The component is asked for its type and path only when the reference still yields one.
    std::string where = c ? std::string(c->TypeName()) + " on " + c->object().transform().Path() : "(destroyed)";
    Write(std::string(what) + " of " + where + " failed: " + Message(error));
  } catch (...) {
  }
}

}  // namespace engine
