// The friend calls of the game server.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/core/request.h"
#include "src/social/friend_proxy.h"

// "friend.getUserFriends" [user id], immediate: the answer replaces the follow maps of the own
// FriendProxy (and drops the help marks). `done` gets whether the lists were replaced; a failure
// gives false with the error text.
void RequestUserFriends(std::function<void(bool ok, const std::string& error)> done);

// The result codes of the follow, unfollow and code-search answers.
struct FriendFollowAck {
  static constexpr int FOLLOW_TARGET_USER_INFO_NOT_FOUND = 98;
  static constexpr int FOLLOW_USER_CODE_WRONG = 99;
  static constexpr int FOLLOW_USER_SUCCESS = 100, UNFOLLOW_USER_SUCCESS = 100, SEARCH_USER_SUCCESS = 100;
  static constexpr int FOLLOW_USER_SUCCESS_BE_FRIEND = 101;
  static constexpr int FOLLOW_USER_FAILD_FRIENDS_FULL = 102;
  static constexpr int FOLLOW_USER_FAILD_TARGET_FANS_FULL = 103;
  static constexpr int FOLLOW_USER_FAILD_FOLLOWING_FULL = 104;
  static constexpr int FOLLOW_USER_FAILD_TARGET_FRIENDS_FULL = 105;
  int result = 0;
};

// "friend.follow" [own id, target, the last visit's trigger]: the bare result code reaches
// `done` (an answer that is no integer is ignored). Sent at once unless `queued`.
void RequestFollow(int targetId, bool queued, std::function<void(int code)> done);
// "friend.unfollow" [own id, target, trigger] and "friend.removeFans" [own id, fan], no callbacks.
void RequestUnfollow(int targetId);
void RequestRemoveFan(int fanId);
// "friend.searchWithCode" [own id, code], immediate: the result lands in the own FriendProxy.
void RequestSearchWithCode(const std::string& code, std::function<void()> done);
// "friend.getStrangerList" [own id], immediate: the footsteps land in the own FriendProxy.
void RequestStrangerList(std::function<void(bool ok)> done);
// "friend.getUserSocialInfo" [own id, ids], immediate: other players' records by user id. The
// server answers at most kSocialInfoIds ids, so more than that send the first ones, in order.
// `done` gets whether the call was answered and the records that read (by user id).
inline constexpr std::size_t kSocialInfoIds = 20;
void RequestUserSocialInfo(const std::vector<int>& userIds,
                           std::function<void(bool ok, std::map<int, Vo::FriendGetUserSocialInfoAck> records)> done);
// "game.getInteraction" [own id, ids], immediate; never sent without ids.
void RequestInteraction(const std::vector<int>& userIds, std::function<void()> done);
