// The HTTP server under the game server: cpp-httplib's request parsing, routing and answers, with
// the connections served our way. One thread watches every open connection (epoll): it gathers
// each request as it arrives, under the head's and then the body's time-out, and hands a whole
// request to a fixed pool of workers (ConnectionLimits::workers); what a worker answers goes out
// as the peer takes it, under the write time-out, and the connection then waits for its next
// request (kept alive for ConnectionLimits::idleTimeout and up to requestsPerConnection requests).
// So an idle, slow or slowly reading peer holds a socket and a buffer, never a worker. At most
// maxConnections are open, and at most maxConnectionsPerPeer from one address; a connection beyond
// either is answered once (HTTP 503 with an envelope of kServerError and "Connection: close") and
// closed, so a client learns why instead of reconnecting at once. A stop closes idle and slow
// connections at once and lets the requests being served finish.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/game_server.h"

namespace httplib {
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace server {

// `refusalBody` makes the envelope a refused connection is answered with, of `refusalType`.
std::unique_ptr<httplib::Server> MakeHttpFront(const ConnectionLimits& limits, std::function<std::string()> refusalBody,
                                               std::string refusalType);
// The longest path (percent-decoded, without the query) the routes take. No path of ours comes
// near it; a longer one is refused with HTTP 414 and its connection closed, the rest of the
// request unread, before any route sees it (the error handler does, see FrontRefusal).
inline constexpr std::size_t kMaxPathBytes = 1024;

// The front's routes, chosen by comparing paths. The library's own routes match a regular
// expression over the whole path, which recurses once per byte: an 8 KB path left megabytes of
// stack resident on each worker. A GET or HEAD goes to the first `getUnder` entry whose prefix its
// path starts with, else to `get`; a POST to the `postAt` entry of its exact path, else to `post`.
// A POST's handler reads its route's path in req.path (`post`'s reads "/"). Other methods find no
// route (HTTP 404, through the error handler).
struct FrontRoutes {
  using Get = std::function<void(const httplib::Request&, httplib::Response&)>;
  using Post = std::function<void(const httplib::Request&, httplib::Response&, const httplib::ContentReader&)>;
  std::vector<std::pair<std::string, Get>> getUnder;
  Get get;
  std::vector<std::pair<std::string, Post>> postAt;
  Post post;
};
// Once, before the front listens; the library's own routes are not used after it.
void SetRoutes(httplib::Server& front, FrontRoutes routes);

// Once bound: room for a burst of connections waiting to be accepted.
void WidenListenBacklog(httplib::Server& front);

// In the error handler: why the front refused the request (a path past kMaxPathBytes, HTTP 414;
// a Range field too long to parse safely, HTTP 416), else null. A refused request reaches no
// route, and its connection is closed after the answer.
const char* FrontRefusal();

// For a handler whose request was not read to its end: the connection is closed after the answer
// instead of reading the rest as the next request.
void CloseConnectionAfterAnswer();

// For a handler: `work` runs on the same thread once the answer has gone out (as far as the socket
// takes it), so that freeing what the answer was made from does not hold it back. Outside the
// front's workers it runs at once.
void AfterAnswer(std::function<void()> work);

}  // namespace server
