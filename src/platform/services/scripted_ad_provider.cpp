/*
 * Records what the game asks of its ads and holds initialisation callbacks back until the test
 * releases them. Each ad guards its own counts, while the provider guards the list of ads, which
 * keeps them alive and readable after the game lets go of them. The totals and LastRequest work on
 * a copy of that list, so the provider's lock is free while the ads take theirs.
 */
#include "platform/services/scripted_ad_provider.h"

#include "platform/engine/main_queue.h"

namespace pt {

int ScriptedAd::LoadCount() const {
  std::lock_guard lock(m_mutex);
  return m_loads;
}

int ScriptedAd::ShowCount() const {
  std::lock_guard lock(m_mutex);
  return m_shows;
}

bool ScriptedAd::DestroyCalled() const {
  std::lock_guard lock(m_mutex);
  return m_destroyCalled;
}

AdRequest ScriptedAd::LastRequest() const {
  std::lock_guard lock(m_mutex);
  return m_lastRequest;
}

// Only notes the call; the ad stays in its loading state until the test raises an event such as
// Loaded or FailToLoad.
void ScriptedAd::DoLoad(const AdRequest& request) {
  std::lock_guard lock(m_mutex);
  ++m_loads;
  m_lastRequest = request;
}

void ScriptedAd::DoShow() {
  std::lock_guard lock(m_mutex);
  ++m_shows;
}

void ScriptedAd::DoDestroy() {
  std::lock_guard lock(m_mutex);
  m_destroyCalled = true;
}

void ScriptedAdProvider::Initialize(const RequestConfiguration& config, std::function<void()> onComplete) {
  std::lock_guard lock(m_mutex);
  ++m_initializeCount;
  m_config = config;
  // Several calls before a completion each keep their callback, while only the latest
  // configuration stays.
  if (onComplete) m_pendingInit.push_back(std::move(onComplete));
}

std::shared_ptr<Ad> ScriptedAdProvider::CreateAd(AdKind kind, const std::string& unitId) {
  auto ad = std::make_shared<ScriptedAd>(kind, unitId);
  std::lock_guard lock(m_mutex);
  m_ads.push_back(ad);
  return ad;
}

bool ScriptedAdProvider::CompleteInitialization() {
  std::vector<std::function<void()>> pending;
  {
    std::lock_guard lock(m_mutex);
    // Taking the callbacks out under the lock means each is posted once, and that nothing is
    // posted while the lock is held.
    pending.swap(m_pendingInit);
  }
  for (auto& fn : pending) MainQueue::Post(std::move(fn));
  // Moving the functions out left the vector's size unchanged, so this still tells whether there
  // were any.
  return !pending.empty();
}

int ScriptedAdProvider::InitializeCount() const {
  std::lock_guard lock(m_mutex);
  return m_initializeCount;
}

RequestConfiguration ScriptedAdProvider::LastConfiguration() const {
  std::lock_guard lock(m_mutex);
  return m_config;
}

std::vector<std::shared_ptr<ScriptedAd>> ScriptedAdProvider::Ads() const {
  std::lock_guard lock(m_mutex);
  return m_ads;
}

std::shared_ptr<ScriptedAd> ScriptedAdProvider::Last(AdKind kind) const {
  std::lock_guard lock(m_mutex);
  for (auto it = m_ads.rbegin(); it != m_ads.rend(); ++it)
    if ((*it)->Kind() == kind) return *it;
  return nullptr;
}

std::vector<std::string> ScriptedAdProvider::UnitIds() const {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> ids;
  for (auto& ad : m_ads) ids.push_back(ad->UnitId());
  return ids;
}

int ScriptedAdProvider::Loads() const {
  int n = 0;
  for (auto& ad : Ads()) n += ad->LoadCount();
  return n;
}

int ScriptedAdProvider::Shows() const {
  int n = 0;
  for (auto& ad : Ads()) n += ad->ShowCount();
  return n;
}

int ScriptedAdProvider::Destroys() const {
  int n = 0;
  // Counts ads, not calls: an ad destroyed twice adds 1.
  for (auto& ad : Ads()) n += ad->DestroyCalled() ? 1 : 0;
  return n;
}

AdRequest ScriptedAdProvider::LastRequest() const {
  const auto all = Ads();
  // Newest means last created: if the first ad loads after the second, the second one's request is
  // still returned.
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->LoadCount() > 0) return (*it)->LastRequest();
  return {};
}

}  // namespace pt
