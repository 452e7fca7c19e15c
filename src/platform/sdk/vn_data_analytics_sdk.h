// The data-analytics SDK bridge: `VnDataAnalyticsSDK` is the static facade with one operation per
// log kind, `AbsVnDataAnalyticsSdk` the bridge whose operations do nothing by default,
// `RiDirDataAnaticdSdkAndroidImpl` forwards each as one static call of the vendor's Java bridge
// (engine::sdk::AnalyticsSdk), `VnDataAnalyticsSdkIOSImpl` keeps the defaults. Every log
// operation except logInstall and setUserInfo starts with the player's coin, cash, level, areaId.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An item map in its enumeration order.
using ItemDict = std::vector<std::pair<std::string, int>>;

class AbsVnDataAnalyticsSdk {
 public:
  virtual ~AbsVnDataAnalyticsSdk() = default;

  // {"a":"3","b":"10"}: keys in double quotes (not escaped), values as quoted decimals.
  static std::string fromDictionaryToJson(const ItemDict& itemDict);

  virtual void setUserInfo(const std::string& userId, std::int64_t registrationTime);
  virtual void logConsume(int coin, int cash, int level, int areaId, const std::string& currencyType,
                          const std::string& item, const std::string& channel, int amount);
  virtual void logTutorialStep(int coin, int cash, int level, int areaId, int stepId);
  virtual void logRecharge(int coin, int cash, int level, int areaId, const std::string& orderId,
                           const std::string& itemId, double amount, int payment_type);
  virtual void logUseCash(int coin, int cash, int level, int areaId, const std::string& channel, int amount);
  virtual void logUserInfo(int coin, int cash, int level, int areaId, const std::string& name,
                           const std::string& gender, const std::string& local, const std::string& nick,
                           const std::string& tz, const std::string& email);
  virtual void logLevelUp(int coin, int cash, int level, int areaId);
  virtual void logGain(int coin, int cash, int level, int areaId, const std::string& currencyType,
                       const std::string& item, const std::string& channel, int amount, int inventory);
  virtual void logUserItemInfo(int coin, int cash, int level, int areaId, const ItemDict& itemDict);
  virtual void logUpgrade(int coin, int cash, int level, int areaId, const std::string& objective,
                          const std::string& item, const std::string& formLevel,
                          const std::string& changeLev, const std::string& targetLev);
  virtual void logUserOrbit(int coin, int cash, int level, int areaId, const std::string& module,
                            const std::string& action, const std::string& info, int info2);
  virtual void logSpecialDetail(int coin, int cash, int level, int areaId, const std::string& type,
                                const std::string& info);
  virtual void logResourceInput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                                const std::string& channel);
  virtual void logResourceOutput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                                 const std::string& channel);
  virtual void logUserStatus(int coin, int cash, int level, int areaId, const std::string& statusType,
                             const std::string& statusInfo);
  virtual void logInstall();
  virtual void logLoginInfo(int coin, int cash, int level, int areaId, const std::string& virusId, int virusType);
  virtual void logLoadStep(int coin, int cash, int level, int areaId, const std::string& loadStep);
  virtual void logExplorer(int coin, int cash, int level, int areaId);
  virtual void logFeedPopup(int coin, int cash, int level, int areaId, const std::string& feedType);
  virtual void logFeedSent(int coin, int cash, int level, int areaId, const std::string& feedId,
                           const std::string& feedType);
};

class RiDirDataAnaticdSdkAndroidImpl : public AbsVnDataAnalyticsSdk {
 public:
  static std::string dicToMap(const ItemDict& itemDict);

