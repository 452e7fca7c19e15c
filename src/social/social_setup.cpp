#include "src/social/social_setup.h"

#include "src/social/friend_proxy.h"

void InstallSocial() { InstallFriendProxy(); }
