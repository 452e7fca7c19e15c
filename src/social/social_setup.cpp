/*
 * Puts the friend, like and mail proxies in place first and the windows after them; the like and
 * mail lambdas call Same when run, with the mode given then.
 */
#include "src/social/social_setup.h"

#include "src/data/data_manager.h"
#include "src/social/friend_proxy.h"
#include "src/social/friend_window.h"
#include "src/social/like_proxy.h"
#include "src/social/like_windows.h"
#include "src/social/mail_proxy.h"
#include "src/social/mail_windows.h"

void InstallSocial() {
  InstallFriendProxy();
  DataManager::RegisterProxy("LikeProxy", [](GameMode m) -> IProxy* { return &LikeProxy::Same(m); });
  DataManager::RegisterProxy("MailProxy", [](GameMode m) -> IProxy* { return &MailProxy::Same(m); });
  RegisterMailWindows();
  RegisterFriendWindow();
  RegisterLikeWindows();
}
