// The console: our engine's screen and touch. It reads commands from a script file or the
// terminal and runs them between frames; rooms add their own commands (tap, map, sounds...).
//
// Built in: frames N, wait SECONDS, background SECONDS, until EVENT [SECONDS], expect PATH TEXT,
// screen, help, quit. Lines starting with '#' and empty lines are skipped. Words are split at
// spaces; a word with spaces is put in double quotes, and a command's last argument (a path, a
// text) may also be the rest of the line unquoted.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/format.h"

namespace engine::console {

// What a command asks of the console after it ran: done, failed (with a message), or to keep
// running frames until `pending` says it is done.
struct Result {
  bool ok = true;
  std::string message;                // printed; for a failure, the reason
  std::function<bool()> pending;      // polled after every frame; true when finished
  std::function<std::string()> timedOut;  // polled with pending; non-empty text fails the command
  static Result Ok(std::string msg = {}) { return {true, std::move(msg), nullptr, nullptr}; }
  static Result Fail(std::string msg) { return {false, std::move(msg), nullptr, nullptr}; }
};

using Args = std::vector<std::string>;
using Handler = std::function<Result(const Args&)>;

// Splits a command line into words; double quotes group words ("a b"), \" escapes a quote.
Args SplitLine(const std::string& line);

// The words from `from` on joined by single spaces: a last argument given without quotes.
std::string RestOf(const Args& words, std::size_t from);
// A whole word as a number of at least 0 (seconds, frames).
bool ParseNumber(const std::string& s, double& out);
// A whole word as an int of either sign (cells, ids); no spaces, no plus sign.
bool ParseInt(const std::string& s, int& out);

// The console's word quoting and line-break escaping (engine/core/format.h).
using engine::EscapeLineBreaks;
using engine::QuoteWord;


class Console {
 public:
  // Output goes to out (stdout for the program, a string stream in tests).
  Console(App& app, std::ostream& out);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Adds or replaces a command.
  void Register(const std::string& name, const std::string& usage, Handler handler);
  bool Has(const std::string& name) const { return commands_.count(name) != 0; }

  // Which event names `until` accepts: a name the check refuses fails at once instead of
  // waiting out its time limit for an event that never comes. Without a check any name is taken.
  void SetEventCheck(std::function<bool(const std::string&)> known) { eventKnown_ = std::move(known); }

  // Printed (without a line break) whenever the console waits for the next interactive line.
  void SetPrompt(std::string prompt) { prompt_ = std::move(prompt); }

  // Runs one line now; a pending command keeps the console busy for later frames.
  Result Execute(const std::string& line);

  // Script mode: queues the lines of a file (or text) and runs them one after another; the
  // program quits after the last line or at the first failure.
  bool LoadScript(const std::string& path, std::string& error);
  void QueueLines(const std::string& text);
  // Interactive mode: reads lines from the file descriptor (stdin) without blocking a frame.
  void AttachInput(int fd);

  // Runs the frame loop until quit or the script ends. Returns the exit code: 0, or 1 after a
  // failed expect/until or an unknown command in a script.
  int Run();

  bool failed() const { return failed_; }

  // The default `screen`: the tree of active objects with their components' descriptions.
  static std::string DumpObjects(App& app);

 private:
  void Pump();  // after each frame: finish the pending command, start the next lines
  void Print(const std::string& text);
  bool ReadInput();

  App& app_;
  std::ostream& out_;
  std::map<std::string, std::pair<std::string, Handler>> commands_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  Result pending_;
  bool busy_ = false;
  bool failed_ = false;
  bool script_ = false;
  int inputFd_ = -1;
  std::string inputBuffer_;
  bool inputClosed_ = false;
  int hook_ = 0;
  std::map<std::string, int> untilSeen_;
  std::string currentLine_;
  std::function<bool(const std::string&)> eventKnown_;
  std::string prompt_;
  bool prompted_ = false;
};

}  // namespace engine::console
