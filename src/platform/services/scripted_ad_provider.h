#pragma once
// An ad provider for tests: it draws nothing and decides nothing. The test says when each ad
// loads, fails, opens, closes and pays, from the main thread or any other, and reads what the game
// asked of it (loads, shows, destroys, the unit ids, the last request and configuration).
#include "platform/services/ad_provider.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pt {

// One ad of the scripted provider. Every function is thread-safe.
class ScriptedAd : public Ad {
 public:
  ScriptedAd(AdKind kind, std::string unitId) : Ad(kind, std::move(unitId)) {}

  // Raise the ad's events as a network would (delivered on the main thread in the next step 1).
  void Loaded() { ReportLoaded(); }
  void FailToLoad(std::string message) { ReportFailedToLoad(std::move(message)); }
  void Open() { ReportOpening(); }
  void Close() { ReportClosed(); }
  void LeaveApplication() { ReportLeavingApplication(); }
  void FailToShow(std::string message) { ReportFailedToShow(std::move(message)); }
  void EarnReward(AdReward reward) { ReportEarnedReward(std::move(reward)); }

  // How often the game loaded and showed this ad, and whether it destroyed it.
  int LoadCount() const;
  int ShowCount() const;
  bool DestroyCalled() const;
  // The request of the last load (empty before any).
  AdRequest LastRequest() const;

 protected:
  void DoLoad(const AdRequest& request) override;
  void DoShow() override;
  void DoDestroy() override;

 private:
  mutable std::mutex m_mutex;
  int m_loads = 0;
  int m_shows = 0;
  bool m_destroyCalled = false;
  AdRequest m_lastRequest;
};

class ScriptedAdProvider : public AdProvider {
 public:
  // Records the configuration; the completion waits for CompleteInitialization().
  void Initialize(const RequestConfiguration& config, std::function<void()> onComplete) override;
  // A new ScriptedAd, remembered in Ads().
  std::shared_ptr<Ad> CreateAd(AdKind kind, const std::string& unitId) override;

  // Posts the waiting initialisation completion to the main thread; false when none waits.
  bool CompleteInitialization();
  // How often Initialize ran, and the configuration it was last given.
  int InitializeCount() const;
  RequestConfiguration LastConfiguration() const;

  // Every ad made, oldest first, and the newest of a kind (nullptr when none).
  std::vector<std::shared_ptr<ScriptedAd>> Ads() const;
  std::shared_ptr<ScriptedAd> Last(AdKind kind) const;
  // The unit ids asked for, in order of creation.
  std::vector<std::string> UnitIds() const;
  // Totals over all ads: loads, shows, destroys.
  int Loads() const;
  int Shows() const;
  int Destroys() const;
  // The last request of the newest ad that was loaded (empty before any load).
  AdRequest LastRequest() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<std::shared_ptr<ScriptedAd>> m_ads;
  std::vector<std::function<void()>> m_pendingInit;
  RequestConfiguration m_config;
  int m_initializeCount = 0;
};

}  // namespace pt
