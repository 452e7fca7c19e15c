#include "engine/net/fetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "engine/net/curl_global.h"
#include "engine/net/transfers.h"

namespace engine::net {

namespace {

constexpr const char* kAborted = "Request aborted";

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A name or value with CR, LF or NUL would let the caller's text forge further headers.
bool IsSafeHeaderText(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == s.npos; }

const Headers& FormHeaders() {
  static const Headers headers{{"Content-Type", "application/x-www-form-urlencoded"}};
  return headers;
}

// The header list of every form post (the lines the general loop below would build from
// FormHeaders() and the post's "Expect:"), built once and shared by the handles of every thread;
// curl only reads it. Null if it could not be built: each post then builds its own.
curl_slist* FormHeaderList() {
  static curl_slist* const list = [] {
    curl_slist* l = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    if (!l) return l;
    if (curl_slist* next = curl_slist_append(l, "Expect:")) return next;
    curl_slist_free_all(l);
    return static_cast<curl_slist*>(nullptr);
  }();
  return list;
}

bool HasHeader(const Headers& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return EqualsNoCase(h.first, name); });
}

}  // namespace

std::shared_ptr<Fetch> Fetch::Get(std::string url, double timeoutSeconds) {
  return Start(std::move(url), {}, false, {}, timeoutSeconds);
}

std::shared_ptr<Fetch> Fetch::PostForm(std::string url, const Form& form, double timeoutSeconds) {
  return Start(std::move(url), form.Encode(), true, FormHeaders(), timeoutSeconds);
}

std::shared_ptr<Fetch> Fetch::PostForm(std::string url, FormBody body, double timeoutSeconds) {
  return Start(std::move(url), body.Take(), true, FormHeaders(), timeoutSeconds);
}

std::shared_ptr<Fetch> Fetch::PostRaw(std::string url, std::string body, const Headers& headers,
                                      double timeoutSeconds) {
  Headers all = headers;
  if (!HasHeader(all, "Content-Type")) all.emplace_back("Content-Type", "application/octet-stream");
  return Start(std::move(url), std::move(body), true, all, timeoutSeconds);
}

std::shared_ptr<Fetch> Fetch::Stream(std::string url, BodySink sink, DoneCallback onDone, double timeoutSeconds) {
  return Start(std::move(url), {}, false, {}, timeoutSeconds, std::move(sink), std::move(onDone));
}

std::shared_ptr<Fetch> Fetch::Start(std::string url, std::string body, bool post, const Headers& headers,
                                    double timeoutSeconds, BodySink sink, DoneCallback onDone) {
  EnsureCurlGlobal();
  std::shared_ptr<Fetch> f(new Fetch());
  f->url_ = std::move(url);
  f->requestBody_ = std::move(body);
  f->sink_ = std::move(sink);
  f->onDone_ = std::move(onDone);
  auto transfers = Transfers::Current(true);
  f->transfers_ = transfers;

  // Input errors end the fetch like a transport error, in the next poll.
  auto fail = [&](std::string message) {
    f->error_ = std::move(message);
    transfers->AddFailed(f.get(), CURLE_OK);
    return f;
  };
  if (f->url_.find('\0') != std::string::npos) return fail("Invalid URL: contains a NUL character");
  for (const auto& [name, value] : headers) {
    if (name.empty() || !IsSafeHeaderText(name) || name.find(':') != std::string::npos || !IsSafeHeaderText(value))
      return fail("Invalid request header \"" + name + "\"");
  }

  // PostForm hands over the one form header list; such a post with nothing else of its own
  // sets the same options as the last one but for what the lines below set in both cases.
  curl_slist* const formList = &headers == &FormHeaders() ? FormHeaderList() : nullptr;
  f->formPost_ = post && formList && !f->sink_ && !f->onDone_ && timeoutSeconds <= 0;
  bool kept = false;
  f->easy_ = transfers->TakeHandle(f->formPost_ ? Transfers::HandleKind::kFormPost : Transfers::HandleKind::kOther, kept);
  if (!f->easy_) {
    transfers->AddFailed(f.get(), CURLE_OUT_OF_MEMORY);
    return f;
  }
  CURL* e = f->easy_;
  CURLcode code = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (code == CURLE_OK) code = curl_easy_setopt(e, option, value);
  };
  if (kept) {
    // Every pointer the last fetch left in the options is replaced.
    set(CURLOPT_ERRORBUFFER, f->errorBuffer_);
    set(CURLOPT_URL, f->url_.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(f.get()));
    set(CURLOPT_WRITEDATA, static_cast<void*>(f.get()));
    set(CURLOPT_HEADERDATA, static_cast<void*>(f.get()));
    set(CURLOPT_POSTFIELDS, f->requestBody_.data());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(f->requestBody_.size()));
    if (code != CURLE_OK) transfers->AddFailed(f.get(), code);
    else transfers->Add(f.get());
    return f;
  }
  set(CURLOPT_URL, f->url_.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(f.get()));
  set(CURLOPT_ERRORBUFFER, f->errorBuffer_);
  set(CURLOPT_NOSIGNAL, 1L);
  // Addresses come from content and servers: never let one reach file:// or other schemes.
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_WRITEFUNCTION, &Fetch::OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(f.get()));
  set(CURLOPT_HEADERFUNCTION, &Fetch::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(f.get()));
  // A streamed body arrives in fewer, larger pieces (fewer reads, sink calls and file writes):
  // a 64 KB file in one piece instead of four.
  if (f->sink_) set(CURLOPT_BUFFERSIZE, 100L * 1024);
  if (timeoutSeconds > 0) {
    // Clamped so that a huge value cannot overflow the conversion to milliseconds.
    double ms = std::min(timeoutSeconds, 1e6) * 1000.0 + 0.5;
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(ms));
  }
  if (post) {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDS, f->requestBody_.data());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(f->requestBody_.size()));
  }
  if (post && formList) {
    set(CURLOPT_HTTPHEADER, formList);
  } else {
    for (const auto& [name, value] : headers) {
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      if (curl_slist* next = curl_slist_append(f->requestHeaders_, line.c_str())) f->requestHeaders_ = next;
      else code = CURLE_OUT_OF_MEMORY;
    }
    if (post) {
      // No "Expect: 100-continue" round trip before a larger body.
      if (curl_slist* next = curl_slist_append(f->requestHeaders_, "Expect:")) f->requestHeaders_ = next;
      else code = CURLE_OUT_OF_MEMORY;
    }
    if (f->requestHeaders_) set(CURLOPT_HTTPHEADER, f->requestHeaders_);
  }

  if (code != CURLE_OK) transfers->AddFailed(f.get(), code);
  else transfers->Add(f.get());
  return f;
}

