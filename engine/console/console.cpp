/*
 * Turns lines of text into commands and runs them from the app's end-of-frame hook. Script lines
 * and terminal input join one queue, which Pump works through in order; Execute splits a line and
 * looks up its handler by the first word. A handler finishes at once or returns a condition, which
 * Pump then polls once a frame, holding back the rest of the queue until it is met or times out.
 * Script mode ends the program at the first failure, while a terminal session goes on to the next
 * line.
 */
#include "engine/console/console.h"

#include <poll.h>
#include <unistd.h>

#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/core/time.h"

namespace engine::console {

// Text after the number, as in "5s", is refused by comparing lengths; stod throws on an empty or
// non-numeric word. out may be changed even when the result is false.
bool ParseNumber(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && out >= 0;
  } catch (...) {
    return false;
  }
}

// "12x" stops at the x and fails the end check, though out is already 12; a value too large for
// int fails through ec.
bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

namespace {

void DumpObject(const Object& o, int depth, std::ostringstream& out) {
  // Returning here hides the whole subtree, so children of an inactive object aren't listed
  // either.
  if (o.destroying() || !o.activeSelf()) return;
  out << std::string(depth * 2, ' ') << EscapeLineBreaks(o.name());
  for (Component* c : o.components()) {
    std::string d = c->Describe();
    if (!d.empty()) out << " [" << EscapeLineBreaks(d) << "]";
    else if (c->TypeName() != "Component") out << " [" << c->TypeName() << "]";
  }
  out << "\n";
  for (auto& child : o.children()) DumpObject(*child, depth + 1, out);
}

}  // namespace

Args SplitLine(const std::string& line) {
  Args words;
  std::string cur;
  // any records that a word has begun, even an empty one: "" yields an empty word, while a run of
  // spaces yields none.
  bool inQuotes = false, any = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char ch = line[i];
    // Tested before the plain quote, so \" doesn't toggle quoting; a backslash before anything
    // else is kept as it is.
    if (ch == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      cur += '"';
      ++i;
      any = true;
    } else if (ch == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if ((ch == ' ' || ch == '\t') && !inQuotes) {
      if (any) words.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any) words.push_back(cur);
  return words;
}

// Runs of spaces between unquoted words come out as one, since the words were already split.
std::string RestOf(const Args& words, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
  return out;
}

std::string Console::DumpObjects(App& app) {
  std::ostringstream out;
  for (Scene* s : {&app.activeScene(), &app.persistentScene()})
    for (auto& root : s->roots()) DumpObject(*root, 0, out);
  return out.str();
}

Console::Console(App& app, std::ostream& out) : app_(app), out_(out) {
  Register("help", "help — lists the commands", [this](const Args&) {
    std::string text;
    for (auto& [name, entry] : commands_) text += entry.first + "\n";
    text += "A path or text with spaces goes in double quotes (\"UI Root/LoginPanel\"); as a command's last\n"
            "argument it may also be typed unquoted, to the end of the line.\n";
    return Result::Ok(text);
  });
  Register("quit", "quit — ends the program", [this](const Args&) {
    app_.Quit();
    return Result::Ok();
  });
  Register("frames", "frames N — runs N frames", [](const Args& a) {
    double n = 0;
    // A count beyond what an int frame counter can reach would overflow the conversion.
    if (a.size() != 2 || !ParseNumber(a[1], n) || n > std::numeric_limits<int>::max() - Time::frameCount())
      return Result::Fail("usage: frames N");
    // At frame 100, "frames 10" waits for frame 110.
    int target = Time::frameCount() + static_cast<int>(n);
    Result r;
    r.pending = [target] { return Time::frameCount() >= target; };
    return r;
  });
  Register("wait", "wait SECONDS — runs frames for that much game time", [](const Args& a) {
    double s = 0;
    if (a.size() != 2 || !ParseNumber(a[1], s)) return Result::Fail("usage: wait SECONDS");
    double until = Time::time() + s;
    Result r;
    // The small tolerance keeps rounding in the summed time from costing an extra frame.
    r.pending = [until] { return Time::time() + 1e-6 >= until; };
    return r;
  });
  Register("background", "background SECONDS — the app goes to the background for that long", [this](const Args& a) {
    double s = 0;
    if (a.size() != 2 || !ParseNumber(a[1], s)) return Result::Fail("usage: background SECONDS");
    app_.Background(s);
    return Result::Ok();
  });
  Register("until", "until EVENT [SECONDS] — runs frames until the game publishes EVENT (default 60 s)",
           [this](const Args& a) {
             double limit = 60;
             if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && !ParseNumber(a[2], limit)))
               return Result::Fail("usage: until EVENT [SECONDS]");
             std::string name = a[1];
             if (eventKnown_ && !eventKnown_(name)) return Result::Fail("until " + name + ": the game never publishes this event");
             // Each until consumes one occurrence, so an event that already happened counts once.
             int& seen = untilSeen_[name];
             // Measured in real time, unlike wait, so the limit doesn't depend on how game time
             // advances.
             double deadline = Time::realtimeSinceStartupAsDouble() + limit;
             Result r;
             // Holding a reference to the counter is sound because std::map entries stay put when
             // others are added. With 3 occurrences published and 1 seen, this passes at once and
             // leaves 2 seen.
             r.pending = [name, &seen] {
               if (Notices::Count(name) > seen) {
                 ++seen;
                 return true;
               }
               return false;
             };
             r.timedOut = [name, deadline, limit] {
               if (Time::realtimeSinceStartupAsDouble() < deadline) return std::string();
               return "until " + name + ": not seen within " + std::to_string(static_cast<int>(limit)) + " s";
             };
             return r;
           });
  Register("screen", "screen — prints what is on the screen", [this](const Args&) {
    return Result::Ok(DumpObjects(app_));
  });
  Register("expect", "expect PATH TEXT — fails unless the object at PATH shows TEXT", [](const Args& a) {
    if (a.size() < 3) return Result::Fail("usage: expect PATH TEXT");
    const std::string text = RestOf(a, 2);
    Object* o = FindObject(a[1]);
    if (!o) return Result::Fail("expect: no active object at " + a[1]);
    // The text has to lie within one component's description; it isn't matched across several.
    for (Component* c : o->components())
      if (c->Describe().find(text) != std::string::npos) return Result::Ok();
    return Result::Fail("expect: " + a[1] + " does not show \"" + text + "\"");
  });
  hook_ = app_.AddEndOfFrameHook([this] { Pump(); });
}

