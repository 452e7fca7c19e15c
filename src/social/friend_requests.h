// The friend calls of the game server.
#pragma once

#include <functional>
#include <string>

#include "src/core/request.h"

// "friend.getUserFriends" [user id], immediate: the answer replaces the follow maps of the own
// FriendProxy (and drops the help marks). `done` gets whether the lists were replaced; a failure
// gives false with the error text.
void RequestUserFriends(std::function<void(bool ok, const std::string& error)> done);
