/*
 * Holds the recorded calls, the scripted behaviour and the queue of answers in one HostState,
 * which an engine reset replaces whole. The first query of the behaviour loads it from the data
 * folder, unless a text or object was set before. Answers handed to DeliverLater wait in the queue
 * until RunDue, called through the App's frame hook, has counted their frames down.
 */
#include "engine/sdk/sdk_host.h"

#include <map>
#include <sstream>
#include <utility>

#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"

namespace engine::sdk {
namespace {

struct Pending {
  int framesLeft = 1;
  std::function<void()> fn;
};

struct HostState {
  std::vector<Call> calls;
  Json behaviour = Json::object();
  bool loaded = false;
  std::map<std::string, std::size_t> nextIndex;  // per answer kind, the entry used next
  int generation = 0;
  std::vector<Pending> pending;
  // Compared by address only, to tell whether RunDue is already hooked into the current App.
  App* hookedApp = nullptr;
};

HostState& State() {
  static HostState state;
  static bool hooked = [] {
    AddResetHook([] { state = HostState{}; });
    return true;
  }();
  (void)hooked;
  return state;
}

// One lasting null value, so that At can return a reference even when the path leads nowhere.
const Json& NullJson() {
  static const Json null;
  return null;
}

// LoadFromDataFolder marks the state as loaded before it reads, so an unreadable file is warned
// about once and not at every query.
void EnsureLoaded() {
  if (!State().loaded) {
    std::string error;
    if (!Behaviour::LoadFromDataFolder(&error)) Log::Warning("sdk: " + error);
  }
}

// Due answers are moved out of the queue before any of them runs, because an answer may call
// DeliverLater, and growing the queue would invalidate the iterator. An entry queued with 2 drops
// to 1 on the first pass and runs on the second; those due together run in the order they were
// queued.
void RunDue() {
  auto& s = State();
  std::vector<std::function<void()>> due;
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    if (--it->framesLeft <= 0) {
      due.push_back(std::move(it->fn));
      it = s.pending.erase(it);
    } else {
      ++it;
    }
  }
  // An answer may start another call; it queues for a later frame.
  for (auto& fn : due) fn();
}

}  // namespace

void Recorder::Add(const std::string& sdk, const std::string& method, Json args) {
  // A single value is wrapped, so the arguments of a Call are always an array.
  if (!args.is_array()) args = Json::array({std::move(args)});
  const int frame = App::HasCurrent() ? Time::frameCount() : 0;
  State().calls.push_back({sdk, method, std::move(args), frame});
}

const std::vector<Call>& Recorder::Calls() { return State().calls; }

std::vector<Call> Recorder::Of(const std::string& sdk, const std::string& method) {
  std::vector<Call> out;
  for (const auto& c : State().calls)
    if (c.sdk == sdk && (method.empty() || c.method == method)) out.push_back(c);
  return out;
}

void Recorder::Clear() { State().calls.clear(); }

std::string Recorder::Dump(const std::string& sdk) {
  std::ostringstream out;
  for (const auto& c : State().calls) {
    if (!sdk.empty() && c.sdk != sdk) continue;
    out << c.frame << ' ' << c.sdk << '.' << c.method << ' ' << c.args.dump() << '\n';
  }
  return out.str();
}

bool Behaviour::LoadFromDataFolder(std::string* error) {
  auto& s = State();
  // The empty defaults are put in place before the file is looked for, so each early return below
  // leaves a usable state. A successful load raises the generation twice, here and in Set, so
  // compare it for change and don't count loads by it.
  s.loaded = true;
  s.behaviour = Json::object();
  s.nextIndex.clear();
  ++s.generation;
  if (Files::DataFolder().empty()) return true;
  auto path = Files::JoinUnder(Files::DataFolder(), kFileName);
  if (!path || !Files::Exists(*path)) return true;
  std::string readError;
  auto text = Files::ReadFile(*path, &readError);
  if (!text) {
    if (error) *error = std::string(kFileName) + ": " + readError;
    return false;
  }
  std::string parseError;
  if (!LoadText(*text, &parseError)) {
    if (error) *error = std::string(kFileName) + ": " + parseError;
    return false;
  }
  return true;
}

