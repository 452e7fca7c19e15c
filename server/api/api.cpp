/*
 * Keeps API handlers by name behind one mutex and provides a stoppable wait for delayed answers.
 * Lookups hand out a shared entry, or a copy of the vendor handler, so the lock is released before
 * a caller runs it. Context::Delay ends early through StopSignal, which stays stopped until Reset.
 */
#include "server/api/api.h"

namespace server {

void Context::Delay(std::chrono::milliseconds duration) const { stop_.WaitFor(duration); }

void Api::SetVendorHandler(VendorHandler handler) {
  std::lock_guard lock(mutex_);
  vendor_ = std::move(handler);
}

Api::VendorHandler Api::vendorHandler() const {
  std::lock_guard lock(mutex_);
  return vendor_;
}

void Api::Register(const std::string& name, Access access, Handler handler, Effect effect) {
  std::lock_guard lock(mutex_);
  entries_[name] = std::make_shared<const Entry>(Entry{access, std::move(handler), effect, nullptr});
}

void Api::Register(const std::string& name, Access access, Handler writes, Handler answer) {
  std::lock_guard lock(mutex_);
  entries_[name] =
      std::make_shared<const Entry>(Entry{access, std::move(writes), Effect::kWritesThenReads, std::move(answer)});
}

std::shared_ptr<const Api::Entry> Api::Find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(name);
  if (it == entries_.end()) return nullptr;
  return it->second;
}

void StopSignal::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  cv_.notify_all();
}

void StopSignal::Reset() {
  std::lock_guard lock(mutex_);
  stopped_ = false;
}

bool StopSignal::WaitFor(std::chrono::milliseconds duration) const {
  std::unique_lock lock(mutex_);
  // The predicate ignores spurious wake-ups and makes a Stop that came before the wait end it at
  // once.
  return cv_.wait_for(lock, duration, [this] { return stopped_; });
}

}  // namespace server
