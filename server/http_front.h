// The HTTP server under the game server: cpp-httplib's request parsing, routing and answers, with
// the connections served our way. Each connection has its own thread, up to
// ConnectionLimits::maxConnections, and at most maxConnectionsPerPeer from one address (a
// connection beyond either is closed at once), so slow peers
// never hold the threads others are waiting for; a request's line and headers, and then its body,
// must arrive within their time-outs, or the peer loses its connection; a stop ends idle and slow
// connections within a few tens of milliseconds.
#pragma once

#include <memory>

#include "server/game_server.h"

namespace server {

std::unique_ptr<httplib::Server> MakeHttpFront(const ConnectionLimits& limits);
// Once bound: room for a burst of connections waiting to be accepted.
void WidenListenBacklog(httplib::Server& front);

// For a handler whose request was not read to its end: the connection is closed after the answer
// instead of reading the rest as the next request.
void CloseConnectionAfterAnswer();

}  // namespace server