// The hook captures this, so it must be gone before the console is.
Console::~Console() { app_.RemoveEndOfFrameHook(hook_); }

void Console::Register(const std::string& name, const std::string& usage, Handler handler) {
  commands_[name] = {usage, std::move(handler)};
}

void Console::Print(const std::string& text) {
  if (text.empty()) return;
  out_ << text;
  if (text.back() != '\n') out_ << '\n';
  out_.flush();
}

Result Console::Execute(const std::string& line) {
  Args words = SplitLine(line);
  if (words.empty() || words[0][0] == '#') return Result::Ok();
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) return Result::Fail("unknown command: " + words[0] + " (try help)");
  // What a command drives may throw (a failing script replacement, say): the line fails, rather
  // than the frame loop logging it and the script going on as if it had passed.
  try {
    return it->second.second(words);
  } catch (const std::exception& e) {
    return Result::Fail(words[0] + ": " + e.what());
  }
}

bool Console::LoadScript(const std::string& path, std::string& error) {
  std::error_code ec;
  // Checked first because on Linux a folder can open as a stream and would pass for an empty
  // script.
  if (std::filesystem::is_directory(path, ec)) {
    error = "script " + path + " is a folder, not a file";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    error = "cannot read script " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  QueueLines(ss.str());
  return true;
}

void Console::QueueLines(const std::string& text) {
  script_ = true;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Drops the carriage return of files with Windows line endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
}

void Console::AttachInput(int fd) { inputFd_ = fd; }

bool Console::ReadInput() {
  if (inputFd_ < 0 || inputClosed_) return false;
  pollfd p{inputFd_, POLLIN, 0};
  bool got = false;
  // A zero timeout makes poll return at once, so a frame doesn't wait for typing. POLLHUP is
  // included so that the read sees the end of a closed pipe.
  while (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
    char buf[512];
    ssize_t n = ::read(inputFd_, buf, sizeof buf);
    if (n <= 0) {
      inputClosed_ = true;
      break;
    }
    inputBuffer_.append(buf, static_cast<std::size_t>(n));
    got = true;
  }
  std::size_t nl;
  // An unfinished line stays in the buffer until a later read brings its line break.
  while ((nl = inputBuffer_.find('\n')) != std::string::npos) {
    lines_.push_back(inputBuffer_.substr(0, nl));
    inputBuffer_.erase(0, nl + 1);
    prompted_ = false;
  }
  return got;
}

void Console::Pump() {
  if (busy_) {
    if (pending_.timedOut) {
      // The time limit is polled before the condition, so an event first noticed after the
      // deadline still counts as a failure.
      std::string why = pending_.timedOut();
      if (!why.empty()) {
        busy_ = false;
        failed_ = true;
        Print("FAILED: " + why);
        if (script_) app_.Quit();
        return;
      }
    }
    if (!pending_.pending()) return;
    busy_ = false;
  }
  ReadInput();
  // Runs as many lines as it can within one frame, stopping at the first command that has to wait.
  while (!busy_ && next_ < lines_.size() && !app_.quitting()) {
    currentLine_ = lines_[next_++];
    Result r = Execute(currentLine_);
    if (!r.ok) {
      Print("FAILED: " + r.message + "   (" + currentLine_ + ")");
      failed_ = failed_ || script_;
      if (script_) {
        app_.Quit();
        return;
      }
      continue;
    }
    Print(r.message);
    // Asked right away, so "frames 0" takes no frame. A condition that has returned true must not
    // be asked again: the one from until uses up an occurrence each time.
    if (r.pending && !r.pending()) {
      pending_ = std::move(r);
      busy_ = true;
    }
  }
  // Reached with nothing pending and the queue empty, so a last line that waits is still finished
  // before the program quits.
  if (!busy_ && script_ && next_ >= lines_.size()) app_.Quit();
  if (!busy_ && !script_ && inputClosed_ && next_ >= lines_.size()) app_.Quit();
  // prompted_ keeps the prompt from being printed again each frame; ReadInput clears it when a
  // line arrives.
  if (!busy_ && !script_ && !inputClosed_ && inputFd_ >= 0 && next_ >= lines_.size() && !prompt_.empty() &&
      !prompted_ && !app_.quitting()) {
    out_ << prompt_;
    out_.flush();
    prompted_ = true;
  }
}

int Console::Run() {
  Pump();  // commands before the first frame
  app_.Run();
  return failed_ ? 1 : 0;
}

}  // namespace engine::console