bool Behaviour::LoadText(const std::string& text, std::string* error) {
  auto parsed = json::ParseJson(text);
  if (!parsed) {
    if (error) *error = parsed.error + " at byte " + std::to_string(parsed.position);
    return false;
  }
  if (!parsed.value.is_object()) {
    if (error) *error = "the behaviour must be a JSON object";
    return false;
  }
  // Reached only by a valid object; a rejected text leaves the current behaviour, its generation
  // and its answer positions untouched.
  Set(std::move(parsed.value));
  return true;
}

void Behaviour::Set(Json behaviour) {
  auto& s = State();
  s.behaviour = behaviour.is_object() ? std::move(behaviour) : Json::object();
  s.loaded = true;
  s.nextIndex.clear();
  ++s.generation;
}

int Behaviour::Generation() {
  EnsureLoaded();
  return State().generation;
}

const Json& Behaviour::Get() {
  EnsureLoaded();
  return State().behaviour;
}

// Walks one key per step: "device/ip" looks up "device", then "ip" from position 7. Arrays are not
// entered, so a path through one gives null. The reference points into the behaviour and lasts
// only until that is replaced.
const Json& Behaviour::At(const std::string& path) {
  const Json* node = &Get();
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string key = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!node->is_object()) return NullJson();
    auto it = node->find(key);
    if (it == node->end()) return NullJson();
    node = &*it;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return *node;
}

Behaviour::Scripted Behaviour::Next(const std::string& path) {
  Scripted out;
  const std::size_t slash = path.rfind('/');
  const Json& parent = slash == std::string::npos ? Get() : At(path.substr(0, slash));
  const std::string key = slash == std::string::npos ? path : path.substr(slash + 1);
  // The parent is asked for the key, instead of using At for the full path, because At can't tell
  // a missing member (use the default) from a scripted null (stay silent).
  if (!parent.is_object() || !parent.contains(key)) return out;
  out.scripted = true;
  const Json& node = parent.at(key);
  const Json* entry = &node;
  if (node.is_array()) {
    if (node.empty()) {
      out.scripted = false;
      return out;
    }
    std::size_t& index = State().nextIndex[path];
    // The stored index keeps growing and is capped on reading: with two entries, successive calls
    // use 0, 1, 1 and so on. An empty array was treated above as not scripted, so size() - 1 can't
    // wrap round.
    entry = &node.at(std::min(index, node.size() - 1));
    ++index;
  }
  if (entry->is_null()) {
    out.silent = true;
    return out;
  }
  out.answer = *entry;
  return out;
}

int Behaviour::DelayFrames() {
  const Json& d = At("delay_frames");
  // Zero, a negative number or a fraction such as 1.5 falls back to one frame.
  if (d.is_number_integer() && d.get<int>() >= 1) return d.get<int>();
  return 1;
}

void DeliverLater(std::function<void()> fn) {
  if (!App::HasCurrent()) {
    Log::Error("sdk: an answer was dropped because no app is running");
    return;
  }
  auto& s = State();
  App& app = App::Current();
  if (s.hookedApp != &app) {
    app.AddFrameHook(RunDue);
    s.hookedApp = &app;
  }
  // The delay is fixed when the answer is queued; replacing the behaviour later doesn't change it.
  s.pending.push_back({Behaviour::DelayFrames(), std::move(fn)});
}

int PendingDeliveries() { return static_cast<int>(State().pending.size()); }

void SendToObject(const std::string& objectName, const std::string& entry, const std::string& text) {
  Object* target = FindObject(objectName);
  if (!target) {
    Log::Warning("sdk: no object \"" + objectName + "\" for the answer " + entry + "; dropped");
    return;
  }
  // The payload is a std::any holding a std::string, so the receiver must cast it to exactly that
  // type.
  target->SendMessage(entry, std::any(text));
}

}  // namespace engine::sdk
