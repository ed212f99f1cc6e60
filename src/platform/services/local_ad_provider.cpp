#include "platform/services/local_ad_provider.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/main_queue.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pt {
namespace {

// The pictures a card shows, one after the other.
constexpr const char* k_Pictures[] = {"Ad_Unicorn", "Ad_Whale", "Ad_Rainbow", "Ad_Balloon", "Ad_Rocket"};
constexpr const char* k_DefaultBackground = "9B30FF";

// "RRGGBB" (an optional '#' first) as a colour; `fallback` when it is not one.
glm::vec4 ParseColour(const std::string& text, glm::vec4 fallback) {
  const std::string hex = (!text.empty() && text[0] == '#') ? text.substr(1) : text;
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return fallback;
  const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
  return {float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f, 1.0f};
}

// A UI element under `parent`: its rectangle from anchors, position and size (canvas units).
GameObject* Element(GameObject* parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                    glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
  GameObject* go = Engine::Get().CreateGameObject(name, &parent->GetTransform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchorMin(anchorMin);
  rt->SetAnchorMax(anchorMax);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return go;
}
// An element pinned to the middle of its parent, `offset` from it.
GameObject* Centred(GameObject* parent, const char* name, glm::vec2 offset, glm::vec2 size) {
  return Element(parent, name, glm::vec2(0.5f), glm::vec2(0.5f), offset, size);
}
// An element covering its parent.
GameObject* Filling(GameObject* parent, const char* name) {
  return Element(parent, name, glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(0.0f));
}
Image* Picture(GameObject* go, const char* sprite, glm::vec4 colour = glm::vec4(1.0f), bool catchesFinger = false) {
  auto* image = go->AddComponent<Image>();
  image->SetSprite(sprite);
  image->SetColor(colour);
  image->SetRaycastTarget(catchesFinger);
  return image;
}
// A root screen canvas in the active scene, drawn at `order`.
GameObject* ScreenCanvas(const char* name, int order) {
  GameObject* root = Engine::Get().CreateGameObject(name);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->SetSortingOrder(order);
  return root;
}

class LocalAdCard;
class LocalAdLoader;
class LocalAdBanner;

// A local ad: its options, its last request, and the objects standing for it.
class LocalAd : public Ad {
 public:
  LocalAd(AdKind kind, std::string unitId, AdOptions options, std::shared_ptr<LocalAdProvider::Pacing> pacing)
      : Ad(kind, std::move(unitId)), m_options(options), m_pacing(std::move(pacing)) {}

  // The load timer ran out: loaded, or failed at the failure rate.
  void LoadTimerDone();
  // The card's countdown is over: a rewarded ad pays now.
  void CountdownDone();
  // The card went (the close button, a scene change, quitting).
  void CardClosed();
  // The banner strip was tapped.
  void BannerTapped();

 protected:
  void DoLoad(const AdRequest& request) override;
  void DoShow() override;
  void DoDestroy() override;

 private:
  std::shared_ptr<LocalAd> Self() { return std::static_pointer_cast<LocalAd>(shared_from_this()); }
  glm::vec4 Background() const;
  void ShowBanner();

  // Whether an interstitial was shown less than the interval of play ago.
  bool TooSoonForInterstitial() const;

  AdOptions m_options;
  std::shared_ptr<LocalAdProvider::Pacing> m_pacing;
  AdRequest m_request;
  Ref<GameObject> m_loader;
  Ref<GameObject> m_card;
  Ref<GameObject> m_banner;
};

// Counts the load delay in frame time, then tells its ad. Goes with the ad.
class LocalAdLoader : public Behaviour {
  PT_COMPONENT(LocalAdLoader)
 public:
  void Setup(std::weak_ptr<LocalAd> ad, float delay) {
    m_ad = std::move(ad);
    m_delay = delay;
  }
  void Update() override {
    std::shared_ptr<LocalAd> ad = m_ad.lock();
    if (!ad || ad->IsDestroyed()) {
      Engine::Get().Destroy(GetGameObject());
      return;
    }
    m_elapsed += Engine::Get().GetTime().deltaTime;
    // A small allowance so a delay of whole frames is not a frame late through rounding.
    if (m_elapsed + 1e-4f < m_delay) return;
    Engine::Get().Destroy(GetGameObject());
    ad->LoadTimerDone();
  }
  void DumpState(nlohmann::json& out) const override { out["secondsLeft"] = std::max(0.0f, m_delay - m_elapsed); }

 private:
  std::weak_ptr<LocalAd> m_ad;
  float m_delay = 0.0f;
  float m_elapsed = 0.0f;
};

// The full-screen card of an interstitial or a rewarded ad.
class LocalAdCard : public Behaviour {
  PT_COMPONENT(LocalAdCard)
 public:
  // Builds the card under this canvas object.
  void Setup(std::weak_ptr<LocalAd> ad, AdKind kind, float countdown, glm::vec4 background, const char* picture) {
    m_ad = std::move(ad);
    m_kind = kind;
    m_countdown = std::max(0.0f, countdown);
    GameObject* root = GetGameObject();
    // The backdrop covers the whole screen and takes every finger, so nothing below is touched.
    Picture(Filling(root, "Ad_Backdrop"), "Ad_Backdrop", background, true);
    Picture(Element(root, "Ad_BubbleA", {0, 1}, {0, 1}, {120, -110}, {300, 300}), "Ad_Bubble", {1, 1, 1, 0.25f});
    Picture(Element(root, "Ad_BubbleB", {1, 0}, {1, 0}, {-140, 130}, {360, 360}), "Ad_Bubble", {1, 1, 1, 0.2f});
    Picture(Element(root, "Ad_BubbleC", {0, 0}, {0, 0}, {170, 90}, {180, 180}), "Ad_Bubble", {1, 1, 1, 0.3f});
    GameObject* panel = Centred(root, "Ad_Panel", {0, 0}, {780, 560});
    Picture(panel, "Ad_Panel");
    Picture(Centred(panel, "Ad_Picture", {0, 50}, {330, 330}), picture);
    if (kind == AdKind::Rewarded) {
      // The bar fills while the ad plays; the gift at its end is what waiting brings.
      Picture(Centred(panel, "Ad_BarBack", {-30, -195}, {560, 56}), "Ad_BarBack");
      auto* bar = Centred(panel, "Ad_Bar", {-30, -195}, {560, 56})->AddComponent<LoadingBar>();
      bar->SetSprite("Ad_Bar");
      bar->SetRaycastTarget(false);
      m_bar.Reset(bar);
      Picture(Centred(panel, "Ad_Gift", {285, -190}, {110, 110}), "Ad_Gift");
    }
    GameObject* badge = Element(panel, LocalAdProvider::kCountdownName, {1, 1}, {1, 1}, {-10, -10}, {140, 140});
    Picture(badge, "Ad_Badge");
    GameObject* number = Filling(badge, "Ad_Seconds");
    auto* text = number->AddComponent<Text>();
    text->SetFontSize(84.0f);
    text->SetColor({1, 1, 1, 1});
    text->SetRaycastTarget(false);
    m_seconds.Reset(text);
    m_badge.Reset(badge);
    GameObject* close = Element(panel, LocalAdProvider::kCloseName, {1, 1}, {1, 1}, {-10, -10}, {170, 170});
    Picture(close, "Ad_Close", glm::vec4(1.0f), true);
    close->AddComponent<Button>()->OnClick().Add([this] { Close(); }, this);
    // An interstitial can be closed at any time and goes by itself; a rewarded ad must be watched.
    if (kind == AdKind::Interstitial) {
      badge->GetComponent<RectTransform>()->SetAnchoredPosition({-190, -10});
    } else {
      close->SetActive(false);
    }
    m_close.Reset(close);
    Refresh();
  }

  void Update() override {
    std::shared_ptr<LocalAd> ad = m_ad.lock();
    if (!ad || ad->IsDestroyed()) {
      m_closed = true;
      Engine::Get().Destroy(GetGameObject());
      return;
    }
    if (m_done || m_closed) return;
    m_elapsed += Engine::Get().GetTime().deltaTime;
    Refresh();
    if (m_elapsed + 1e-4f < m_countdown) return;
    m_done = true;
    if (m_kind == AdKind::Interstitial) {
      Close();
      return;
    }
    if (GameObject* badge = m_badge.Get()) badge->SetActive(false);
    if (GameObject* close = m_close.Get()) close->SetActive(true);
    ad->CountdownDone();
  }

  // The close button: the ad closes and the card goes.
  void Close() {
    if (m_closed) return;
    m_closed = true;
    if (auto ad = m_ad.lock()) ad->CardClosed();
    Engine::Get().Destroy(GetGameObject());
  }

  // Removed before the end (a scene change): the ad closes; a reward not yet earned is lost.
  void OnDestroy() override {
    if (m_closed) return;
    m_closed = true;
    if (auto ad = m_ad.lock()) ad->CardClosed();
  }
  void OnApplicationQuit() override { Close(); }

  void DumpState(nlohmann::json& out) const override {
    out["kind"] = AdKindName(m_kind);
    out["secondsLeft"] = std::max(0.0f, m_countdown - m_elapsed);
    out["closeShown"] = m_kind == AdKind::Interstitial || m_done;
  }

 private:
  void Refresh() {
    const float left = std::max(0.0f, m_countdown - m_elapsed);
    if (Text* text = m_seconds.Get()) text->SetText(std::to_string(int(std::ceil(left - 1e-4f))));
    if (LoadingBar* bar = m_bar.Get()) bar->SetProgress(m_countdown > 0.0f ? m_elapsed / m_countdown : 1.0f);
  }

  std::weak_ptr<LocalAd> m_ad;
  AdKind m_kind = AdKind::Interstitial;
  float m_countdown = 0.0f;
  float m_elapsed = 0.0f;
  bool m_done = false;
  bool m_closed = false;
  Ref<Text> m_seconds;
  Ref<LoadingBar> m_bar;
  Ref<GameObject> m_badge;
  Ref<GameObject> m_close;
};

// The banner strip at the top of the screen. Goes with its ad.
class LocalAdBanner : public Behaviour {
  PT_COMPONENT(LocalAdBanner)
 public:
  void Setup(std::weak_ptr<LocalAd> ad, glm::vec4 background) {
    m_ad = ad;
    GameObject* strip = Element(GetGameObject(), "Ad_Strip", {0, 1}, {1, 1}, {0, 0}, {0, 96}, {0.5f, 1.0f});
    Picture(strip, "Ad_Strip", background, true);
    strip->AddComponent<Button>()->OnClick().Add(
        [weak = std::move(ad)] {
          if (auto locked = weak.lock()) locked->BannerTapped();
        },
        this);
    Picture(Element(strip, "Ad_StripLeft", {0, 0.5f}, {0, 0.5f}, {70, 0}, {80, 80}), "Ad_Balloon");
    Picture(Element(strip, "Ad_StripMiddle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}), "Ad_Rainbow");
    Picture(Element(strip, "Ad_StripRight", {1, 0.5f}, {1, 0.5f}, {-70, 0}, {80, 80}), "Ad_Unicorn");
  }
  void Update() override {
    std::shared_ptr<LocalAd> ad = m_ad.lock();
    if (!ad || ad->IsDestroyed()) Engine::Get().Destroy(GetGameObject());
  }

 private:
  std::weak_ptr<LocalAd> m_ad;
};

void LocalAd::DoLoad(const AdRequest& request) {
  m_request = request;
  Engine* engine = Engine::Current();
  if (!engine || !engine->ActiveScene()) {
    ReportFailedToLoad("local ads: no running scene");
    return;
  }
  if (GameObject* old = m_loader.Get()) engine->Destroy(old);
  GameObject* go = engine->CreateGameObject("Ad_Loader");
  engine->DontDestroyOnLoad(go);
  go->AddComponent<LocalAdLoader>()->Setup(Self(), m_options.loadDelaySeconds);
  m_loader.Reset(go);
}

void LocalAd::LoadTimerDone() {
  const float rate = m_options.failureRate;
  // No draw at a rate of 0, so the random source of a run without failures is untouched.
  const bool fails = rate >= 1.0f || (rate > 0.0f && Engine::Get().GetRandom().Range(0.0f, 1.0f) < rate);
  if (fails) {
    ReportFailedToLoad("local ads: no fill");
    return;
  }
  if (Kind() == AdKind::Interstitial && TooSoonForInterstitial()) {
    ReportFailedToLoad("local ads: no fill (an interstitial was shown less than " +
                       std::to_string(int(m_options.interstitialIntervalSeconds)) + " s of play ago)");
    return;
  }
  // A banner shows itself as soon as it has loaded.
  if (Kind() == AdKind::Banner) ShowBanner();
  ReportLoaded();
}

bool LocalAd::TooSoonForInterstitial() const {
  const double last = m_pacing->lastShown;
  if (last < 0.0) return false;
  const double now = Engine::Get().GetTime().time;
  // A clock behind the last show is a new engine's: its play starts afresh.
  if (now < last) return false;
  return now - last + 1e-4 < m_options.interstitialIntervalSeconds;
}

void LocalAd::ShowBanner() {
  Engine* engine = Engine::Current();
  if (!engine || m_banner) return;
  GameObject* root = ScreenCanvas(LocalAdProvider::kBannerName, m_options.bannerSortingOrder);
  engine->DontDestroyOnLoad(root);
  root->AddComponent<LocalAdBanner>()->Setup(Self(), Background());
  m_banner.Reset(root);
}

void LocalAd::DoShow() {
  if (Kind() == AdKind::Banner) {
    if (GameObject* banner = m_banner.Get()) banner->SetActive(true);
    return;
  }
  Engine* engine = Engine::Current();
  if (!engine || !engine->ActiveScene()) {
    ReportFailedToShow("local ads: no running scene");
    return;
  }
  static size_t s_next = 0;
  const char* picture = k_Pictures[s_next++ % std::size(k_Pictures)];
  GameObject* root = ScreenCanvas(LocalAdProvider::kCardName, m_options.cardSortingOrder);
  const float countdown =
      Kind() == AdKind::Rewarded ? m_options.rewardedCountdownSeconds : m_options.interstitialCountdownSeconds;
  root->AddComponent<LocalAdCard>()->Setup(Self(), Kind(), countdown, Background(), picture);
  m_card.Reset(root);
  if (Kind() == AdKind::Interstitial) m_pacing->lastShown = engine->GetTime().time;
  ReportOpening();
}

void LocalAd::CountdownDone() {
  if (Kind() == AdKind::Rewarded) ReportEarnedReward({"reward", 1.0});
}

void LocalAd::CardClosed() {
  m_card.Reset();
  ReportClosed();
}

void LocalAd::BannerTapped() {
  ReportOpening();
  ReportClosed();
}

void LocalAd::DoDestroy() {
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (Ref<GameObject>* owned : {&m_loader, &m_card, &m_banner})
    if (GameObject* go = owned->Get()) engine->Destroy(go);
}

glm::vec4 LocalAd::Background() const {
  const auto it = m_request.extras.find("color_bg");
  const glm::vec4 fallback = ParseColour(k_DefaultBackground, glm::vec4(1.0f));
  return it == m_request.extras.end() ? fallback : ParseColour(it->second, fallback);
}

}  // namespace

LocalAdProvider::LocalAdProvider(AdOptions options) : m_options(options) {
  auto clampLogged = [](float& value, float lo, float hi, const char* what) {
    if (std::isfinite(value) && value >= lo && value <= hi) return;
    const float fixed = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
    log::Warning(std::string("local ads: ") + what + " " + std::to_string(value) + " is out of range; using " +
                 std::to_string(fixed));
    value = fixed;
  };
  constexpr float k_Long = 3600.0f;
  clampLogged(m_options.loadDelaySeconds, 0.0f, k_Long, "load delay");
  clampLogged(m_options.failureRate, 0.0f, 1.0f, "failure rate");
  clampLogged(m_options.rewardedCountdownSeconds, 0.0f, k_Long, "rewarded countdown");
  clampLogged(m_options.interstitialCountdownSeconds, 0.0f, k_Long, "interstitial countdown");
  clampLogged(m_options.interstitialIntervalSeconds, 0.0f, 24 * k_Long, "interstitial interval");
}

void LocalAdProvider::Initialize(const RequestConfiguration& /*config*/, std::function<void()> onComplete) {
  MainQueue::Post(std::move(onComplete));
}

std::shared_ptr<Ad> LocalAdProvider::CreateAd(AdKind kind, const std::string& unitId) {
  return std::make_shared<LocalAd>(kind, unitId, m_options, m_pacing);
}

}  // namespace pt
