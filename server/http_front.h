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

#include <functional>
#include <memory>
#include <string>

#include "server/game_server.h"

namespace server {

// `refusalBody` makes the envelope a refused connection is answered with, of `refusalType`.
std::unique_ptr<httplib::Server> MakeHttpFront(const ConnectionLimits& limits, std::function<std::string()> refusalBody,
                                               std::string refusalType);
// Once bound: room for a burst of connections waiting to be accepted.
void WidenListenBacklog(httplib::Server& front);

// For a handler whose request was not read to its end: the connection is closed after the answer
// instead of reading the rest as the next request.
void CloseConnectionAfterAnswer();

// For a handler: `work` runs on the same thread once the answer has gone out (as far as the socket
// takes it), so that freeing what the answer was made from does not hold it back. Outside the
// front's workers it runs at once.
void AfterAnswer(std::function<void()> work);

}  // namespace server
