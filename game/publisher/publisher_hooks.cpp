/*
 * Connects the game to the publisher's SDK for banner control and level progress reports.
 * SorrelAds hides or shows the banner according to its two flags, while SorrelAnalytics subscribes
 * to the level events, looks up the level's tracker and reports the start, failure or completion.
 * BannerDisabler works on its own: it searches the objects that survive scene loads and turns off
 * the banner background's images.
 */
#include "game/publisher/publisher_hooks.h"

#include "engine/core/time.h"
#include "engine/prefs/run_prefs.h"
#include "engine/ui/ui.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"
#include "game/sdk/brightmoor_sdk.h"

namespace duvetta {

void SorrelAds::Describe(TypeBuilder<SorrelAds>& t) {
  t.Field("hideAds", &SorrelAds::hideAds);
  t.Field("showBanner", &SorrelAds::showBanner);
}

void SorrelAds::Awake() {
  if (hideAds) BrightmoorSDK::Advertisement().HideBanner();
  DontDestroyOnLoad(GetGameObject());
}

void SorrelAds::Start() {
  lastShownAd = Time::Now();
  // A missing key reads as 1, so the first run counts as a first launch; the read has to come
  // before the 0 is stored below.
  firstLaunch = Prefs::GetInt("firstLaunch", 1) == 1;
  Prefs::SetInt("firstLaunch", 0);
  if (!hideAds && showBanner) BrightmoorSDK::Advertisement().ShowBanner(Color{0, 0, 0, 0}, nullptr);
}

void SorrelAnalytics::Awake() {
  DontDestroyOnLoad(GetGameObject());
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelFail(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelDone(); });
}

void SorrelAnalytics::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
}

void SorrelAnalytics::OnLevelStart() {
  // The tracker is fetched anew for each event, because the player's level number changes between
  // levels.
  level = BrightmoorSDK::Analytics().GetLevel(SaveManager::LevelForPlayer());
  level->ProgressionStart();
}

void SorrelAnalytics::OnLevelFail() {
  level = BrightmoorSDK::Analytics().GetLevel(SaveManager::LevelForPlayer());
  level->ProgressionFailed();
}

// The level number was advanced before LEVEL_DONE: the played level is the one before.
void SorrelAnalytics::OnLevelDone() {
  level = BrightmoorSDK::Analytics().GetLevel(SaveManager::LevelForPlayer() - 1);
  level->ProgressionComplete();
}

void BannerDisabler::Start() {
  DontdestroyOnLoadAccessor* accessor = DontdestroyOnLoadAccessor::Instance();
  if (!accessor) return;
  for (GameObject* root : accessor->GetAllRootsOfDontDestroyOnLoad()) {
    if (root->Name() != "BannerBackground") continue;
    std::vector<Image*> images;
    root->GetComponentsInChildren(images);
    for (Image* image : images)
      if (image->Enabled()) image->SetEnabled(false);
    // Only the first root of that name is treated.
    return;
  }
}

}  // namespace duvetta