Fetch::~Fetch() { Dispose(); }

float Fetch::progress() const {
  if (done_) return 1.0f;
  if (expectedLength_ <= 0) return 0.0f;
  double p = static_cast<double>(received_) / static_cast<double>(expectedLength_);
  return static_cast<float>(std::min(p, 1.0));
}

const Headers& Fetch::responseHeaders() const {
  if (!headersSplit_) {
    headersSplit_ = true;
    responseHeaders_.clear();
    std::string_view text = headerText_;
    while (!text.empty()) {
      std::size_t end = text.find('\n');
      end = end == text.npos ? text.size() : end + 1;
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end);
      if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
        // A folded continuation of the previous header.
        if (!responseHeaders_.empty()) {
          auto& value = responseHeaders_.back().second;
          value += ' ';
          value += Trim(line);
        }
      } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        responseHeaders_.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
      }
    }
  }
  return responseHeaders_;
}

std::optional<std::string> Fetch::responseHeader(std::string_view name) const {
  for (const auto& [n, v] : responseHeaders())
    if (EqualsNoCase(n, name)) return v;
  return std::nullopt;
}

void Fetch::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (!done_) {
    if (auto t = transfers_.lock()) t->Remove(this);
    done_ = true;
    error_ = kAborted;
  }
  ReleaseHandle();
  sink_ = nullptr;
  onDone_ = nullptr;
  std::string().swap(body_);
  std::string().swap(headerText_);
  Headers().swap(responseHeaders_);
  headersSplit_ = true;
}

void Fetch::Finish(int curlCode) {
  done_ = true;
  if (easy_) {
    long status = 0;
    if (curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0)
      statusCode_ = static_cast<int>(status);
  }
  if (!error_.empty()) {
    // Set before the start (bad input).
  } else if (curlCode != CURLE_OK) {
    error_ = errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(static_cast<CURLcode>(curlCode));
  } else if (statusCode_ < 200 || statusCode_ > 299) {
    error_ = !statusLine_.empty() ? statusLine_ : "HTTP " + std::to_string(statusCode_);
  }
  optionsKept_ = formPost_;
  ReleaseHandle();
  sink_ = nullptr;
  if (onDone_) {
    // Taken out first: the callback may release the last reference to this fetch.
    DoneCallback done = std::move(onDone_);
    onDone_ = nullptr;
    done(*this);
  }
}

void Fetch::Abandon() {
  if (!done_) {
    done_ = true;
    error_ = kAborted;
  }
  ReleaseHandle();
  sink_ = nullptr;
  onDone_ = nullptr;
}

void Fetch::ReleaseHandle() {
  if (easy_) {
    // Its transfer is out of the multi handle by now; the transfers keep it for a later fetch
    // unless they are gone (or going).
    if (auto t = transfers_.lock())
      t->GiveBackHandle(easy_, optionsKept_ ? Transfers::HandleKind::kFormPost : Transfers::HandleKind::kOther);
    else
      curl_easy_cleanup(easy_);
    easy_ = nullptr;
  }
  if (requestHeaders_) {
    curl_slist_free_all(requestHeaders_);
    requestHeaders_ = nullptr;
  }
  std::string().swap(requestBody_);
}

std::size_t Fetch::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* f = static_cast<Fetch*>(self);
  std::size_t n = size * count;
  if (f->expectedLength_ < 0) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(f->easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
      f->expectedLength_ = length;
  }
  f->received_ += n;
  if (f->sink_ && f->statusCode_ >= 200 && f->statusCode_ <= 299) {
    // Any count but n makes curl end the transfer with a write error.
    return f->sink_(std::string_view(data, n)) ? n : 0;
  }
  f->body_.append(data, n);
  return n;
}

std::size_t Fetch::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* f = static_cast<Fetch*>(self);
  std::size_t n = size * count;
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // Each reply (an interim 100 Continue, then the final one) starts over.
    f->statusLine_ = std::string(Trim(line));
    f->headerText_.clear();
    f->expectedLength_ = -1;
    if (auto space = f->statusLine_.find(' '); space != std::string::npos)
      f->statusCode_ = std::atoi(f->statusLine_.c_str() + space + 1);
  } else {
    // Kept as received; responseHeaders() splits them when asked.
    if (f->headerText_.empty()) f->headerText_.reserve(256);
    f->headerText_.append(line);
    if (!line.ends_with('\n')) f->headerText_ += '\n';
  }
  f->headersSplit_ = false;
  return n;
}

void PollNow() {
  if (auto t = Transfers::Current(false)) t->Poll();
}

void Wait(Fetch& fetch) {
  while (!fetch.isDone()) {
    auto t = fetch.transfers_.lock();
    if (!t) break;
    t->Poll();
    if (!fetch.isDone()) t->WaitForActivity(10);
  }
}

}  // namespace engine::net