  void setUserInfo(const std::string& userId, std::int64_t registrationTime) override;
  void logConsume(int coin, int cash, int level, int areaId, const std::string& currencyType,
                  const std::string& item, const std::string& channel, int amount) override;
  void logTutorialStep(int coin, int cash, int level, int areaId, int stepId) override;
  void logRecharge(int coin, int cash, int level, int areaId, const std::string& orderId,
                   const std::string& itemId, double amount, int payment_type) override;
  void logUseCash(int coin, int cash, int level, int areaId, const std::string& channel, int amount) override;
  void logUserInfo(int coin, int cash, int level, int areaId, const std::string& name,
                   const std::string& gender, const std::string& local, const std::string& nick,
                   const std::string& tz, const std::string& email) override;
  void logLevelUp(int coin, int cash, int level, int areaId) override;
  void logGain(int coin, int cash, int level, int areaId, const std::string& currencyType,
               const std::string& item, const std::string& channel, int amount, int inventory) override;
  void logUserItemInfo(int coin, int cash, int level, int areaId, const ItemDict& itemDict) override;
  void logUpgrade(int coin, int cash, int level, int areaId, const std::string& objective,
                  const std::string& item, const std::string& formLevel, const std::string& changeLev,
                  const std::string& targetLev) override;
  void logUserOrbit(int coin, int cash, int level, int areaId, const std::string& module,
                    const std::string& action, const std::string& info, int info2) override;
  void logSpecialDetail(int coin, int cash, int level, int areaId, const std::string& type,
                        const std::string& info) override;
  void logResourceInput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                        const std::string& channel) override;
  void logResourceOutput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                         const std::string& channel) override;
  void logUserStatus(int coin, int cash, int level, int areaId, const std::string& statusType,
                     const std::string& statusInfo) override;
  void logInstall() override;
  void logLoginInfo(int coin, int cash, int level, int areaId, const std::string& virusId, int virusType) override;
  void logLoadStep(int coin, int cash, int level, int areaId, const std::string& loadStep) override;
  void logExplorer(int coin, int cash, int level, int areaId) override;
  void logFeedPopup(int coin, int cash, int level, int areaId, const std::string& feedType) override;
  void logFeedSent(int coin, int cash, int level, int areaId, const std::string& feedId,
                   const std::string& feedType) override;
};

class VnDataAnalyticsSdkIOSImpl : public AbsVnDataAnalyticsSdk {};

// Static twins of every operation, forwarding to the implementation.
class VnDataAnalyticsSDK {
 public:
  static constexpr const char* kObjectName = "varnel_data_anatics";
  // The implementation, made on first use together with its hidden object kept across scenes.
  static AbsVnDataAnalyticsSdk& getInstance();

  static void setUserInfo(const std::string& userId, std::int64_t registrationTime);
  static void logConsume(int coin, int cash, int level, int areaId, const std::string& currencyType,
                         const std::string& item, const std::string& channel, int amount);
  static void logTutorialStep(int coin, int cash, int level, int areaId, int stepId);
  static void logRecharge(int coin, int cash, int level, int areaId, const std::string& orderId,
                          const std::string& itemId, double amount, int payment_type);
  static void logUseCash(int coin, int cash, int level, int areaId, const std::string& channel, int amount);
  static void logUserInfo(int coin, int cash, int level, int areaId, const std::string& name,
                          const std::string& gender, const std::string& local, const std::string& nick,
                          const std::string& tz, const std::string& email);
  static void logLevelUp(int coin, int cash, int level, int areaId);
  static void logGain(int coin, int cash, int level, int areaId, const std::string& currencyType,
                      const std::string& item, const std::string& channel, int amount, int inventory);
  static void logUserItemInfo(int coin, int cash, int level, int areaId, const ItemDict& itemDict);
  static void logUpgrade(int coin, int cash, int level, int areaId, const std::string& objective,
                         const std::string& item, const std::string& formLevel,
                         const std::string& changeLev, const std::string& targetLev);
  static void logUserOrbit(int coin, int cash, int level, int areaId, const std::string& module,
                           const std::string& action, const std::string& info, int info2);
  static void logSpecialDetail(int coin, int cash, int level, int areaId, const std::string& type,
                               const std::string& info);
  static void logResourceInput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                               const std::string& channel);
  static void logResourceOutput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                                const std::string& channel);
  static void logUserStatus(int coin, int cash, int level, int areaId, const std::string& statusType,
                            const std::string& statusInfo);
  static void logInstall();
  static void logLoginInfo(int coin, int cash, int level, int areaId, const std::string& virusId, int virusType);
  static void logLoadStep(int coin, int cash, int level, int areaId, const std::string& loadStep);
  static void logExplorer(int coin, int cash, int level, int areaId);
  static void logFeedPopup(int coin, int cash, int level, int areaId, const std::string& feedType);
  static void logFeedSent(int coin, int cash, int level, int areaId, const std::string& feedId,
                          const std::string& feedType);
};
